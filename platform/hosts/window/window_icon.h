// The program's icon on its window, so that the task bar and window switcher show the same
// palette cells as the application menu. The pixels are drawn at build time from dist/icon.txt.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace platform {

// kWindowIconSize × kWindowIconSize pixels, RGBA row by row.
extern const int kWindowIconSize;
extern const uint8_t kWindowIconRgba[];

// Gives the window the icon; a window system without icons simply ignores it.
void SetWindowIcon(SDL_Window* window);

}  // namespace platform
