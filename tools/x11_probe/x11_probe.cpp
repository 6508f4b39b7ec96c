// Drives and watches a window on an X display for tools/measure_idle.sh, so that programs are
// measured from outside, the same way for every program:
//   x11_probe motion WINDOW SECONDS MOVES_PER_SECOND
//       moves the pointer back and forth across the window at that rate (the X server's own
//       test extension, so nothing but the pointer moves)
//   x11_probe keys WINDOW KEY_A KEY_B COUNT
//       presses KEY_A and KEY_B in turn, COUNT times, each once the window has been still for
//       a while, and prints the milliseconds from each press to the window's first change
//       (median and largest)
//   x11_probe plain WINDOW_WIDTH WINDOW_HEIGHT SECONDS MOVES_PER_SECOND
//       the limit beside the pointer figures: a plain X11 client that redraws only the two
//       16x16 areas a moving pointer touches, at the same rate, and prints its own CPU
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

void SleepMs(double ms) {
  if (ms <= 0) return;
  timespec span{static_cast<time_t>(ms / 1000),
                static_cast<long>(static_cast<long>(ms * 1e6) % 1000000000L)};
  nanosleep(&span, nullptr);
}

// Waits for X events until `deadline_ms`; returns whether a damage report for the window came.
bool WaitForDamage(Display* display, int damage_event, double deadline_ms) {
  bool damaged = false;
  while (!damaged) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == damage_event + XDamageNotify) damaged = true;
    }
    if (damaged) break;
    const double left_ms = deadline_ms - NowMs();
    if (left_ms <= 0) break;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left_ms) + 1);
  }
  return damaged;
}

int Motion(Display* display, Window window, double seconds, double rate) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, window, &attributes);
  int root_x = 0;
  int root_y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, attributes.root, 0, 0, &root_x, &root_y, &child);
  const int steps = std::max(1, static_cast<int>(seconds * rate));
  const double step_ms = 1000.0 / rate;
  const double start = NowMs();
  for (int i = 0; i < steps; ++i) {
    // A diagonal sweep over the middle of the window, there and back.
    const int phase = i % 200;
    const int along = phase < 100 ? phase : 200 - phase;
    const int x = root_x + attributes.width / 4 + along * attributes.width / 200;
    const int y = root_y + attributes.height / 4 + along * attributes.height / 200;
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XFlush(display);
    SleepMs(start + (i + 1) * step_ms - NowMs());
  }
  return 0;
}

int Keys(Display* display, Window window, const char* key_a, const char* key_b, int count) {
  int damage_event = 0;
  int damage_error = 0;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error)) {
    std::fprintf(stderr, "x11_probe: the display has no damage extension\n");
    return 1;
  }
  const Damage damage = XDamageCreate(display, window, XDamageReportRawRectangles);
  const KeyCode codes[2] = {XKeysymToKeycode(display, XStringToKeysym(key_a)),
                            XKeysymToKeycode(display, XStringToKeysym(key_b))};
  std::vector<double> latencies;
  for (int i = 0; i < count; ++i) {
    // Still for 300 ms first, so that nothing else is under way when the key goes down.
    while (WaitForDamage(display, damage_event, NowMs() + 300)) {
    }
    const KeyCode code = codes[i % 2];
    const double pressed = NowMs();
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    if (WaitForDamage(display, damage_event, pressed + 2000)) {
      latencies.push_back(NowMs() - pressed);
    }
  }
  XDamageDestroy(display, damage);
  if (latencies.empty()) {
    std::fprintf(stderr, "x11_probe: the window never changed after a key\n");
    return 1;
  }
  std::sort(latencies.begin(), latencies.end());
  std::printf("%.1f %.1f %zu\n", latencies[latencies.size() / 2], latencies.back(),
              latencies.size());
  return 0;
}

int Plain(Display* display, int width, int height, double seconds, double rate) {
  const int screen = DefaultScreen(display);
  const Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 0, 0, 0);
  XMapWindow(display, window);
  XSync(display, False);
  const GC gc = XCreateGC(display, window, 0, nullptr);
  Visual* visual = DefaultVisual(display, screen);
  const int depth = DefaultDepth(display, screen);
  // The picture as 32-bit pixels, and a 16x16 piece of it sent for each area.
  std::vector<uint32_t> pixels(16 * 16, 0x00808080);
  XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                               reinterpret_cast<char*>(pixels.data()), 16, 16, 32, 16 * 4);
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  const int steps = std::max(1, static_cast<int>(seconds * rate));
  const double step_ms = 1000.0 / rate;
  const double start = NowMs();
  int old_x = 0;
  int old_y = 0;
  for (int i = 0; i < steps; ++i) {
    const int phase = i % 200;
    const int along = phase < 100 ? phase : 200 - phase;
    const int x = width / 4 + along * width / 200;
    const int y = height / 4 + along * height / 200;
    // The old area shown again and the pointer drawn in the new one: two small images.
    pixels[static_cast<std::size_t>(i % 256)] ^= 0x00FFFFFF;
    XPutImage(display, window, gc, image, 0, 0, old_x, old_y, 16, 16);
    XPutImage(display, window, gc, image, 0, 0, x, y, 16, 16);
    XFlush(display);
    old_x = x;
    old_y = y;
    SleepMs(start + (i + 1) * step_ms - NowMs());
  }
  XSync(display, False);
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  const double cpu_s = (after.ru_utime.tv_sec - before.ru_utime.tv_sec) +
                       (after.ru_stime.tv_sec - before.ru_stime.tv_sec) +
                       (after.ru_utime.tv_usec - before.ru_utime.tv_usec) / 1e6 +
                       (after.ru_stime.tv_usec - before.ru_stime.tv_usec) / 1e6;
  std::printf("%.2f\n", cpu_s / seconds * 100);
  image->data = nullptr;  // the vector owns the pixels
  XDestroyImage(image);
  XFreeGC(display, gc);
  XDestroyWindow(display, window);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x11_probe: no display\n");
    return 1;
  }
  int result = 2;
  if (command == "motion" && argc == 5) {
    result =
        Motion(display, std::strtoul(argv[2], nullptr, 0), std::atof(argv[3]), std::atof(argv[4]));
  } else if (command == "keys" && argc == 6) {
    result = Keys(display, std::strtoul(argv[2], nullptr, 0), argv[3], argv[4], std::atoi(argv[5]));
  } else if (command == "plain" && argc == 6) {
    result = Plain(display, std::atoi(argv[2]), std::atoi(argv[3]), std::atof(argv[4]),
                   std::atof(argv[5]));
  } else {
    std::fprintf(stderr,
                 "usage: x11_probe motion WINDOW SECONDS RATE | keys WINDOW KEY_A KEY_B COUNT |"
                 " plain WIDTH HEIGHT SECONDS RATE\n");
  }
  XCloseDisplay(display);
  return result;
}
