#include "tests/support/test_machine.h"

#include "platform/machine/machine.h"
#include "platform/runtime/files.h"
#include "platform/runtime/memory.h"
#include "platform/runtime/traps.h"

namespace testing_support {

using platform::PcKey;

TestMachine::TestMachine(int64_t start_ms) : host(start_ms) {
  platform::Pc().Reset();
  platform::ResetTraps();
  platform::SetFreeMemoryForTesting(-1, -1);
  platform::CloseAllFiles();
  // Code that waits for more input than a test queued must not wait forever: a dry queue ends
  // the run as a closed window would.
  host.SetWhenDry(platform::HeadlessHost::WhenDry::kQuit);
  platform::Pc().AttachHost(&host);
}

TestMachine::~TestMachine() {
  platform::Pc().AttachHost(nullptr);
  platform::SetFreeMemoryForTesting(-1, -1);
  platform::CloseAllFiles();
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
