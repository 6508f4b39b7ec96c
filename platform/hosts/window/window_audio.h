// The PC speaker through the desktop's sound: a square wave at the program's pitch, for as long
// as the program asked, played on the window library's audio thread.
#pragma once

#include <cstdint>

namespace platform {

class SpeakerOutput {
 public:
  SpeakerOutput() = default;
  ~SpeakerOutput();
  // The audio thread holds a pointer to this object, so it stays where it is.
  SpeakerOutput(const SpeakerOutput&) = delete;
  SpeakerOutput& operator=(const SpeakerOutput&) = delete;

  // Sounds `frequency_hz` for `seconds`, replacing whatever tone was playing. Outside the
  // audible range the tone is a rest.
  void Play(double frequency_hz, double seconds);
  void Stop();
  // Closes the sound device; needed before the window library is shut down.
  void Close();

 private:
  // Opens the device on the first tone; a device that cannot be opened means silence for good.
  bool EnsureOpen();
  static void Fill(void* userdata, uint8_t* stream, int length);

  enum class State { kClosed, kOpen, kUnavailable };
  State state_ = State::kClosed;
  uint32_t device_ = 0;
  int rate_hz_ = 0;
  // Shared with the audio thread; written only with the device locked.
  double tone_hz_ = 0;
  int64_t tone_samples_left_ = 0;
  double tone_phase_ = 0;  // audio thread only
};

}  // namespace platform
