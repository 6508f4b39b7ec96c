// The headless host: the virtual PC with a virtual clock that moves only while the program
// sleeps, input from a queue of scripted events, and pictures written to PNG.
//
// Timing: one queued event is handed over at a time, and only when the program, having just
// found no key waiting, goes to sleep in a wait for input. So nothing is ever typed ahead and a
// key never lands in a timed pause or a discard loop. Observations (callbacks) run at that same
// moment, after everything the previous input caused. A scripted wait lets exactly its time
// pass: whatever sleep of the program its end falls into is cut there, the observations and
// waits after it run at that moment, and the sleep goes on.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/host.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/mouse_driver.h"

namespace platform {

struct KeyPressEvent {
  PcKey key = PcKey::kNone;
  KeyMods mods;
};
struct MouseMoveEvent {
  double x = 0, y = 0;  // screen pixels of the current screen
};
struct MouseButtonEvent {
  MouseButton button = MouseButton::kLeft;
  ButtonState state = ButtonState::kDown;
  // Set for a chord: the other button goes the same way in the same moment, so that the program
  // never sees one button of a two-button press alone.
  bool both_buttons = false;
};
struct ToggleEvent {
  Toggle toggle = Toggle::kScrollLock;
  ToggleState state = ToggleState::kOn;
};
// Lets this much virtual time pass with no input.
struct WaitEvent {
  double seconds = 0;
};
// Runs a callback at the moment the next input would be handed over (screenshots, palette
// dumps, checks in tests). Not input: the next event is considered in the same sleep.
struct ObserveEvent {
  std::function<void()> observe;
};
// Ends the program as if its window were closed.
struct QuitEvent {};

using HostEvent = std::variant<KeyPressEvent, MouseMoveEvent, MouseButtonEvent, ToggleEvent,
                               WaitEvent, ObserveEvent, QuitEvent>;

class HeadlessHost : public Host {
 public:
  // The virtual clock starts at `start_ms` after midnight (noon by default).
  explicit HeadlessHost(int64_t start_ms = 12LL * 3600 * 1000);

  void Enqueue(HostEvent event) { events_.push_back(std::move(event)); }
  std::size_t pending_events() const { return events_.size(); }
  // Drops every queued event and any wait in progress (a replay that failed stops feeding).
  void ClearEvents() {
    events_.clear();
    wait_until_ms_ = -1;
  }
  // When the queue runs dry: quit (as a replay script's end does) or just let time pass.
  enum class WhenDry { kQuit, kKeepWaiting };
  void SetWhenDry(WhenDry when_dry) { when_dry_ = when_dry; }
  // Called with the index of each event as it is handed over (the replay tool reports lines).
  void SetOnEvent(std::function<void(std::size_t)> on_event) { on_event_ = std::move(on_event); }
  std::size_t events_handed_over() const { return handed_over_; }

  int64_t NowMs() override { return now_ms_ % 86400000; }
  // Total virtual milliseconds since the host started (no midnight wrap).
  int64_t elapsed_ms() const { return now_ms_ - start_ms_; }
  void Sleep(int64_t deadline_ms, Wake wake, bool input_found_empty) override;
  void Pump() override {}
  // Counts the pictures and keeps what changed in the last one; PNG files are written from the
  // adapter itself, so nothing else is kept.
  void Present(const Frame& frame, const PixelRect& changed) override;
  void PlayTone(double frequency_hz, double seconds) override;
  void StopTone() override {}

  int presents() const { return presents_; }
  const PixelRect& last_changed() const { return last_changed_; }
  int tones() const { return tones_; }
  double last_tone_hz() const { return last_tone_hz_; }

 private:
  // What a sleep may take from the queue: a wait for input after an empty poll takes input;
  // every other sleep only ends a scripted wait that falls inside it and runs the observations
  // and waits that follow it.
  enum class Intake { kInput, kObservationsOnly };
  // Hands over queued events until one input event went in (or a wait holds the queue up past
  // `deadline_ms`, counted like now_ms_); returns whether the sleep is over.
  bool HandOverNext(int64_t deadline_ms, Intake intake);
  // Gives one input event to the machine.
  static void Deliver(const HostEvent& event);

  std::deque<HostEvent> events_;
  WhenDry when_dry_ = WhenDry::kKeepWaiting;
  std::function<void(std::size_t)> on_event_;
  std::size_t handed_over_ = 0;
  int64_t start_ms_;
  int64_t now_ms_;
  int64_t wait_until_ms_ = -1;
  int presents_ = 0;
  PixelRect last_changed_;
  int tones_ = 0;
  double last_tone_hz_ = 0;
};

// Writes the picture the user sees (no mouse pointer) as an 8-bit RGB PNG. Returns false and an
// error message when the file cannot be written.
bool WriteScreenPng(const std::string& path, std::string& error);
// Writes any frame as an 8-bit RGB PNG.
bool WriteFramePng(const Frame& frame, const std::string& path, std::string& error);
// Reads a PNG back as 8-bit RGB, three bytes a pixel (tests compare screenshots with it).
bool ReadPngRgb8(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb,
                 std::string& error);

}  // namespace platform
