// The real program's window carries the program's icon, pixel for pixel as drawn from
// dist/icon.txt, where the task bar and window switcher read it (the _NET_WM_ICON property).
#include "platform/hosts/window/window_icon.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/window/xvfb_support.h"

namespace {

using std::chrono::milliseconds;
using window_testing::Child;
using window_testing::Clock;
using window_testing::EnvironmentWith;
using window_testing::FirstLine;
using window_testing::OnPath;
using window_testing::PrivateXServer;
using window_testing::ReadFile;
using window_testing::RunOnDisplay;

// The numbers of "_NET_WM_ICON = 64, 64, 4278190080, ...": width, height, then one ARGB value
// per pixel.
std::vector<unsigned long> IconProperty(const std::string& xprop_output) {
  // Takes everything after the first '=', reads numbers until the first token that is not one, and
  // returns nothing when there is no '=' at all. That empty result then fails the size check
  // below. For example, "_NET_WM_ICON(CARDINAL) = 64, 64, 4278190080" gives {64, 64, 4278190080}.
  std::vector<unsigned long> values;
  const std::size_t equals = xprop_output.find('=');
  if (equals == std::string::npos) return values;
  std::string list = xprop_output.substr(equals + 1);
  for (char& c : list) {
    // Commas become spaces so the stream reads each value as one whitespace-separated number.
    if (c == ',') c = ' ';
  }
  std::istringstream numbers(list);
  for (unsigned long value; numbers >> value;) values.push_back(value);
  return values;
}

TEST(WindowIcon, TheRealWindowShowsTheProgramsIcon) {
  // A missing tool skips the test rather than failing it, since the check needs all four.
  for (const char* tool : {"Xvfb", "xdotool", "xprop", "timeout"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed; the window icon is not tested";
  }
  PrivateXServer server;
  // An empty display means no private server is running; why() carries the reason for the skip.
  if (server.display().empty()) GTEST_SKIP() << server.why();
  Child tinto;
  // The program is pointed at the private server and uses SDL's dummy audio driver. Its
  // configuration folder lies inside the server's directory, so settings kept elsewhere cannot
  // change the window.
  ASSERT_TRUE(tinto.Start({TINTO_BINARY_DIR "/tinto/tinto"},
                          EnvironmentWith({"DISPLAY=" + server.display(), "SDL_AUDIODRIVER=dummy",
                                           "XDG_CONFIG_HOME=" + server.dir() + "/config"},
                                          {"WAYLAND_DISPLAY"}),
                          server.dir() + "/tinto.log", server.dir()));
  std::string window;
  // Polls every 200 ms for at most 20 seconds, stopping early once Poll() returns true.
  for (const auto until = Clock::now() + milliseconds(20000);
       window.empty() && Clock::now() < until && !tinto.Poll();) {
    // The anchored class-name pattern matches only a class of exactly "tinto"; the first line is
    // the first window id found.
    window = FirstLine(RunOnDisplay(server.display(),
                                    "xdotool search --sync --onlyvisible --classname '^tinto$'"));
    if (window.empty()) std::this_thread::sleep_for(milliseconds(200));
  }
  ASSERT_FALSE(window.empty()) << "no window appeared; the program said:\n"
                               << ReadFile(server.dir() + "/tinto.log");

  // "-notype 32c" prints the property as plain 32-bit numbers after an '='.
  const std::vector<unsigned long> icon = IconProperty(
      RunOnDisplay(server.display(), "xprop -id " + window + " -notype 32c _NET_WM_ICON"));
  const auto size = static_cast<std::size_t>(platform::kWindowIconSize);
  // Width, height, then one value per pixel: for a 64-pixel icon that is 2 + 4096 = 4098 numbers.
  ASSERT_EQ(icon.size(), 2 + size * size) << "the window has no icon of the expected size";
  EXPECT_EQ(icon[0], size);
  EXPECT_EQ(icon[1], size);
  int differing = 0;
  for (std::size_t i = 0; i < size * size; ++i) {
    const uint8_t* rgba = &platform::kWindowIconRgba[i * 4];
    // Reorders the table's RGBA bytes into one ARGB value, with alpha in the top byte: an opaque
    // red {255, 0, 0, 255} becomes 0xFFFF0000.
    const unsigned long argb = static_cast<unsigned long>(rgba[3]) << 24 |
                               static_cast<unsigned long>(rgba[0]) << 16 | rgba[1] << 8 | rgba[2];
    // A fully transparent pixel has no colour worth keeping.
    if (icon[2 + i] != argb && !(rgba[3] == 0 && (icon[2 + i] >> 24) == 0)) ++differing;
  }
  // Counting mismatches gives one failure message instead of one per pixel.
  EXPECT_EQ(differing, 0) << "pixels of the window's icon differ from the drawn icon";
}

}  // namespace
