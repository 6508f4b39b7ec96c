#include "tests/support/test_machine.h"

#include "platform/machine/machine.h"
#include "platform/runtime/session.h"

namespace testing_support {

using platform::PcKey;

TestMachine::TestMachine(int64_t start_ms) : host(start_ms) {
  platform::ResetVirtualPc();
  // Code that waits for more input than a test queued must not wait forever: a dry queue ends
  // the run as a closed window would.
  host.SetWhenDry(platform::HeadlessHost::WhenDry::kQuit);
  attached_.emplace(host);
}

// The host lets go first; then nothing the test left (open files, lowered memory figures) stays
// for the next one.
TestMachine::~TestMachine() {
  attached_.reset();
  platform::ResetVirtualPc();
}

void TestMachine::Key(PcKey key, platform::KeyMods mods) {
  host.Enqueue(platform::KeyPressEvent{key, mods});
}

void TestMachine::Type(const std::string& ascii) {
  for (const char c : ascii) {
    PcKey key = PcKey::kNone;
    platform::KeyMods mods;
    if (platform::KeyForAsciiCharacter(c, key, mods)) Key(key, mods);
  }
}

void TestMachine::MoveMouse(double x, double y) {
  host.Enqueue(platform::MouseMoveEvent{x, y});
}

void TestMachine::Button(platform::MouseButton button, platform::ButtonState state) {
  host.Enqueue(platform::MouseButtonEvent{button, state});
}

void TestMachine::TypeAhead(PcKey key, platform::KeyMods mods) {
  platform::Pc().keyboard().Press(key, mods);
  platform::Pc().keyboard().SetHeldModifiers({});
}

}  // namespace testing_support
