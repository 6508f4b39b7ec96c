/*
 * Turns browser key events into what the virtual PC's keyboard receives, using two tables: one
 * from the browser's position names to PC keys, one from letters to the page's commands.
 * PcKeyFromCode scans the position table and gives PcKey::kNone on a miss. KeyPressFor builds on
 * it: it first drops keys the PC lacks, then prefers the US key that types the produced character.
 * HostCommandForKey reads the same position names but keeps its own letter table.
 * WebCommandFromNumber checks the numbers the page's buttons pass against the enum's range.
 */
#include "platform/hosts/web/web_keys.h"

#include <utility>

namespace platform {

namespace {

// One row of the position table; `code` views a string literal, so every row stays valid for the
// whole program.
struct CodeKey {
  std::string_view code;
  PcKey key;
};

// Every key of a US PC/AT keyboard by the name the browser gives its position. The key beside
// Enter on ISO keyboards is reported as "Backslash" too, so it types a backslash.
constexpr CodeKey kCodeKeys[] = {
    {"Escape", PcKey::kEsc},
    {"Digit1", PcKey::k1},
    {"Digit2", PcKey::k2},
    {"Digit3", PcKey::k3},
    {"Digit4", PcKey::k4},
    {"Digit5", PcKey::k5},
    {"Digit6", PcKey::k6},
    {"Digit7", PcKey::k7},
    {"Digit8", PcKey::k8},
    {"Digit9", PcKey::k9},
    {"Digit0", PcKey::k0},
    {"Minus", PcKey::kMinus},
    {"Equal", PcKey::kEquals},
    {"Backspace", PcKey::kBackspace},
    {"Tab", PcKey::kTab},
    {"KeyQ", PcKey::kQ},
    {"KeyW", PcKey::kW},
    {"KeyE", PcKey::kE},
    {"KeyR", PcKey::kR},
    {"KeyT", PcKey::kT},
    {"KeyY", PcKey::kY},
    {"KeyU", PcKey::kU},
    {"KeyI", PcKey::kI},
    {"KeyO", PcKey::kO},
    {"KeyP", PcKey::kP},
    {"BracketLeft", PcKey::kLeftBracket},
    {"BracketRight", PcKey::kRightBracket},
    {"Enter", PcKey::kEnter},
    {"ControlLeft", PcKey::kLeftCtrl},
    {"KeyA", PcKey::kA},
    {"KeyS", PcKey::kS},
    {"KeyD", PcKey::kD},
    {"KeyF", PcKey::kF},
    {"KeyG", PcKey::kG},
    {"KeyH", PcKey::kH},
    {"KeyJ", PcKey::kJ},
    {"KeyK", PcKey::kK},
    {"KeyL", PcKey::kL},
    {"Semicolon", PcKey::kSemicolon},
    {"Quote", PcKey::kApostrophe},
    {"Backquote", PcKey::kGrave},
    {"ShiftLeft", PcKey::kLeftShift},
    {"Backslash", PcKey::kBackslash},
    {"KeyZ", PcKey::kZ},
    {"KeyX", PcKey::kX},
    {"KeyC", PcKey::kC},
    {"KeyV", PcKey::kV},
    {"KeyB", PcKey::kB},
    {"KeyN", PcKey::kN},
    {"KeyM", PcKey::kM},
    {"Comma", PcKey::kComma},
    {"Period", PcKey::kPeriod},
    {"Slash", PcKey::kSlash},
    {"ShiftRight", PcKey::kRightShift},
    {"NumpadMultiply", PcKey::kKeypadMultiply},
    {"AltLeft", PcKey::kLeftAlt},
    {"Space", PcKey::kSpace},
    {"CapsLock", PcKey::kCapsLock},
    {"F1", PcKey::kF1},
    {"F2", PcKey::kF2},
    {"F3", PcKey::kF3},
    {"F4", PcKey::kF4},
    {"F5", PcKey::kF5},
    {"F6", PcKey::kF6},
    {"F7", PcKey::kF7},
    {"F8", PcKey::kF8},
    {"F9", PcKey::kF9},
    {"F10", PcKey::kF10},
    {"NumLock", PcKey::kNumLock},
    {"ScrollLock", PcKey::kScrollLock},
    {"Numpad7", PcKey::kKeypad7},
    {"Numpad8", PcKey::kKeypad8},
    {"Numpad9", PcKey::kKeypad9},
    {"NumpadSubtract", PcKey::kKeypadMinus},
    {"Numpad4", PcKey::kKeypad4},
    {"Numpad5", PcKey::kKeypad5},
    {"Numpad6", PcKey::kKeypad6},
    {"NumpadAdd", PcKey::kKeypadPlus},
    {"Numpad1", PcKey::kKeypad1},
    {"Numpad2", PcKey::kKeypad2},
    {"Numpad3", PcKey::kKeypad3},
    {"Numpad0", PcKey::kKeypad0},
    {"NumpadDecimal", PcKey::kKeypadPeriod},
    {"F11", PcKey::kF11},
    {"F12", PcKey::kF12},
    {"Home", PcKey::kHome},
    {"ArrowUp", PcKey::kUp},
    {"PageUp", PcKey::kPageUp},
    {"ArrowLeft", PcKey::kLeft},
    {"ArrowRight", PcKey::kRight},
    {"End", PcKey::kEnd},
    {"ArrowDown", PcKey::kDown},
    {"PageDown", PcKey::kPageDown},
    {"Insert", PcKey::kInsert},
    {"Delete", PcKey::kDelete},
    {"NumpadEnter", PcKey::kKeypadEnter},
    {"ControlRight", PcKey::kRightCtrl},
    {"NumpadDivide", PcKey::kKeypadDivide},
    {"AltRight", PcKey::kRightAlt},
};

// The host keys: Ctrl+Shift with a letter, a combination the program never uses.
constexpr std::pair<std::string_view, WebCommand> kHostLetters[] = {
    {"KeyC", WebCommand::kCopyColour},    {"KeyF", WebCommand::kNextCopyFormat},
    {"KeyP", WebCommand::kSavePalette},   {"KeyS", WebCommand::kSaveScreenshot},
    {"KeyI", WebCommand::kToggleScaling}, {"KeyH", WebCommand::kToggleHostKeyList},
};

}  // namespace

// Takes only numbers from the first enumerator to the last, inclusive, which relies on the
// commands being numbered without gaps: 1 to 8 give a command, while 0, 9 and negatives give
// nothing.
std::optional<WebCommand> WebCommandFromNumber(int number) {
  if (number < static_cast<int>(WebCommand::kToggleFullscreen) ||
      number > static_cast<int>(WebCommand::kToggleScrollLock)) {
    return std::nullopt;
  }
  return static_cast<WebCommand>(number);
}

// A linear search over the table. An empty code, or one the table lacks such as "MetaLeft" or
// "IntlBackslash", gives kNone.
PcKey PcKeyFromCode(std::string_view code) {
  for (const CodeKey& entry : kCodeKeys) {
    if (entry.code == code) return entry.key;
  }
  return PcKey::kNone;
}

std::optional<WebCommand> HostCommandForKey(std::string_view code, KeyMods mods) {
  // Alt+Enter is tested before the Ctrl+Shift rule and ignores Ctrl and Shift, so Ctrl+Alt+Enter
  // toggles fullscreen too.
  if ((code == "Enter" || code == "NumpadEnter") && mods.alt) return WebCommand::kToggleFullscreen;
  // Both Ctrl and Shift must be held and Alt must not be, so Ctrl+Shift+Alt+C is no command.
  if (!mods.ctrl || !mods.shift || mods.alt) return std::nullopt;
  // Letters match by position, so the key at the US C position gives kCopyColour whatever the
  // layout prints on it.
  for (const auto& [letter, command] : kHostLetters) {
    if (letter == code) return command;
  }
  return std::nullopt;
}

std::optional<PcKeyPress> KeyPressFor(std::string_view code, std::string_view produced,
                                      KeyMods mods) {
  const PcKey at_position = PcKeyFromCode(code);
  // A position the PC lacks gives nothing, even when the browser produced a character for it.
  if (at_position == PcKey::kNone) return std::nullopt;
  // Exactly one byte from space to tilde. Multibyte characters such as "é" and key names such as
  // "Enter" fail this test and go by position.
  const bool one_ascii_character = produced.size() == 1 && produced[0] >= ' ' && produced[0] <= '~';
  if (one_ascii_character && !mods.ctrl && !mods.alt) {
    // The held `mods` are never copied into `typed`, so this press carries only the mods
    // KeyForAsciiCharacter supplies. For example, "KeyW" producing "z" on a French layout becomes
    // the US Z key.
    PcKeyPress typed;
    if (KeyForAsciiCharacter(produced[0], typed.key, typed.mods)) return typed;
  }
  // Reached with Ctrl or Alt held, for non-ASCII output, or when KeyForAsciiCharacter declines;
  // the position's key is sent with the held mods.
  return PcKeyPress{at_position, mods};
}

}  // namespace platform
