// The virtual PC: one display adapter, keyboard, mouse driver and clock, and the host that shows
// it. The program and its libraries reach it through the free functions of the other headers;
// hosts and tests reach it through Pc().
#pragma once

#include <cstdint>

#include "platform/host.h"
#include "platform/machine/adapter.h"
#include "platform/machine/clock.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/mouse_driver.h"

namespace platform {

class Machine {
 public:
  // The devices get what they use when they are made: the keyboard the key traps, the mouse
  // driver the adapter and this machine's clock.
  Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  DisplayAdapter& adapter() { return adapter_; }
  KeyboardBios& keyboard() { return keyboard_; }
  MouseDriver& mouse() { return mouse_; }

  // The host that shows this machine (nullptr: a bare machine whose clock stands still and
  // whose sleeps return at once; unit tests use it).
  // A new host is given the whole picture with its first Present.
  void AttachHost(Host* host) {
    host_ = host;
    frame_ = Frame{};
  }
  Host* host() { return host_; }

  // Power-on state of everything but the host.
  void Reset();

  int64_t NowMs();
  // Sleeps through the host, presenting the picture first if it changed.
  void Sleep(int64_t deadline_ms, Wake wake);
  // Lets the host deliver waiting input; called by every poll of keyboard or mouse.
  void PumpInput();

  // The program just looked for a key and found none (the headless host's cue for its next
  // scripted input). Cleared when the machine sleeps or a key arrives.
  void NoteInputFoundEmpty() { input_found_empty_ = true; }

  // The window was closed (or a replay script ended): the program's next poll or wait throws
  // WindowClosed, once.
  void RequestQuit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }
  void ThrowIfQuitRequested();

 private:
  DisplayAdapter adapter_;
  KeyboardBios keyboard_;
  MouseDriver mouse_;
  Host* host_ = nullptr;
  // The picture as last handed to the host; brought up to date only where it changed.
  Frame frame_;
  bool input_found_empty_ = false;
  bool quit_requested_ = false;
  bool quit_delivered_ = false;
  int64_t bare_clock_ms_ = 12 * 3600 * 1000;
};

// The one machine, made on first use. Defined here so that the drawing primitives, called once
// a pixel, reach it without a call.
inline Machine& Pc() {
  static Machine machine;
  return machine;
}

// Attaches a host to the machine for as long as this object lives, and puts back the host that
// was attached before (usually none) however the scope ends, an exception included, so that the
// machine never keeps a host that is gone.
class AttachedHost {
 public:
  explicit AttachedHost(Host& host, Machine& machine = Pc())
      : machine_(machine), previous_(machine.host()) {
    machine_.AttachHost(&host);
  }
  ~AttachedHost() { machine_.AttachHost(previous_); }
  AttachedHost(const AttachedHost&) = delete;
  AttachedHost& operator=(const AttachedHost&) = delete;

 private:
  Machine& machine_;
  Host* previous_;
};

}  // namespace platform
