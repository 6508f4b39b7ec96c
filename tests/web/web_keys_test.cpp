// The web page's keyboard: which PC key the program gets for a browser key, by position for
// commands and by character for typing, and which keys are the page's own.
#include "platform/hosts/web/web_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using platform::KeyMods;
using platform::PcKey;
using platform::PcKeyPress;
using platform::WebCommand;

constexpr KeyMods kNone{};
constexpr KeyMods kShift{true, false, false};
constexpr KeyMods kCtrl{false, true, false};
constexpr KeyMods kAlt{false, false, true};
constexpr KeyMods kCtrlShift{true, true, false};

TEST(WebKeys, TypesByCharacterAndCommandsByPosition) {
  struct Case {
    const char* what;
    const char* code;
    const char* produced;
    KeyMods mods;
    std::optional<PcKeyPress> press;
  };
  const Case cases[] = {
      {"a US letter", "KeyA", "a", kNone, PcKeyPress{PcKey::kA, kNone}},
      {"a capital", "KeyA", "A", kShift, PcKeyPress{PcKey::kA, kShift}},
      // A German keyboard has Z where the US one has Y: the letter on the keycap is typed.
      {"a letter of another Latin layout", "KeyY", "z", kNone, PcKeyPress{PcKey::kZ, kNone}},
      // Shift+2 is a double quote there, which a US keyboard types with Shift+apostrophe.
      {"punctuation of another layout", "Digit2", "\"", kShift,
       PcKeyPress{PcKey::kApostrophe, kShift}},
      {"a digit that a French keyboard types with Shift", "Digit7", "7", kShift,
       PcKeyPress{PcKey::k7, kNone}},
      {"the space bar", "Space", " ", kNone, PcKeyPress{PcKey::kSpace, kNone}},
      // Letters of other scripts go by position, where the program's own layout places them.
      {"a Cyrillic letter", "KeyQ", "й", kNone, PcKeyPress{PcKey::kQ, kNone}},
      {"Alt with a letter", "KeyV", "v", kAlt, PcKeyPress{PcKey::kV, kAlt}},
      {"Alt with a letter of another layout", "KeyY", "z", kAlt, PcKeyPress{PcKey::kY, kAlt}},
      {"Ctrl with an arrow", "ArrowRight", "ArrowRight", kCtrl, PcKeyPress{PcKey::kRight, kCtrl}},
      {"Alt with Insert", "Insert", "Insert", kAlt, PcKeyPress{PcKey::kInsert, kAlt}},
      {"Enter", "Enter", "Enter", kNone, PcKeyPress{PcKey::kEnter, kNone}},
      {"Escape", "Escape", "Escape", kNone, PcKeyPress{PcKey::kEsc, kNone}},
      {"the keypad without Num Lock", "Numpad1", "End", kNone, PcKeyPress{PcKey::kKeypad1, kNone}},
      {"Scroll Lock", "ScrollLock", "ScrollLock", kNone, PcKeyPress{PcKey::kScrollLock, kNone}},
      {"a dead key", "BracketLeft", "Dead", kNone, PcKeyPress{PcKey::kLeftBracket, kNone}},
      {"a key the PC lacks", "F13", "F13", kNone, std::nullopt},
      {"a key the PC lacks that types", "IntlRo", "/", kNone, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::KeyPressFor(c.code, c.produced, c.mods), c.press);
  }
}

TEST(WebKeys, CtrlShiftLettersAndAltEnterAreThePagesOwn) {
  struct Case {
    const char* code;
    KeyMods mods;
    std::optional<WebCommand> command;
  };
  const Case cases[] = {
      {"KeyC", kCtrlShift, WebCommand::kCopyColour},
      {"KeyF", kCtrlShift, WebCommand::kNextCopyFormat},
      {"KeyP", kCtrlShift, WebCommand::kSavePalette},
      {"KeyS", kCtrlShift, WebCommand::kSaveScreenshot},
      {"KeyI", kCtrlShift, WebCommand::kToggleScaling},
      {"KeyH", kCtrlShift, WebCommand::kToggleHostKeyList},
      {"Enter", kAlt, WebCommand::kToggleFullscreen},
      {"NumpadEnter", kAlt, WebCommand::kToggleFullscreen},
      // Letters the page has no use for, and the same keys without both modifiers or with Alt
      // as well, are the program's.
      {"KeyQ", kCtrlShift, std::nullopt},
      {"KeyC", kCtrl, std::nullopt},
      {"KeyC", KeyMods{true, true, true}, std::nullopt},
      {"Enter", kNone, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(platform::HostCommandForKey(c.code, c.mods), c.command);
  }
}

TEST(WebKeys, TheButtonsNumbersNameEveryCommandAndNothingElse) {
  for (int number = 1; number <= 8; ++number) {
    const std::optional<WebCommand> command = platform::WebCommandFromNumber(number);
    ASSERT_TRUE(command.has_value()) << number;
    EXPECT_EQ(static_cast<int>(*command), number);
  }
  EXPECT_FALSE(platform::WebCommandFromNumber(0).has_value());
  EXPECT_FALSE(platform::WebCommandFromNumber(9).has_value());
}

}  // namespace
