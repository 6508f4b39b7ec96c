/*
 * Passes text to and from SDL's clipboard, turning its failures into an error string or an empty
 * result.
 */
#include "platform/hosts/window/clipboard.h"

#include <SDL.h>

namespace platform {

bool SdlClipboard::SetText(const std::string& text, std::string& error) {
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    error = SDL_GetError();
    return false;
  }
  return true;
}

std::string SdlClipboard::GetText() {
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return "";
  std::string result = text;
  // SDL hands back its own allocation, so it is freed once copied into `result`.
  SDL_free(text);
  return result;
}

}  // namespace platform
