/*
 * Helpers for end-to-end tests that drive the built program on a private X display through
 * command-line tools. Screenshot runs import on the display and parses its binary PPM (P6) output
 * into a Picture, Difference counts changed pixels, and SettledPicture polls Screenshot until
 * Difference stays within a noise bound for a quiet period. StartTinto launches the program,
 * starts it again if it exits at once, and finds its window id through xdotool by process id;
 * Screenshot and CloseLikeWindowManager take that id. CloseLikeWindowManager loads libX11 at run
 * time to send a WM_DELETE_WINDOW client message, and ScratchDir owns a temporary folder for the
 * life of a test.
 */
#include "tests/e2e/x_display.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {

std::string MissingTool(std::initializer_list<const char*> tools) {
  for (const char* tool : tools) {
    if (!testing_support::OnPath(tool)) return tool;
  }
  return "";
}

std::optional<Picture> Screenshot(const std::string& display, const std::string& window) {
  // -depth 8 gives one byte per channel, so the header's maximum value must be 255, which the
  // check below requires.
  const std::string ppm = RunOnDisplay(display, "import -window " + window + " -depth 8 ppm:-");
  std::istringstream in(ppm);
  std::string magic;
  Picture picture;
  int max_value = 0;
  in >> magic >> picture.width >> picture.height >> max_value;
  // If extraction fails, magic stays empty or the sizes read as 0, so empty or cut-off tool output
  // is refused here too.
  if (magic != "P6" || max_value != 255 || picture.width <= 0 || picture.height <= 0) {
    return std::nullopt;
  }
  // Skips the single whitespace byte that ends the header; the binary pixels start right after it.
  in.get();
  // Widened before multiplying: a 640x480 window needs 921600 bytes.
  const std::size_t size = static_cast<std::size_t>(picture.width) * picture.height * 3;
  picture.rgb.resize(size);
  in.read(reinterpret_cast<char*>(picture.rgb.data()), static_cast<std::streamsize>(size));
  // A short read yields nothing rather than a picture with a zeroed tail.
  if (static_cast<std::size_t>(in.gcount()) != size) return std::nullopt;
  return picture;
}

long Difference(const Picture& a, const Picture& b) {
  // Different sizes count every pixel of a as changed, so a resize counts as more than any small
  // noise bound.
  if (a.width != b.width || a.height != b.height) return static_cast<long>(a.width) * a.height;
  long count = 0;
  // Steps one pixel (three bytes) at a time, so the result counts pixels, not bytes.
  for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
    if (std::memcmp(&a.rgb[i], &b.rgb[i], 3) != 0) ++count;
  }
  return count;
}

std::optional<Picture> SettledPicture(const std::string& display, const std::string& window,
                                      milliseconds quiet, milliseconds limit, long noise_pixels) {
  const auto until = Clock::now() + limit;
  std::optional<Picture> last;
  auto quiet_since = Clock::now();
  while (Clock::now() < until) {
    std::optional<Picture> shot = Screenshot(display, window);
    // A failed capture ends the wait at once instead of retrying.
    if (!shot) return std::nullopt;
    // Each shot is compared with the previous one, not with the first shot of the quiet stretch,
    // so a drift of a few pixels per shot can still count as settled.
    if (!last || Difference(*last, *shot) > noise_pixels) quiet_since = Clock::now();
    last = std::move(shot);
    if (Clock::now() - quiet_since >= quiet) return last;
    std::this_thread::sleep_for(milliseconds(150));
  }
  return std::nullopt;
}

std::string StartTinto(Child& tinto, const std::string& display, const std::string& log_path) {
  const bool started = tinto.Start(
      {kTintoBinary},
      EnvironmentWith({"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"}, {"WAYLAND_DISPLAY"}),
      log_path);
  if (!started) return "";
  const auto until = Clock::now() + milliseconds(20000);
  // A value from WaitFor means the process has already exited within 500 ms. The program is
  // started at most three times in all; the last start is not checked here, but the loop below
  // stops once it is no longer running.
  for (int attempt = 1; attempt < 3 && tinto.WaitFor(milliseconds(500)).has_value(); ++attempt) {
    // The display refused the program's first connection (it says so in its log): a second
    // start tells a momentary refusal from a display that is really gone.
    if (!tinto.Start(
            {kTintoBinary},
            EnvironmentWith({"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"}, {"WAYLAND_DISPLAY"}),
            log_path)) {
      return "";
    }
  }
  while (Clock::now() < until && tinto.running()) {
    // Found by its process, since the title may carry more than the program's name.
    const std::string found =
        RunOnDisplay(display, "xdotool search --onlyvisible --pid " + std::to_string(tinto.pid()));
    // xdotool prints one window id per line; an empty result or an empty first line means no
    // visible window yet.
    if (const std::size_t end = found.find('\n'); end != std::string::npos && end > 0) {
      return found.substr(0, end);
    }
    std::this_thread::sleep_for(milliseconds(200));
  }
  return "";
}

bool CloseLikeWindowManager(const std::string& display, const std::string& window,
                            std::string& reason) {
  // The X library is loaded only here, so that the tests need no X development files to link
  // and a machine without it merely skips this one check.
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (x11 == nullptr) {
    reason = "libX11.so.6 cannot be loaded";
    return false;
  }
  using OpenDisplayFn = Display* (*)(const char*);
  using InternAtomFn = Atom (*)(Display*, const char*, Bool);
  using SendEventFn = Status (*)(Display*, Window, Bool, long, XEvent*);
  using DisplayFn = int (*)(Display*);
  const auto open_display = reinterpret_cast<OpenDisplayFn>(dlsym(x11, "XOpenDisplay"));
  const auto intern_atom = reinterpret_cast<InternAtomFn>(dlsym(x11, "XInternAtom"));
  const auto send_event = reinterpret_cast<SendEventFn>(dlsym(x11, "XSendEvent"));
  const auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(x11, "XSync"));
  const auto close_display = reinterpret_cast<DisplayFn>(dlsym(x11, "XCloseDisplay"));
  bool sent = false;
  if (open_display && intern_atom && send_event && sync && close_display) {
    if (Display* x = open_display(display.c_str()); x != nullptr) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      // The window id is the decimal text printed by xdotool.
      event.xclient.window = std::stoul(window);
      event.xclient.message_type = intern_atom(x, "WM_PROTOCOLS", False);
      // Format 32 makes the server read data.l as 32-bit values.
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(intern_atom(x, "WM_DELETE_WINDOW", False));
      event.xclient.data.l[1] = CurrentTime;
      // A nonzero status only means the event was sent; it does not show that the window closed.
      sent = send_event(x, event.xclient.window, False, NoEventMask, &event) != 0;
      // Waits until the server has processed the send before the connection is closed.
      sync(x, False);
      close_display(x);
    } else {
      reason = "the display " + display + " cannot be opened";
    }
  } else {
    reason = "the X library lacks a function it should have";
  }
  // Unloaded on every path, including the ones that failed to open the display.
  dlclose(x11);
  return sent;
}

ScratchDir::ScratchDir() {
  char dir_template[] = "/tmp/tinto_e2e_XXXXXX";
  // mkdtemp fills in the XXXXXX of the array in place; on failure path_ stays empty and the
  // destructor removes nothing.
  if (mkdtemp(dir_template) != nullptr) path_ = dir_template;
}

ScratchDir::~ScratchDir() {
  // Single quotes keep the shell from splitting or expanding the path.
  if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
}

}  // namespace e2e
