// The window's keyboard rules: key positions to PC keys on a US layout, the modifier bits, and
// the one combination the window keeps for itself.
#include "platform/hosts/window/sdl_keys.h"

#include <SDL_keyboard.h>
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::PcKey;
using platform::WindowKeyAction;

// Checks PcKeyFromScancode one scancode at a time. The last two rows are SDL_SCANCODE_UNKNOWN and
// SDL_NUM_SCANCODES, which lies one past the library's named scancodes, so the lookup must cope
// with a value outside that range and give PcKey::kNone.
TEST(SdlKeys, MapsKeyPositionsToPcKeys) {
  struct Case {
    SDL_Scancode scancode;
    // The PC key expected for the scancode. PcKey::kNone marks a key with no counterpart on a
    // PC/AT keyboard, such as the system key, F13 or Mute.
    PcKey key;
  };
  const Case cases[] = {
      // The rows of letters are not in alphabetical order on either side.
      {SDL_SCANCODE_A, PcKey::kA},
      {SDL_SCANCODE_E, PcKey::kE},
      {SDL_SCANCODE_H, PcKey::kH},
      {SDL_SCANCODE_M, PcKey::kM},
      {SDL_SCANCODE_Q, PcKey::kQ},
      {SDL_SCANCODE_V, PcKey::kV},
      {SDL_SCANCODE_Z, PcKey::kZ},
      {SDL_SCANCODE_1, PcKey::k1},
      {SDL_SCANCODE_0, PcKey::k0},
      {SDL_SCANCODE_ESCAPE, PcKey::kEsc},
      {SDL_SCANCODE_RETURN, PcKey::kEnter},
      {SDL_SCANCODE_BACKSPACE, PcKey::kBackspace},
      {SDL_SCANCODE_TAB, PcKey::kTab},
      {SDL_SCANCODE_SPACE, PcKey::kSpace},
      {SDL_SCANCODE_GRAVE, PcKey::kGrave},
      {SDL_SCANCODE_BACKSLASH, PcKey::kBackslash},
      {SDL_SCANCODE_NONUSHASH, PcKey::kBackslash},
      {SDL_SCANCODE_SLASH, PcKey::kSlash},
      {SDL_SCANCODE_F1, PcKey::kF1},
      {SDL_SCANCODE_F6, PcKey::kF6},
      {SDL_SCANCODE_F10, PcKey::kF10},
      {SDL_SCANCODE_F11, PcKey::kF11},
      {SDL_SCANCODE_F12, PcKey::kF12},
      // The grey navigation keys are not the keypad's, whatever Num Lock says.
      {SDL_SCANCODE_HOME, PcKey::kHome},
      {SDL_SCANCODE_END, PcKey::kEnd},
      {SDL_SCANCODE_PAGEUP, PcKey::kPageUp},
      {SDL_SCANCODE_PAGEDOWN, PcKey::kPageDown},
      {SDL_SCANCODE_INSERT, PcKey::kInsert},
      {SDL_SCANCODE_DELETE, PcKey::kDelete},
      {SDL_SCANCODE_UP, PcKey::kUp},
      {SDL_SCANCODE_DOWN, PcKey::kDown},
      {SDL_SCANCODE_LEFT, PcKey::kLeft},
      {SDL_SCANCODE_RIGHT, PcKey::kRight},
      {SDL_SCANCODE_KP_7, PcKey::kKeypad7},
      {SDL_SCANCODE_KP_0, PcKey::kKeypad0},
      {SDL_SCANCODE_KP_PERIOD, PcKey::kKeypadPeriod},
      {SDL_SCANCODE_KP_ENTER, PcKey::kKeypadEnter},
      {SDL_SCANCODE_KP_DIVIDE, PcKey::kKeypadDivide},
      {SDL_SCANCODE_KP_MULTIPLY, PcKey::kKeypadMultiply},
      {SDL_SCANCODE_KP_MINUS, PcKey::kKeypadMinus},
      {SDL_SCANCODE_KP_PLUS, PcKey::kKeypadPlus},
      {SDL_SCANCODE_LSHIFT, PcKey::kLeftShift},
      {SDL_SCANCODE_RSHIFT, PcKey::kRightShift},
      {SDL_SCANCODE_LCTRL, PcKey::kLeftCtrl},
      {SDL_SCANCODE_RCTRL, PcKey::kRightCtrl},
      {SDL_SCANCODE_LALT, PcKey::kLeftAlt},
      {SDL_SCANCODE_RALT, PcKey::kRightAlt},
      {SDL_SCANCODE_CAPSLOCK, PcKey::kCapsLock},
      {SDL_SCANCODE_NUMLOCKCLEAR, PcKey::kNumLock},
      {SDL_SCANCODE_SCROLLLOCK, PcKey::kScrollLock},
      // Keys a PC/AT keyboard does not have.
      {SDL_SCANCODE_LGUI, PcKey::kNone},
      {SDL_SCANCODE_F13, PcKey::kNone},
      {SDL_SCANCODE_MUTE, PcKey::kNone},
      {SDL_SCANCODE_UNKNOWN, PcKey::kNone},
      {static_cast<SDL_Scancode>(SDL_NUM_SCANCODES), PcKey::kNone},
  };
  for (const Case& c : cases) {
    // Labels each failure with the library's name for the scancode, so a failing row can be found
    // without counting entries.
    SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
    EXPECT_EQ(platform::PcKeyFromScancode(c.scancode), c.key);
  }
}

// Checks KeyModsFromSdl. The left or right bit of Shift, Ctrl or Alt sets that modifier's single
// flag, and bits of different modifiers combine: left Ctrl with right Alt gives both ctrl and alt.
// The lock and GUI bits set no flag at all.
TEST(SdlKeys, ReadsModifiersOfEitherSide) {
  struct Case {
    // The raw modifier mask as the library reports it. KMOD_ values are bit flags, so combinations
    // are written with |.
    uint16_t sdl_mods;
    bool shift, ctrl, alt;
  };
  const Case cases[] = {
      {KMOD_NONE, false, false, false},
      {KMOD_LSHIFT, true, false, false},
      {KMOD_RSHIFT, true, false, false},
      {KMOD_LCTRL, false, true, false},
      {KMOD_RCTRL, false, true, false},
      {KMOD_LALT, false, false, true},
      {KMOD_RALT, false, false, true},
      {KMOD_LCTRL | KMOD_RALT, false, true, true},
      // Lock states and the system key are no modifiers of the PC.
      {KMOD_NUM | KMOD_CAPS | KMOD_GUI | KMOD_SCROLL, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sdl_mods);
    // The three flags are compared one by one rather than as a whole, so a failure names the flag
    // that is wrong.
    const platform::KeyMods mods = platform::KeyModsFromSdl(c.sdl_mods);
    EXPECT_EQ(mods.shift, c.shift);
    EXPECT_EQ(mods.ctrl, c.ctrl);
    EXPECT_EQ(mods.alt, c.alt);
  }
}

// Checks ClassifyKeyDown around Alt+Enter. Alt on either side with Return or keypad Enter is the
// window's fullscreen toggle, even with Shift held as well. Enter alone, Ctrl+Enter, Alt with
// other keys and the Alt key itself go to the program, and the system key and Print Screen are
// dropped.
TEST(SdlKeys, KeepsAltEnterForTheWindow) {
  struct Case {
    SDL_Scancode scancode;
    uint16_t sdl_mods;
    // Here one of three outcomes: a window action, kToProgram to pass the key on, or kIgnore to
    // drop it.
    WindowKeyAction action;
  };
  const Case cases[] = {
      {SDL_SCANCODE_RETURN, KMOD_LALT, WindowKeyAction::kToggleFullscreen},
      {SDL_SCANCODE_RETURN, KMOD_RALT, WindowKeyAction::kToggleFullscreen},
      {SDL_SCANCODE_KP_ENTER, KMOD_LALT, WindowKeyAction::kToggleFullscreen},
      {SDL_SCANCODE_RETURN, KMOD_LALT | KMOD_LSHIFT, WindowKeyAction::kToggleFullscreen},
      {SDL_SCANCODE_RETURN, KMOD_NONE, WindowKeyAction::kToProgram},
      // Ctrl+Enter is one of the program's own keys.
      {SDL_SCANCODE_RETURN, KMOD_LCTRL, WindowKeyAction::kToProgram},
      {SDL_SCANCODE_E, KMOD_LALT, WindowKeyAction::kToProgram},
      {SDL_SCANCODE_INSERT, KMOD_LALT, WindowKeyAction::kToProgram},
      {SDL_SCANCODE_LALT, KMOD_LALT, WindowKeyAction::kToProgram},
      {SDL_SCANCODE_LGUI, KMOD_NONE, WindowKeyAction::kIgnore},
      {SDL_SCANCODE_PRINTSCREEN, KMOD_NONE, WindowKeyAction::kIgnore},
  };
  for (const Case& c : cases) {
    // The trace holds both the scancode's name and the numeric mask, because the same key appears
    // in several rows with different masks.
    SCOPED_TRACE(std::string(SDL_GetScancodeName(c.scancode)) + " mods " +
                 std::to_string(c.sdl_mods));
    EXPECT_EQ(platform::ClassifyKeyDown(c.scancode, c.sdl_mods), c.action);
  }
}

// Checks the host commands on Ctrl+Shift letters. The sides may be mixed, as left Ctrl with right
// Shift, and the Num and Caps Lock bits are disregarded. A missing modifier, an added Alt, a
// letter without a command or a non-letter key all leave the key with the program.
TEST(SdlKeys, KeepsCtrlShiftLettersForTheHostCommands) {
  struct Case {
    SDL_Scancode scancode;
    uint16_t sdl_mods;
    WindowKeyAction action;
  };
  const Case cases[] = {
      {SDL_SCANCODE_C, KMOD_LCTRL | KMOD_LSHIFT, WindowKeyAction::kCopyColour},
      {SDL_SCANCODE_F, KMOD_RCTRL | KMOD_RSHIFT, WindowKeyAction::kNextCopyFormat},
      {SDL_SCANCODE_P, KMOD_LCTRL | KMOD_RSHIFT, WindowKeyAction::kSavePalette},
      {SDL_SCANCODE_S, KMOD_LCTRL | KMOD_LSHIFT, WindowKeyAction::kSaveScreenshot},
      {SDL_SCANCODE_I, KMOD_LCTRL | KMOD_LSHIFT, WindowKeyAction::kToggleScaling},
      {SDL_SCANCODE_W, KMOD_LCTRL | KMOD_LSHIFT, WindowKeyAction::kRememberWindowSize},
      {SDL_SCANCODE_D, KMOD_LCTRL | KMOD_LSHIFT, WindowKeyAction::kForgetWindowSize},
      {SDL_SCANCODE_H, KMOD_LCTRL | KMOD_LSHIFT, WindowKeyAction::kToggleHostKeyList},
      // Lock states do not get in the way.
      {SDL_SCANCODE_C, KMOD_LCTRL | KMOD_LSHIFT | KMOD_NUM | KMOD_CAPS,
       WindowKeyAction::kCopyColour},
      // Without both modifiers, or with Alt as well, the key is the program's.
      {SDL_SCANCODE_C, KMOD_LCTRL, WindowKeyAction::kToProgram},
      {SDL_SCANCODE_C, KMOD_LSHIFT, WindowKeyAction::kToProgram},
      {SDL_SCANCODE_H, KMOD_LCTRL | KMOD_LSHIFT | KMOD_LALT, WindowKeyAction::kToProgram},
      {SDL_SCANCODE_E, KMOD_LALT, WindowKeyAction::kToProgram},
      // Letters the window has no command for stay with the program.
      {SDL_SCANCODE_E, KMOD_LCTRL | KMOD_LSHIFT, WindowKeyAction::kToProgram},
      {SDL_SCANCODE_LEFT, KMOD_LCTRL | KMOD_LSHIFT, WindowKeyAction::kToProgram},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(SDL_GetScancodeName(c.scancode)) + " mods " +
                 std::to_string(c.sdl_mods));
    EXPECT_EQ(platform::ClassifyKeyDown(c.scancode, c.sdl_mods), c.action);
  }
}

// Checks TypesLayoutCharacter. Letters, digits, punctuation and the extra key beside left Shift
// take the layout's character when only Shift, lock bits or right Alt are held. Left Alt or Ctrl,
// even together with right Alt, keep the key on its position, and keys that are the same on every
// layout are not taken from the layout.
TEST(SdlKeys, TakesTheLayoutsCharactersOnlyForTypingKeysWithoutCommandModifiers) {
  struct Case {
    SDL_Scancode scancode;
    uint16_t sdl_mods;
    // True when the key's character should come from the desktop layout's text rather than from
    // its US position.
    bool from_layout;
  };
  const Case cases[] = {
      {SDL_SCANCODE_Q, KMOD_NONE, true},
      {SDL_SCANCODE_1, KMOD_LSHIFT, true},
      {SDL_SCANCODE_SLASH, KMOD_CAPS | KMOD_NUM, true},
      {SDL_SCANCODE_NONUSBACKSLASH, KMOD_NONE, true},
      // The right Alt chooses a third level on many layouts.
      {SDL_SCANCODE_Q, KMOD_RALT, true},
      // Commands stay on the key's position.
      {SDL_SCANCODE_E, KMOD_LALT, false},
      {SDL_SCANCODE_C, KMOD_LCTRL, false},
      {SDL_SCANCODE_Q, KMOD_RCTRL | KMOD_RALT, false},
      // Keys that are the same on every layout.
      {SDL_SCANCODE_SPACE, KMOD_NONE, false},
      {SDL_SCANCODE_KP_6, KMOD_NUM, false},
      {SDL_SCANCODE_RETURN, KMOD_NONE, false},
      {SDL_SCANCODE_LEFT, KMOD_NONE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(SDL_GetScancodeName(c.scancode)) + " mods " +
                 std::to_string(c.sdl_mods));
    EXPECT_EQ(platform::TypesLayoutCharacter(c.scancode, c.sdl_mods), c.from_layout);
  }
}

// Checks Cp866OfTypedText. It gives one entry per code point of the UTF-8 text: ASCII passes
// through unchanged, Cyrillic letters become their code page 866 byte, and a code point the page
// lacks, or a control character, gives nullopt rather than a substitute, so each typed character
// keeps its own slot.
TEST(SdlKeys, ConvertsTypedTextToCodePage866) {
  using Codes = std::vector<std::optional<uint8_t>>;
  EXPECT_EQ(platform::Cp866OfTypedText("&H3F"), (Codes{'&', 'H', '3', 'F'}));
  // Each Cyrillic letter is two UTF-8 bytes, so these seven bytes (six plus '?') give four codes.
  EXPECT_EQ(platform::Cp866OfTypedText("\xD0\x99\xD1\x8F\xD1\x91?"),  // Йяё?
            (Codes{137, 239, 241, '?'}));
  // Characters the code page lacks, and control characters, are nothing.
  EXPECT_EQ(platform::Cp866OfTypedText("\xC3\xA9\xE2\x82\xAC\x7F"),  // é € DEL
            (Codes{std::nullopt, std::nullopt, std::nullopt}));
}

}  // namespace
