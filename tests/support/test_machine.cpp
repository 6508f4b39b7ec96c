#include "tests/support/test_machine.h"

#include <cctype>
#include <cstring>

#include "platform/runtime/files.h"
#include "platform/machine/machine.h"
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
    if (KeyForCharacter(c, key, mods)) Key(key, mods);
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

bool KeyForCharacter(char c, PcKey& key, platform::KeyMods& mods) {
  mods = {};
  static constexpr const char* kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr PcKey kRowStart[] = {PcKey::kQ, PcKey::kA, PcKey::kZ};
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (int row = 0; row < 3; ++row) {
    if (const char* at = std::strchr(kRows[row], lower); at != nullptr && lower != '\0') {
      key = static_cast<PcKey>(static_cast<int>(kRowStart[row]) + (at - kRows[row]));
      mods.shift = std::isupper(static_cast<unsigned char>(c)) != 0;
      return true;
    }
  }
  // Unshifted and shifted characters of the other keys, in the order of kOtherKeys.
  static constexpr const char* kPlain = "1234567890-=[];'`\\,./ ";
  static constexpr const char* kShifted = "!@#$%^&*()_+{}:\"~|<>? ";
  static constexpr PcKey kOtherKeys[] = {PcKey::k1,           PcKey::k2,
                                         PcKey::k3,           PcKey::k4,
                                         PcKey::k5,           PcKey::k6,
                                         PcKey::k7,           PcKey::k8,
                                         PcKey::k9,           PcKey::k0,
                                         PcKey::kMinus,       PcKey::kEquals,
                                         PcKey::kLeftBracket, PcKey::kRightBracket,
                                         PcKey::kSemicolon,   PcKey::kApostrophe,
                                         PcKey::kGrave,       PcKey::kBackslash,
                                         PcKey::kComma,       PcKey::kPeriod,
                                         PcKey::kSlash,       PcKey::kSpace};
  if (c == '\0') return false;
  if (const char* at = std::strchr(kPlain, c)) {
    key = kOtherKeys[at - kPlain];
    return true;
  }
  if (const char* at = std::strchr(kShifted, c)) {
    key = kOtherKeys[at - kShifted];
    mods.shift = true;
    return true;
  }
  return false;
}

}  // namespace testing_support
