// The web page's keyboard: the browser's physical key codes (KeyboardEvent.code) to the keys of
// the virtual PC's US keyboard, the character a key produced for typing, and the page's own
// commands. Plain strings in and out, so that none of it needs a browser to be tested.
#pragma once

#include <optional>
#include <string_view>

#include "platform/machine/keyboard.h"

namespace platform {

// The page's own commands: host keys and buttons under the picture. The numbers are the ones
// the page's buttons pass in.
enum class WebCommand {
  kToggleFullscreen = 1,   // Alt+Enter
  kCopyColour = 2,         // Ctrl+Shift+C: the colour under the pointer to the clipboard
  kNextCopyFormat = 3,     // Ctrl+Shift+F
  kSavePalette = 4,        // Ctrl+Shift+P: .gpl, .pal and .hex downloads
  kSaveScreenshot = 5,     // Ctrl+Shift+S: PNG downloads
  kToggleScaling = 6,      // Ctrl+Shift+I: whole multiples or as large as the page allows
  kToggleHostKeyList = 7,  // Ctrl+Shift+H
  kToggleScrollLock = 8,   // the page's own switch: a browser cannot read the Scroll Lock light
};

// The command numbered `number`, or nothing.
std::optional<WebCommand> WebCommandFromNumber(int number);

// The PC key at the position the browser calls `code` ("KeyA", "ArrowLeft", "Numpad7"), or
// PcKey::kNone for a key the PC keyboard lacks.
PcKey PcKeyFromCode(std::string_view code);

// The page's command for a key going down with `mods`, if it is one: Alt+Enter, or Ctrl+Shift
// with one of the letters the window uses too.
std::optional<WebCommand> HostCommandForKey(std::string_view code, KeyMods mods);

struct PcKeyPress {
  PcKey key = PcKey::kNone;
  KeyMods mods;
  bool operator==(const PcKeyPress& other) const {
    return key == other.key && mods.shift == other.mods.shift && mods.ctrl == other.mods.ctrl &&
           mods.alt == other.mods.alt;
  }
};

// What the program gets for a key that went down at `code`, producing `produced`
// (KeyboardEvent.key) with `mods` held. Typing goes by the character: a printable ASCII
// character produced without Ctrl or Alt is pressed as the US key that types it, so that a user
// of any Latin layout types what the keycaps show. Everything else, commands with Ctrl or Alt,
// the arrows and function keys, and the letters of other scripts, goes by position, as the
// program's own Cyrillic layout expects. Nothing for a key the PC keyboard lacks.
std::optional<PcKeyPress> KeyPressFor(std::string_view code, std::string_view produced,
                                      KeyMods mods);

}  // namespace platform
