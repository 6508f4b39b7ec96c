/*
 * Runs the virtual PC's clock, sleeps and input polls, passing them to the attached host or, on a
 * bare machine, handling them itself. Sleep presents the changed pixels before it waits, and each
 * wait or poll ends by turning a pending quit into a single WindowClosed throw.
 */
#include "platform/machine/machine.h"

#include "platform/runtime/errors.h"
#include "platform/runtime/traps.h"

namespace platform {

Machine::Machine() : keyboard_(RecordTrappedKey), mouse_(adapter_, [this] { return NowMs(); }) {}

void Machine::Reset() {
  adapter_.Reset();
  keyboard_.Reset();
  mouse_.Reset();
  input_found_empty_ = false;
  quit_requested_ = false;
  quit_delivered_ = false;
  bare_clock_ms_ = 12LL * 3600 * 1000;
}

int64_t Machine::NowMs() {
  return host_ != nullptr ? host_->NowMs() : bare_clock_ms_;
}

void Machine::Sleep(int64_t deadline_ms, Wake wake) {
  ThrowIfQuitRequested();
  if (host_ == nullptr) {
    // A bare machine has no one to wait for: its clock jumps to the deadline.
    if (deadline_ms > bare_clock_ms_) bare_clock_ms_ = deadline_ms % kMillisecondsPerDay;
    input_found_empty_ = false;
    return;
  }
  if (const PixelRect changed = adapter_.UpdateFrame(frame_); !changed.empty()) {
    host_->Present(frame_, changed);
  }
  // The flag is read and cleared before the host sleeps, so one empty poll cues the host only
  // once.
  const bool found_empty = input_found_empty_;
  input_found_empty_ = false;
  host_->Sleep(deadline_ms, wake, found_empty);
  ThrowIfQuitRequested();
}

void Machine::PumpInput() {
  if (host_ != nullptr) host_->Pump();
  ThrowIfQuitRequested();
}

void Machine::ThrowIfQuitRequested() {
  if (quit_requested_ && !quit_delivered_) {
    // It is marked before the throw, so later polls and waits return normally.
    quit_delivered_ = true;
    throw WindowClosed{};
  }
}

}  // namespace platform
