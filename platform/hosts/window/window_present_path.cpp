#include "platform/hosts/window/window_present_path.h"

#include <X11/Xlib.h>
#include <glob.h>

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Whether the X server can hand rendering to a graphics card. A short connection of its own,
// before the window exists, so that the window is made once, for the path chosen.
bool X11HasDirectRendering() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  int opcode = 0;
  int first_event = 0;
  int first_error = 0;
  const bool direct = XQueryExtension(display, "DRI3", &opcode, &first_event, &first_error) ||
                      XQueryExtension(display, "DRI2", &opcode, &first_event, &first_error);
  XCloseDisplay(display);
  return direct;
}

bool HasRenderNode() {
  glob_t found{};
  const bool any = glob("/dev/dri/renderD*", 0, nullptr, &found) == 0 && found.gl_pathc > 0;
  globfree(&found);
  return any;
}

}  // namespace

PresentPath ChoosePresentPath(const std::string& video_driver) {
  if (const char* chosen = std::getenv("TINTO_PRESENT"); chosen != nullptr) {
    if (std::strcmp(chosen, "surface") == 0) return PresentPath::kSurface;
    if (std::strcmp(chosen, "renderer") == 0) return PresentPath::kRenderer;
  }
  if (video_driver == "x11") {
    return X11HasDirectRendering() ? PresentPath::kRenderer : PresentPath::kSurface;
  }
  if (video_driver == "wayland") {
    return HasRenderNode() ? PresentPath::kRenderer : PresentPath::kSurface;
  }
  return PresentPath::kSurface;
}

}  // namespace platform
