// What the window shows besides the program's picture: the title, and the list of host keys
// drawn over the picture by the host itself, never into the program's frame buffer.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

namespace platform {

// Sets a UTF-8 window title whatever the C library's locale is.
void SetTitleUtf8(SDL_Window* window, const std::string& title);

enum class PanelPlace { kMiddle, kBottom };

// Lines of text (code page 866) in the adapter's own 8x16 font, light on a dark, slightly
// see-through panel, over the middle or the bottom of the window.
class TextPanel {
 public:
  TextPanel() = default;
  ~TextPanel();
  TextPanel(const TextPanel&) = delete;
  TextPanel& operator=(const TextPanel&) = delete;

  // Draws `lines` in the largest whole size (up to three times) that leaves a margin; the panel
  // is drawn again only when the lines change.
  void Draw(SDL_Renderer* renderer, const std::vector<std::string>& lines,
            PanelPlace place = PanelPlace::kMiddle);
  // Lets go of the panel's texture: before the renderer goes, or after the graphics device was
  // lost with every texture on it.
  void Release();

 private:
  SDL_Texture* texture_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::string> lines_;
};

}  // namespace platform
