/*
 * Handles keyboard input for the window host: SDL scancodes to PC keys, SDL modifier bits to
 * KeyMods, typed UTF-8 to code page 866 bytes, and key-downs to host actions or keys for the
 * program. The scancode table is turned at compile time into a direct array index, and
 * PcKeyFromScancode is the lookup that TypesLayoutCharacter and ClassifyKeyDown share. As a
 * result, a scancode missing from the table is ignored by both. TypesLayoutCharacter compares
 * PcKey numeric values in ranges, so it depends on each keyboard row being numbered contiguously
 * in PcKey.
 */
#include "platform/hosts/window/sdl_keys.h"

#include <SDL_keycode.h>

#include <array>
#include <utility>

#include "platform/runtime/cp866.h"

namespace platform {

namespace {

// One row of the position table.
struct ScancodeKey {
  SDL_Scancode scancode;
  PcKey key;
};

// Every key of a US PC/AT keyboard by its position. ISO keyboards report the key beside Enter
// as "non-US hash"; it sits where the US backslash is wired, so it types a backslash too.
constexpr ScancodeKey kScancodeKeys[] = {
    {SDL_SCANCODE_ESCAPE, PcKey::kEsc},
    {SDL_SCANCODE_1, PcKey::k1},
    {SDL_SCANCODE_2, PcKey::k2},
    {SDL_SCANCODE_3, PcKey::k3},
    {SDL_SCANCODE_4, PcKey::k4},
    {SDL_SCANCODE_5, PcKey::k5},
    {SDL_SCANCODE_6, PcKey::k6},
    {SDL_SCANCODE_7, PcKey::k7},
    {SDL_SCANCODE_8, PcKey::k8},
    {SDL_SCANCODE_9, PcKey::k9},
    {SDL_SCANCODE_0, PcKey::k0},
    {SDL_SCANCODE_MINUS, PcKey::kMinus},
    {SDL_SCANCODE_EQUALS, PcKey::kEquals},
    {SDL_SCANCODE_BACKSPACE, PcKey::kBackspace},
    {SDL_SCANCODE_TAB, PcKey::kTab},
    {SDL_SCANCODE_Q, PcKey::kQ},
    {SDL_SCANCODE_W, PcKey::kW},
    {SDL_SCANCODE_E, PcKey::kE},
    {SDL_SCANCODE_R, PcKey::kR},
    {SDL_SCANCODE_T, PcKey::kT},
    {SDL_SCANCODE_Y, PcKey::kY},
    {SDL_SCANCODE_U, PcKey::kU},
    {SDL_SCANCODE_I, PcKey::kI},
    {SDL_SCANCODE_O, PcKey::kO},
    {SDL_SCANCODE_P, PcKey::kP},
    {SDL_SCANCODE_LEFTBRACKET, PcKey::kLeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, PcKey::kRightBracket},
    {SDL_SCANCODE_RETURN, PcKey::kEnter},
    {SDL_SCANCODE_LCTRL, PcKey::kLeftCtrl},
    {SDL_SCANCODE_A, PcKey::kA},
    {SDL_SCANCODE_S, PcKey::kS},
    {SDL_SCANCODE_D, PcKey::kD},
    {SDL_SCANCODE_F, PcKey::kF},
    {SDL_SCANCODE_G, PcKey::kG},
    {SDL_SCANCODE_H, PcKey::kH},
    {SDL_SCANCODE_J, PcKey::kJ},
    {SDL_SCANCODE_K, PcKey::kK},
    {SDL_SCANCODE_L, PcKey::kL},
    {SDL_SCANCODE_SEMICOLON, PcKey::kSemicolon},
    {SDL_SCANCODE_APOSTROPHE, PcKey::kApostrophe},
    {SDL_SCANCODE_GRAVE, PcKey::kGrave},
    {SDL_SCANCODE_LSHIFT, PcKey::kLeftShift},
    {SDL_SCANCODE_BACKSLASH, PcKey::kBackslash},
    {SDL_SCANCODE_NONUSHASH, PcKey::kBackslash},
    {SDL_SCANCODE_NONUSBACKSLASH, PcKey::kIsoBackslash},
    {SDL_SCANCODE_Z, PcKey::kZ},
    {SDL_SCANCODE_X, PcKey::kX},
    {SDL_SCANCODE_C, PcKey::kC},
    {SDL_SCANCODE_V, PcKey::kV},
    {SDL_SCANCODE_B, PcKey::kB},
    {SDL_SCANCODE_N, PcKey::kN},
    {SDL_SCANCODE_M, PcKey::kM},
    {SDL_SCANCODE_COMMA, PcKey::kComma},
    {SDL_SCANCODE_PERIOD, PcKey::kPeriod},
    {SDL_SCANCODE_SLASH, PcKey::kSlash},
    {SDL_SCANCODE_RSHIFT, PcKey::kRightShift},
    {SDL_SCANCODE_KP_MULTIPLY, PcKey::kKeypadMultiply},
    {SDL_SCANCODE_LALT, PcKey::kLeftAlt},
    {SDL_SCANCODE_SPACE, PcKey::kSpace},
    {SDL_SCANCODE_CAPSLOCK, PcKey::kCapsLock},
    {SDL_SCANCODE_F1, PcKey::kF1},
    {SDL_SCANCODE_F2, PcKey::kF2},
    {SDL_SCANCODE_F3, PcKey::kF3},
    {SDL_SCANCODE_F4, PcKey::kF4},
    {SDL_SCANCODE_F5, PcKey::kF5},
    {SDL_SCANCODE_F6, PcKey::kF6},
    {SDL_SCANCODE_F7, PcKey::kF7},
    {SDL_SCANCODE_F8, PcKey::kF8},
    {SDL_SCANCODE_F9, PcKey::kF9},
    {SDL_SCANCODE_F10, PcKey::kF10},
    {SDL_SCANCODE_NUMLOCKCLEAR, PcKey::kNumLock},
    {SDL_SCANCODE_SCROLLLOCK, PcKey::kScrollLock},
    {SDL_SCANCODE_KP_7, PcKey::kKeypad7},
    {SDL_SCANCODE_KP_8, PcKey::kKeypad8},
    {SDL_SCANCODE_KP_9, PcKey::kKeypad9},
    {SDL_SCANCODE_KP_MINUS, PcKey::kKeypadMinus},
    {SDL_SCANCODE_KP_4, PcKey::kKeypad4},
    {SDL_SCANCODE_KP_5, PcKey::kKeypad5},
    {SDL_SCANCODE_KP_6, PcKey::kKeypad6},
    {SDL_SCANCODE_KP_PLUS, PcKey::kKeypadPlus},
    {SDL_SCANCODE_KP_1, PcKey::kKeypad1},
    {SDL_SCANCODE_KP_2, PcKey::kKeypad2},
    {SDL_SCANCODE_KP_3, PcKey::kKeypad3},
    {SDL_SCANCODE_KP_0, PcKey::kKeypad0},
    {SDL_SCANCODE_KP_PERIOD, PcKey::kKeypadPeriod},
    {SDL_SCANCODE_F11, PcKey::kF11},
    {SDL_SCANCODE_F12, PcKey::kF12},
    {SDL_SCANCODE_HOME, PcKey::kHome},
    {SDL_SCANCODE_UP, PcKey::kUp},
    {SDL_SCANCODE_PAGEUP, PcKey::kPageUp},
    {SDL_SCANCODE_LEFT, PcKey::kLeft},
    {SDL_SCANCODE_RIGHT, PcKey::kRight},
    {SDL_SCANCODE_END, PcKey::kEnd},
    {SDL_SCANCODE_DOWN, PcKey::kDown},
    {SDL_SCANCODE_PAGEDOWN, PcKey::kPageDown},
    {SDL_SCANCODE_INSERT, PcKey::kInsert},
    {SDL_SCANCODE_DELETE, PcKey::kDelete},
    {SDL_SCANCODE_KP_ENTER, PcKey::kKeypadEnter},
    {SDL_SCANCODE_RCTRL, PcKey::kRightCtrl},
    {SDL_SCANCODE_KP_DIVIDE, PcKey::kKeypadDivide},
    {SDL_SCANCODE_RALT, PcKey::kRightAlt},
};

// The table above as a direct index, built once: a lookup on every key event is then one load.
constexpr std::array<PcKey, SDL_NUM_SCANCODES> BuildScancodeIndex() {
  // Value-initialised, so each scancode the table leaves out holds PcKey's zero value.
  std::array<PcKey, SDL_NUM_SCANCODES> index{};
  // SDL_SCANCODE_BACKSLASH and SDL_SCANCODE_NONUSHASH both map to kBackslash; that is fine here,
  // since the index only goes from scancode to key.
  for (const ScancodeKey& entry : kScancodeKeys) index[entry.scancode] = entry.key;
  return index;
}

// A constexpr variable, so the compiler fills the array and nothing is built at start-up.
constexpr std::array<PcKey, SDL_NUM_SCANCODES> kScancodeIndex = BuildScancodeIndex();

}  // namespace

PcKey PcKeyFromScancode(SDL_Scancode scancode) {
  // Guards the index: a negative scancode, or one at or past SDL_NUM_SCANCODES, gives kNone
  // instead of reading outside the array.
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return PcKey::kNone;
  return kScancodeIndex[scancode];
}

// SDL's KMOD_SHIFT, KMOD_CTRL and KMOD_ALT masks each cover the left and right keys, so either
// side sets the flag. Lock states such as Caps Lock and Num Lock are dropped.
KeyMods KeyModsFromSdl(uint16_t sdl_mods) {
  KeyMods mods;
  mods.shift = (sdl_mods & KMOD_SHIFT) != 0;
  mods.ctrl = (sdl_mods & KMOD_CTRL) != 0;
  mods.alt = (sdl_mods & KMOD_ALT) != 0;
  return mods;
}

bool TypesLayoutCharacter(SDL_Scancode scancode, uint16_t sdl_mods) {
  // Any Ctrl, or the left Alt, marks a shortcut rather than a character. Right Alt alone passes,
  // since on many layouts it is AltGr and types characters.
  if ((sdl_mods & (KMOD_CTRL | KMOD_LALT)) != 0) return false;
  const auto code = static_cast<uint16_t>(PcKeyFromScancode(scancode));
  // Inclusive on both ends of the PcKey numbering.
  auto within = [code](PcKey first, PcKey last) {
    return code >= static_cast<uint16_t>(first) && code <= static_cast<uint16_t>(last);
  };
  // The digit row, the three letter rows with their punctuation, and the extra ISO key; the
  // space bar, the keypad and the editing keys act the same on every layout.
  return within(PcKey::k1, PcKey::kEquals) || within(PcKey::kQ, PcKey::kRightBracket) ||
         within(PcKey::kA, PcKey::kGrave) || within(PcKey::kBackslash, PcKey::kSlash) ||
         code == static_cast<uint16_t>(PcKey::kIsoBackslash);
}

// Gives one entry per UTF-8 sequence: a code page 866 byte, or nothing for a character to skip.
// For example, "aЖ\t" gives three entries: 0x61, code page 866's byte for Ж, and nothing for the
// tab.
std::vector<std::optional<uint8_t>> Cp866OfTypedText(const std::string& utf8) {
  std::vector<std::optional<uint8_t>> codes;
  std::size_t i = 0;
  while (i < utf8.size()) {
    // One UTF-8 sequence at a time, so that each character is converted on its own.
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // Continuation bytes and invalid lead bytes count as length 1. For a sequence cut short at the
    // end, substr clamps it and `i` may pass size(), which still ends the loop.
    std::size_t length = 1;
    if ((lead & 0xE0) == 0xC0) length = 2;
    if ((lead & 0xF0) == 0xE0) length = 3;
    if ((lead & 0xF8) == 0xF0) length = 4;
    const std::string one = utf8.substr(i, length);
    i += length;
    // ASCII control characters and DEL are skipped without converting them.
    if (lead < 0x20 || lead == 0x7F) {
      codes.emplace_back();
      continue;
    }
    const std::string code = Cp866FromUtf8(one);
    // '?' stands for a character code page 866 lacks, unless a question mark was typed.
    const bool found = code.size() == 1 && (code[0] != '?' || one == "?");
    // The graphic forms of the control codes are shown by the font but are not typed.
    const bool control = found && (static_cast<unsigned char>(code[0]) < 0x20 ||
                                   static_cast<unsigned char>(code[0]) == 0x7F);
    if (found && !control) {
      codes.emplace_back(static_cast<uint8_t>(code[0]));
    } else {
      codes.emplace_back();
    }
  }
  // The result's size is the number of sequences, not bytes, so it can be shorter than `utf8`.
  return codes;
}

// Checks run in order: Alt+Enter with either Enter key, then Ctrl+Shift without Alt with one of
// the listed letters. Anything else, including Ctrl+Shift+A, goes to the program if the PC has the
// key.
WindowKeyAction ClassifyKeyDown(SDL_Scancode scancode, uint16_t sdl_mods) {
  const bool enter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
  if (enter && (sdl_mods & KMOD_ALT) != 0) return WindowKeyAction::kToggleFullscreen;
  const bool ctrl_shift =
      (sdl_mods & KMOD_CTRL) != 0 && (sdl_mods & KMOD_SHIFT) != 0 && (sdl_mods & KMOD_ALT) == 0;
  if (ctrl_shift) {
    switch (scancode) {
      case SDL_SCANCODE_C:
        return WindowKeyAction::kCopyColour;
      case SDL_SCANCODE_F:
        return WindowKeyAction::kNextCopyFormat;
      case SDL_SCANCODE_P:
        return WindowKeyAction::kSavePalette;
      case SDL_SCANCODE_S:
        return WindowKeyAction::kSaveScreenshot;
      case SDL_SCANCODE_I:
        return WindowKeyAction::kToggleScaling;
      // W and D act on the window's remembered size, which the web page's commands lack.
      case SDL_SCANCODE_W:
        return WindowKeyAction::kRememberWindowSize;
      case SDL_SCANCODE_D:
        return WindowKeyAction::kForgetWindowSize;
      case SDL_SCANCODE_H:
        return WindowKeyAction::kToggleHostKeyList;
      default:
        break;
    }
  }
  // Keys absent from the table, such as SDL_SCANCODE_LGUI, are dropped here.
  if (PcKeyFromScancode(scancode) == PcKey::kNone) return WindowKeyAction::kIgnore;
  return WindowKeyAction::kToProgram;
}

}  // namespace platform
