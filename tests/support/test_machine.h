// A fresh virtual PC for one test: machine and traps reset, default memory figures, and a
// headless host whose virtual clock moves only while the code under test sleeps. Input events
// queued on `host` are handed over one at a time whenever the code waits for input.
#pragma once

#include <optional>
#include <string>

#include "platform/hosts/headless/headless_host.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"

namespace testing_support {

class TestMachine {
 public:
  explicit TestMachine(int64_t start_ms = 12LL * 3600 * 1000);
  ~TestMachine();
  TestMachine(const TestMachine&) = delete;
  TestMachine& operator=(const TestMachine&) = delete;

  platform::HeadlessHost host;

  // Queue helpers.
  void Key(platform::PcKey key, platform::KeyMods mods = {});
  void Type(const std::string& ascii);
  void MoveMouse(double x, double y);
  void Button(platform::MouseButton button, platform::ButtonState state);
  // Puts a key straight into the BIOS queue (typed ahead, before the code under test runs).
  void TypeAhead(platform::PcKey key, platform::KeyMods mods = {});

 private:
  std::optional<platform::AttachedHost> attached_;
};

}  // namespace testing_support
