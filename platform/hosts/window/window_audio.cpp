/*
 * SpeakerOutput opens the sound device lazily on the first Play. Play and Stop then set the tone's
 * pitch and remaining sample count under the device lock, and Fill, running on the audio thread,
 * uses them up to write a square wave or silence. Close releases the device and leaves the state
 * unavailable, so any later Play stays silent.
 */
#include "platform/hosts/window/window_audio.h"

#include <SDL.h>

#include <algorithm>

namespace platform {

namespace {

constexpr int kAudioRate = 44100;
constexpr int16_t kToneAmplitude = 4000;

}  // namespace

SpeakerOutput::~SpeakerOutput() {
  Close();
}

void SpeakerOutput::Close() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  state_ = State::kUnavailable;
}

void SpeakerOutput::Play(double frequency_hz, double seconds) {
  if (!EnsureOpen()) return;
  // Outside the audible range the speaker would only click; such a tone is a rest.
  const bool audible = frequency_hz >= 20 && frequency_hz <= 20000;
  SDL_LockAudioDevice(device_);
  tone_hz_ = audible ? frequency_hz : 0;
  // Duration becomes a sample count at the device's rate: 0.25 s at 44100 Hz gives 11025 samples;
  // a negative duration gives none.
  tone_samples_left_ = static_cast<int64_t>(std::max(0.0, seconds) * rate_hz_);
  SDL_UnlockAudioDevice(device_);
  SDL_PauseAudioDevice(device_, 0);
}

void SpeakerOutput::Stop() {
  if (state_ != State::kOpen) return;
  SDL_LockAudioDevice(device_);
  tone_samples_left_ = 0;
  SDL_UnlockAudioDevice(device_);
}

bool SpeakerOutput::EnsureOpen() {
  if (state_ == State::kOpen) return true;
  if (state_ == State::kUnavailable) return false;
  // Marked unavailable before trying, so a failure at any step below means silence for good, with
  // no retry.
  state_ = State::kUnavailable;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = kAudioRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 1024;
  wanted.callback = &SpeakerOutput::Fill;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) return false;
  // The device may run at another rate; using the obtained one keeps both pitch and duration
  // right.
  rate_hz_ = obtained.freq;
  state_ = State::kOpen;
  return true;
}

// The PC speaker's square wave, on the audio thread.
void SpeakerOutput::Fill(void* userdata, uint8_t* stream, int length) {
  SpeakerOutput& s = *static_cast<SpeakerOutput*>(userdata);
  auto* samples = reinterpret_cast<int16_t*>(stream);
  const int count = length / static_cast<int>(sizeof(int16_t));
  // The fraction of a cycle per sample: 441 Hz at 44100 gives 0.01, so 50 samples high and 50 low.
  // A rest gives 0, and its samples still count down as silence.
  const double step = s.tone_hz_ / s.rate_hz_;
  for (int i = 0; i < count; ++i) {
    if (s.tone_samples_left_ > 0) {
      --s.tone_samples_left_;
      if (step > 0) {
        samples[i] = s.tone_phase_ < 0.5 ? kToneAmplitude : static_cast<int16_t>(-kToneAmplitude);
        s.tone_phase_ += step;
        if (s.tone_phase_ >= 1) s.tone_phase_ -= 1;
        continue;
      }
    }
    samples[i] = 0;
  }
}

}  // namespace platform
