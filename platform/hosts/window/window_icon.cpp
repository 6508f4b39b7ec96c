#include "platform/hosts/window/window_icon.h"

#include <SDL.h>

namespace platform {

void SetWindowIcon(SDL_Window* window) {
  // The surface only borrows the pixels; SDL copies them into the window system's own icon.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(kWindowIconRgba), kWindowIconSize, kWindowIconSize, 32,
      kWindowIconSize * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace platform
