#include "platform/hosts/window/window_present_path.h"

#include <X11/Xatom.h>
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

// The window a window manager names in a _NET_SUPPORTING_WM_CHECK property of `window`, or 0.
Window SupportingWindow(Display* display, Window window, Atom check) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  Window found = 0;
  if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &left, &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1 && data != nullptr) {
    found = *reinterpret_cast<Window*>(data);
  }
  if (data != nullptr) XFree(data);
  return found;
}

// A window named by a manager that has since gone no longer exists; asking about it is an
// error, which is only noted here rather than ending the program.
bool g_x_error = false;
int NoteXError(Display* /*display*/, XErrorEvent* /*error*/) {
  g_x_error = true;
  return 0;
}

}  // namespace

bool DisplayHasWindowManager(const std::string& video_driver) {
  if (video_driver != "x11") return true;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return true;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const Window named = SupportingWindow(display, DefaultRootWindow(display), check);
  bool running = false;
  if (named != 0) {
    // The manager's own window names itself too, as long as the manager runs.
    g_x_error = false;
    XErrorHandler previous = XSetErrorHandler(NoteXError);
    const Window itself = SupportingWindow(display, named, check);
    XSync(display, False);
    XSetErrorHandler(previous);
    running = !g_x_error && itself == named;
  }
  XCloseDisplay(display);
  return running;
}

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
