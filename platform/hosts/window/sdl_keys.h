// The window's keyboard: physical key positions (SDL scancodes) to the keys of the virtual PC's
// US keyboard, and what the window itself does with a key before the program sees it.
#pragma once

#include <SDL_scancode.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/hosts/window/window_actions.h"
#include "platform/machine/keyboard.h"

namespace platform {

// The PC key at the position of `scancode`, or PcKey::kNone for a key the PC keyboard lacks.
// Positions, not the characters of the user's layout: the program sees the keyboard it was made
// for whatever the host's layout is.
PcKey PcKeyFromScancode(SDL_Scancode scancode);

// Shift, Ctrl and Alt from SDL's modifier bits (either side counts).
KeyMods KeyModsFromSdl(uint16_t sdl_mods);

// Whether the character of a key going down with `sdl_mods` held is the one the desktop's
// keyboard layout types (it then comes as text): the keys of the main block that type characters,
// pressed alone, with Shift, or with the right Alt, which many layouts use for a third level.
// Ctrl and the left Alt keep every key on its position, so that commands work on any layout.
bool TypesLayoutCharacter(SDL_Scancode scancode, uint16_t sdl_mods);

// The code page 866 characters of UTF-8 text from the desktop, each with whether it could be
// had: characters that code page 866 lacks, and control characters, come back as nothing.
std::vector<std::optional<uint8_t>> Cp866OfTypedText(const std::string& utf8);

// What happens to a key going down with the modifiers held at that moment. Ctrl+Shift with a
// letter the window has no use for, and any combination with Alt as well, still goes to the
// program.
WindowKeyAction ClassifyKeyDown(SDL_Scancode scancode, uint16_t sdl_mods);

}  // namespace platform
