#include "platform/hosts/headless/headless_host.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "platform/machine/machine.h"

namespace platform {

HeadlessHost::HeadlessHost(int64_t start_ms) : start_ms_(start_ms), now_ms_(start_ms) {}

void HeadlessHost::Sleep(int64_t deadline_ms, Wake wake, bool input_found_empty) {
  // The deadline on the host's own clock, which never wraps, so that waits and the deadline
  // compare directly.
  const int64_t deadline_total_ms = now_ms_ + MillisecondsUntil(NowMs(), deadline_ms);
  // Only a wait for input that follows an empty poll takes scripted input: a timed pause or a
  // loop that discards typed-ahead keys must never swallow an event meant for the next wait.
  const Intake intake =
      wake == Wake::kOnInput && input_found_empty ? Intake::kInput : Intake::kObservationsOnly;
  if (HandOverNext(deadline_total_ms, intake)) return;
  now_ms_ = std::max(now_ms_, deadline_total_ms);
}

bool HeadlessHost::HandOverNext(int64_t deadline_ms, Intake intake) {
  // Any sleep may end a scripted wait, but only a sleep that takes input may start one: a
  // wait that follows input counts from the moment the program is ready for more input.
  if (intake == Intake::kObservationsOnly && wait_until_ms_ < 0) return false;
  for (;;) {
    if (wait_until_ms_ >= 0) {
      // A scripted wait lets virtual time pass one sleep at a time, so that the program's
      // blinking cursor and timers run as they would while a user does nothing.
      if (wait_until_ms_ > deadline_ms) {
        now_ms_ = std::max(now_ms_, deadline_ms);
        return true;
      }
      // The sleep is cut at the wait's end: what follows the wait in the script happens at
      // exactly that moment, and the rest of the sleep goes on after it.
      now_ms_ = std::max(now_ms_, wait_until_ms_);
      wait_until_ms_ = -1;
    }
    if (events_.empty()) break;

    // Input waits for a sleep that takes it; observations and further waits do not.
    const bool is_input = !std::holds_alternative<ObserveEvent>(events_.front()) &&
                          !std::holds_alternative<WaitEvent>(events_.front());
    if (is_input && intake == Intake::kObservationsOnly) return false;

    HostEvent event = std::move(events_.front());
    events_.pop_front();
    const std::size_t index = handed_over_++;
    if (on_event_) on_event_(index);

    if (auto* observe = std::get_if<ObserveEvent>(&event)) {
      if (observe->observe) observe->observe();
      continue;
    }
    if (auto* wait = std::get_if<WaitEvent>(&event)) {
      wait_until_ms_ = now_ms_ + std::llround(std::max(0.0, wait->seconds) * 1000.0);
      continue;
    }
    if (std::holds_alternative<QuitEvent>(event)) {
      Pc().RequestQuit();
      return true;
    }
    Deliver(event);
    return true;
  }

  if (intake == Intake::kObservationsOnly) return false;
  if (when_dry_ == WhenDry::kQuit) Pc().RequestQuit();
  // Time goes on to the deadline either way, so that a program which keeps waiting after the
  // quit still sees its clock move instead of spinning at one instant.
  return false;
}

void HeadlessHost::Deliver(const HostEvent& event) {
  std::visit(
      [](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, KeyPressEvent>) {
          // The modifiers go down with the key and come up again after it, as when a user taps
          // a combination; nothing stays held into the next event.
          KeyboardBios& keyboard = Pc().keyboard();
          keyboard.SetHeldModifiers(e.mods);
          keyboard.Press(e.key, e.mods);
          keyboard.SetHeldModifiers(KeyMods{});
        } else if constexpr (std::is_same_v<E, MouseMoveEvent>) {
          Pc().mouse().HostMoveTo(e.x, e.y);
        } else if constexpr (std::is_same_v<E, MouseButtonEvent>) {
          Pc().mouse().HostButton(e.button, e.state);
          if (e.both_buttons) {
            const MouseButton other =
                e.button == MouseButton::kLeft ? MouseButton::kRight : MouseButton::kLeft;
            Pc().mouse().HostButton(other, e.state);
          }
        } else if constexpr (std::is_same_v<E, ToggleEvent>) {
          Pc().keyboard().SetToggle(e.toggle, e.state);
        }
      },
      event);
}

void HeadlessHost::Present(const Frame& /*frame*/, const PixelRect& changed) {
  ++presents_;
  last_changed_ = changed;
}

void HeadlessHost::PlayTone(double frequency_hz, double /*seconds*/) {
  ++tones_;
  last_tone_hz_ = frequency_hz;
}

}  // namespace platform
