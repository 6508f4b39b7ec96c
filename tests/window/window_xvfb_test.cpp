// The real program in a real window: the tinto binary runs on a private X display, gets real key
// presses through the X test extension, and its window's picture, title, clipboard and files are
// read back. Where no X server can be started the tests say so and are skipped.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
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

const std::string kTintoBinary = TINTO_BINARY_DIR "/tinto/tinto";

struct Picture {
  int width = 0;
  int height = 0;
  std::string rgb;

  // "#RRGGBB" of the pixel at (x, y).
  std::string HexAt(int x, int y) const {
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<unsigned char>(rgb[at]),
                  static_cast<unsigned char>(rgb[at + 1]), static_cast<unsigned char>(rgb[at + 2]));
    return text;
  }
};

// The window's picture as the X server has it, read as a binary PPM.
std::optional<Picture> Screenshot(const std::string& display, const std::string& window) {
  const std::string ppm = RunOnDisplay(display, "import -window " + window + " -depth 8 ppm:-");
  std::istringstream in(ppm);
  std::string magic;
  Picture picture;
  int max_value = 0;
  in >> magic >> picture.width >> picture.height >> max_value;
  if (magic != "P6" || max_value != 255 || picture.width <= 0 || picture.height <= 0) {
    return std::nullopt;
  }
  in.get();
  const std::size_t size = static_cast<std::size_t>(picture.width) * picture.height * 3;
  picture.rgb.resize(size);
  in.read(picture.rgb.data(), static_cast<std::streamsize>(size));
  if (static_cast<std::size_t>(in.gcount()) != size) return std::nullopt;
  return picture;
}

// Pixels that differ; pictures of different sizes differ everywhere.
long Difference(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height) return static_cast<long>(a.width) * a.height;
  long count = 0;
  for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
    if (a.rgb.compare(i, 3, b.rgb, i, 3) != 0) ++count;
  }
  return count;
}

// The clipboard of the test display as any other program there sees it: through the X
// selection, which the program that copied must answer.
std::string ClipboardOf(const std::string& display) {
  setenv("DISPLAY", display.c_str(), 1);
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return "(no connection: " + std::string(SDL_GetError()) + ")";
  char* text = SDL_GetClipboardText();
  std::string result = text != nullptr ? text : "";
  SDL_free(text);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return result;
}

class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import", "timeout"}) {
      if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed; the real window is not tested";
    }
    ASSERT_EQ(access(kTintoBinary.c_str(), X_OK), 0)
        << kTintoBinary << " is missing: build the tinto target before these tests";
    server_ = std::make_unique<PrivateXServer>();
    if (server_->display().empty()) GTEST_SKIP() << server_->why();
    display_ = server_->display();
    dir_ = server_->dir();
  }

  void TearDown() override {
    tinto_.Stop();
    server_.reset();
  }

  std::string TintoLog() { return ReadFile(dir_ + "/tinto.log"); }

  // Starts the program in the scratch folder, with its settings there too, and waits for its
  // window. The window is found by its class: titles with non-ASCII letters escape the search
  // by name in the plain C locale.
  std::string StartTinto() {
    const bool started = tinto_.Start(
        {kTintoBinary},
        EnvironmentWith(
            {"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy", "XDG_CONFIG_HOME=" + dir_ + "/config"},
            {"WAYLAND_DISPLAY"}),
        dir_ + "/tinto.log", dir_);
    if (!started) return "";
    const auto until = Clock::now() + milliseconds(20000);
    while (Clock::now() < until && !tinto_.Poll()) {
      const std::string found =
          FirstLine(RunOnDisplay(display_,
                                 "xdotool search --sync --onlyvisible --classname "
                                 "'^tinto$'"));
      if (!found.empty()) return found;
      std::this_thread::sleep_for(milliseconds(200));
    }
    return "";
  }

  std::string Title(const std::string& window) {
    return FirstLine(RunOnDisplay(display_, "xdotool getwindowname " + window));
  }

  // Waits until the start-up screen is over: the picture then changes no more, apart from the
  // blinking cursor, for longer than any pause of the start-up screen. Every picture of that
  // quiet spell is kept, so that both phases of the blink are known.
  std::vector<Picture> WaitForRest(const std::string& window) {
    std::vector<Picture> idle;
    const auto until = Clock::now() + milliseconds(60000);
    auto quiet_since = Clock::now();
    while (Clock::now() < until) {
      std::optional<Picture> shot = Screenshot(display_, window);
      if (!shot) return {};
      const long area = static_cast<long>(shot->width) * shot->height;
      if (idle.empty() || Difference(idle.back(), *shot) * 100 > area) {
        idle.clear();
        quiet_since = Clock::now();
      }
      idle.push_back(std::move(*shot));
      if (Clock::now() - quiet_since > milliseconds(3000) && idle.size() >= 6) return idle;
      std::this_thread::sleep_for(milliseconds(250));
    }
    return {};
  }

  // Presses keys and waits until the title says `wanted` somewhere (the window host answers
  // every host key in its title).
  bool KeysUntilTitleHas(const std::string& window, const std::string& keys,
                         const std::string& wanted) {
    RunOnDisplay(display_, "xdotool key --delay 50 " + keys);
    for (int attempt = 0; attempt < 40; ++attempt) {
      if (Title(window).find(wanted) != std::string::npos) return true;
      std::this_thread::sleep_for(milliseconds(100));
    }
    return false;
  }

  std::unique_ptr<PrivateXServer> server_;
  std::string dir_;
  std::string display_;
  Child tinto_;
};

TEST_F(RealWindow, TheProgramAnswersARealKeyInItsWindowAndEndsWithEsc) {
  const std::string window = StartTinto();
  ASSERT_FALSE(window.empty()) << "no window of the program appeared; its output:\n" << TintoLog();
  // The start-up screen, which lasts some seconds, is named as itself.
  EXPECT_EQ(Title(window).rfind("TINTO \xE2\x80\x94 start-up screen \xE2\x80\x94 ", 0), 0u)
      << Title(window);

  const std::vector<Picture> idle = WaitForRest(window);
  ASSERT_FALSE(idle.empty()) << "the picture never came to rest";
  ASSERT_FALSE(tinto_.Poll()) << "the program ended on its own:\n" << TintoLog();

  // F1 through the X test extension, as from a real keyboard: the help text covers the screen.
  RunOnDisplay(display_, "xdotool windowfocus --sync " + window);
  RunOnDisplay(display_, "xdotool key --delay 50 F1");
  bool reacted = false;
  for (int attempt = 0; attempt < 40 && !reacted; ++attempt) {
    std::this_thread::sleep_for(milliseconds(250));
    const std::optional<Picture> shot = Screenshot(display_, window);
    ASSERT_TRUE(shot);
    long least = -1;
    for (const Picture& before : idle) {
      const long d = Difference(before, *shot);
      least = least < 0 ? d : std::min(least, d);
    }
    reacted = least * 10 > static_cast<long>(shot->width) * shot->height;
  }
  EXPECT_TRUE(reacted) << "the window's picture did not change after F1";

  // Any key ends the help; Esc then leaves the program through its exit routine.
  RunOnDisplay(display_, "xdotool key --delay 50 Escape");
  std::this_thread::sleep_for(milliseconds(1000));
  RunOnDisplay(display_, "xdotool key --delay 50 Escape");
  const std::optional<int> status = ShellStatusOf(tinto_.WaitFor(milliseconds(15000)));
  ASSERT_TRUE(status) << "the program did not end after Esc";
  EXPECT_EQ(*status, 0) << TintoLog();
}

TEST_F(RealWindow, HostKeysCopyTheColourSaveFilesAndKeepTheWindowSize) {
  const std::string window = StartTinto();
  ASSERT_FALSE(window.empty()) << "no window of the program appeared; its output:\n" << TintoLog();
  const std::vector<Picture> idle = WaitForRest(window);
  ASSERT_FALSE(idle.empty()) << "the picture never came to rest";
  RunOnDisplay(display_, "xdotool windowfocus --sync " + window);
  EXPECT_EQ(Title(window),
            "TINTO — EGA 640×350 — LAT OVR — copy #RRGGBB — Ctrl+Shift+H: host keys");

  // A patch of one colour, neither black nor white, somewhere on the screen: the mouse goes to
  // its middle, and what the clipboard then gets must be the colour the window shows there.
  const Picture& screen = idle.back();
  constexpr int kHalf = 6;
  std::optional<std::pair<int, int>> patch;
  for (int y = kHalf; y + kHalf < screen.height && !patch; y += 4) {
    for (int x = kHalf; x + kHalf < screen.width && !patch; x += 4) {
      const std::string colour = screen.HexAt(x, y);
      if (colour == "#000000" || colour == "#FFFFFF") continue;
      bool even = true;
      for (int dy = -kHalf; dy <= kHalf && even; ++dy) {
        for (int dx = -kHalf; dx <= kHalf && even; ++dx) {
          even = screen.HexAt(x + dx, y + dy) == colour;
        }
      }
      if (even) patch.emplace(x, y);
    }
  }
  ASSERT_TRUE(patch) << "the screen shows no patch of colour";
  const std::string shown = screen.HexAt(patch->first, patch->second);
  RunOnDisplay(display_, "xdotool mousemove --window " + window + " " +
                             std::to_string(patch->first) + " " + std::to_string(patch->second));
  std::this_thread::sleep_for(milliseconds(300));
  ASSERT_TRUE(KeysUntilTitleHas(window, "ctrl+shift+c", "copied " + shown)) << Title(window);
  EXPECT_EQ(ClipboardOf(display_), shown);
  ASSERT_TRUE(KeysUntilTitleHas(window, "ctrl+shift+f ctrl+shift+f", "copy R,G,B 0..63"))
      << Title(window);
  ASSERT_TRUE(KeysUntilTitleHas(window, "ctrl+shift+c", "copied ")) << Title(window);
  const std::string six_bits = ClipboardOf(display_);
  int r = -1, g = -1, b = -1;
  ASSERT_EQ(std::sscanf(six_bits.c_str(), "%d,%d,%d", &r, &g, &b), 3) << six_bits;
  char widened[8];
  std::snprintf(widened, sizeof widened, "#%02X%02X%02X", r << 2 | r >> 4, g << 2 | g >> 4,
                b << 2 | b >> 4);
  EXPECT_EQ(widened, shown) << six_bits;

  // The keyboard toggles the program depends on show in the title.
  ASSERT_TRUE(KeysUntilTitleHas(window, "Scroll_Lock", "РУС OVR")) << Title(window);
  ASSERT_TRUE(KeysUntilTitleHas(window, "Insert", "РУС INS")) << Title(window);

  // The palette and the screen go into the folder the program runs in.
  ASSERT_TRUE(KeysUntilTitleHas(window, "ctrl+shift+p", "saved tinto-ega-palette.gpl"))
      << Title(window);
  EXPECT_EQ(ReadFile(dir_ + "/tinto-ega-palette.gpl").rfind("GIMP Palette\n", 0), 0u);
  EXPECT_EQ(ReadFile(dir_ + "/tinto-ega-palette.pal").rfind("JASC-PAL\r\n0100\r\n16\r\n", 0), 0u);
  ASSERT_TRUE(KeysUntilTitleHas(window, "ctrl+shift+p", "saved tinto-ega-palette-2.gpl"))
      << Title(window);
  ASSERT_TRUE(KeysUntilTitleHas(window, "ctrl+shift+s", "saved tinto-ega-screen.png"))
      << Title(window);
  EXPECT_EQ(ReadFile(dir_ + "/tinto-ega-screen-1280x960.png").substr(1, 3), "PNG");

  // The list of host keys is drawn over the picture, and gone again with the same key.
  const std::optional<Picture> before_list = Screenshot(display_, window);
  RunOnDisplay(display_, "xdotool key ctrl+shift+h");
  std::this_thread::sleep_for(milliseconds(500));
  const std::optional<Picture> with_list = Screenshot(display_, window);
  RunOnDisplay(display_, "xdotool key ctrl+shift+h");
  std::this_thread::sleep_for(milliseconds(500));
  const std::optional<Picture> after_list = Screenshot(display_, window);
  ASSERT_TRUE(before_list && with_list && after_list);
  const long area = static_cast<long>(with_list->width) * with_list->height;
  EXPECT_GT(Difference(*before_list, *with_list) * 10, area);
  EXPECT_LT(Difference(*before_list, *after_list) * 100, area);

  // A size the user keeps is the size of the next start.
  RunOnDisplay(display_, "xdotool windowsize --sync " + window + " 1000 800");
  const std::string settings = dir_ + "/config/tinto/window.conf";
  ASSERT_TRUE(KeysUntilTitleHas(window, "ctrl+shift+w", "size 1000x800 kept")) << Title(window);
  EXPECT_NE(ReadFile(settings).find("width=1000\nheight=800\n"), std::string::npos)
      << ReadFile(settings);
  tinto_.Stop();
  const std::string again = StartTinto();
  ASSERT_FALSE(again.empty()) << TintoLog();
  const std::string geometry = RunOnDisplay(display_, "xdotool getwindowgeometry " + again);
  EXPECT_NE(geometry.find("Geometry: 1000x800"), std::string::npos) << geometry;
  ASSERT_TRUE(KeysUntilTitleHas(again, "ctrl+shift+d", "forgotten")) << Title(again);
  EXPECT_NE(access(settings.c_str(), F_OK), 0);
}

// The least difference between `shot` and any of `pictures`.
long LeastDifference(const std::vector<Picture>& pictures, const Picture& shot) {
  long least = -1;
  for (const Picture& picture : pictures) {
    const long d = Difference(picture, shot);
    least = least < 0 ? d : std::min(least, d);
  }
  return least;
}

// The most two of `pictures` differ: what the blinking cursor changes by itself.
long BlinkNoise(const std::vector<Picture>& pictures) {
  long most = 0;
  for (const Picture& a : pictures) {
    for (const Picture& b : pictures) most = std::max(most, Difference(a, b));
  }
  return most;
}

TEST_F(RealWindow, ClicksAndCopiesOnTheBarsBesideThePictureDoNothing) {
  const std::string window = StartTinto();
  ASSERT_FALSE(window.empty()) << "no window of the program appeared; its output:\n" << TintoLog();
  ASSERT_FALSE(WaitForRest(window).empty()) << "the picture never came to rest";
  RunOnDisplay(display_, "xdotool windowfocus --sync " + window);
  // A wide window: the 4:3 picture is 800x600 in the middle, with bars 200 pixels wide on either
  // side. The pointer rests on the picture's middle, and its colour is copied from there.
  RunOnDisplay(display_, "xdotool windowsize --sync " + window + " 1200 600");
  RunOnDisplay(display_, "xdotool mousemove --window " + window + " 600 300");
  const std::vector<Picture> idle = WaitForRest(window);
  ASSERT_FALSE(idle.empty()) << "the picture never came to rest";
  ASSERT_EQ(idle.back().width, 1200);
  ASSERT_TRUE(KeysUntilTitleHas(window, "ctrl+shift+c", "copied ")) << Title(window);
  const std::string copied = ClipboardOf(display_);
  ASSERT_FALSE(copied.empty());

  // Left clicks all down both bars, where the picture's edge has arrows and bars to click.
  std::string clicks;
  for (int y = 5; y < 600; y += 10) {
    for (const int x : {100, 1100}) {
      clicks += " mousemove --window " + window + " " + std::to_string(x) + " " +
                std::to_string(y) + " click 1";
    }
  }
  RunOnDisplay(display_, "xdotool" + clicks);
  std::this_thread::sleep_for(milliseconds(1000));
  const std::optional<Picture> after = Screenshot(display_, window);
  ASSERT_TRUE(after);
  EXPECT_LE(LeastDifference(idle, *after), BlinkNoise(idle))
      << "a click beside the picture changed it";

  // Nothing is under the pointer on a bar: neither key nor middle button copies anything.
  ASSERT_TRUE(KeysUntilTitleHas(window, "ctrl+shift+f", "copy R,G,B 0..255")) << Title(window);
  ASSERT_TRUE(KeysUntilTitleHas(window, "ctrl+shift+c", "nothing under the pointer"))
      << Title(window);
  ASSERT_TRUE(KeysUntilTitleHas(window, "ctrl+shift+f", "copy R,G,B 0..63")) << Title(window);
  RunOnDisplay(display_, "xdotool click 2");
  for (int attempt = 0; attempt < 40; ++attempt) {
    if (Title(window).find("nothing under the pointer") != std::string::npos) break;
    std::this_thread::sleep_for(milliseconds(100));
  }
  EXPECT_NE(Title(window).find("nothing under the pointer"), std::string::npos) << Title(window);
  EXPECT_EQ(ClipboardOf(display_), copied);
  ASSERT_FALSE(tinto_.Poll()) << "the program ended:\n" << TintoLog();
}

// "WxH" of a window as the X server has it.
std::string GeometryOf(const std::string& display, const std::string& window) {
  const std::string out = RunOnDisplay(display, "xdotool getwindowgeometry " + window);
  const std::size_t at = out.find("Geometry: ");
  if (at == std::string::npos) return "";
  return FirstLine(out.substr(at + 10));
}

// Samples of `full` against the same places of `windowed`, scaled: how many of them differ.
int ScaledMismatches(const Picture& windowed, const Picture& full, int& samples) {
  int mismatched = 0;
  samples = 0;
  for (int sy = 1; sy < 40; ++sy) {
    for (int sx = 1; sx < 40; ++sx) {
      const int fx = full.width * sx / 40;
      const int fy = full.height * sy / 40;
      const int wx = windowed.width * sx / 40;
      const int wy = windowed.height * sy / 40;
      ++samples;
      if (full.HexAt(fx, fy) != windowed.HexAt(wx, wy)) ++mismatched;
    }
  }
  return mismatched;
}

// Full screen and back, with a window manager and without one: the picture covers the whole
// display as it covered the window, and what the hidden title would tell shows over it.
TEST_F(RealWindow, FullScreenCoversTheDisplayWithAndWithoutAWindowManagerAndComesBack) {
  for (const bool with_manager : {false, true}) {
    SCOPED_TRACE(with_manager ? "with openbox" : "without a window manager");
    Child manager;
    if (with_manager) {
      if (!OnPath("openbox")) {
        std::printf("openbox is not installed; full screen under a window manager is not tested\n");
        continue;
      }
      ASSERT_TRUE(manager.Start({"openbox"}, EnvironmentWith({"DISPLAY=" + display_}, {}),
                                dir_ + "/openbox.log"));
      std::this_thread::sleep_for(milliseconds(1500));
    }
    const std::string window = StartTinto();
    ASSERT_FALSE(window.empty()) << TintoLog();
    const std::vector<Picture> windowed = WaitForRest(window);
    ASSERT_FALSE(windowed.empty()) << "the picture never came to rest";
    RunOnDisplay(display_, "xdotool windowfocus --sync " + window);
    const std::string size = GeometryOf(display_, window);

    RunOnDisplay(display_, "xdotool key alt+Return");
    for (int attempt = 0; attempt < 50 && GeometryOf(display_, window) != "1600x1200"; ++attempt) {
      std::this_thread::sleep_for(milliseconds(100));
    }
    ASSERT_EQ(GeometryOf(display_, window), "1600x1200") << "the window does not cover the display";
    const std::vector<Picture> full = WaitForRest(window);
    ASSERT_FALSE(full.empty()) << "the picture never came to rest";
    ASSERT_EQ(full.back().width, 1600);
    int samples = 0;
    const int mismatched = ScaledMismatches(windowed.back(), full.back(), samples);
    EXPECT_LT(mismatched * 20, samples) << mismatched << " of " << samples << " samples differ";

    // Scroll Lock: the title says РУС, which cannot be seen; a panel over the picture says it.
    RunOnDisplay(display_, "xdotool key Scroll_Lock");
    std::this_thread::sleep_for(milliseconds(600));
    const std::optional<Picture> told = Screenshot(display_, window);
    ASSERT_TRUE(told);
    EXPECT_GT(LeastDifference(full, *told), 2000) << "nothing shows over the picture";
    std::this_thread::sleep_for(milliseconds(4000));
    const std::optional<Picture> later = Screenshot(display_, window);
    ASSERT_TRUE(later);
    EXPECT_LE(LeastDifference(full, *later), BlinkNoise(full)) << "the panel stays";

    RunOnDisplay(display_, "xdotool key alt+Return");
    for (int attempt = 0; attempt < 50 && GeometryOf(display_, window) != size; ++attempt) {
      std::this_thread::sleep_for(milliseconds(100));
    }
    EXPECT_EQ(GeometryOf(display_, window), size) << "the window did not come back";
    tinto_.Stop();
    manager.Stop();
  }
}

TEST(NoDisplay, TheProgramSaysWhyInOneLineAndExitsWithOne) {
  ASSERT_EQ(access(kTintoBinary.c_str(), X_OK), 0)
      << kTintoBinary << " is missing: build the tinto target before these tests";
  struct Case {
    std::vector<std::string> set;
    const char* says;
  };
  const Case cases[] = {
      {{}, "tinto: cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
      // A display that nobody serves is named.
      {{"DISPLAY=:9876"}, "tinto: cannot open a window: the display :9876 could not be opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    char log_template[] = "/tmp/tinto_no_display_XXXXXX";
    const int log_fd = mkstemp(log_template);
    ASSERT_GE(log_fd, 0);
    close(log_fd);
    Child tinto;
    ASSERT_TRUE(tinto.Start(
        {kTintoBinary}, EnvironmentWith(c.set, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}),
        log_template));
    const std::optional<int> status = ShellStatusOf(tinto.WaitFor(milliseconds(10000)));
    const std::string output = ReadFile(log_template);
    unlink(log_template);
    ASSERT_TRUE(status) << "the program kept running without a display";
    EXPECT_EQ(*status, 1);
    EXPECT_EQ(output.rfind(c.says, 0), 0u) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
  }
}

// The real binary's command line, with no display at all: what it answers must not need a window.
TEST(RealCommandLine, HelpAndVersionAnswerWithoutAWindowAndAnythingElseIsRefused) {
  ASSERT_EQ(access(kTintoBinary.c_str(), X_OK), 0)
      << kTintoBinary << " is missing: build the tinto target before these tests";
  struct Case {
    const char* argument;
    int status;
    const char* output_starts;
  };
  const Case cases[] = {
      {"--help", 0, "usage: tinto [--help | --version]\n"},
      {"--version", 0, "tinto "},
      {"--bogus", 2, "tinto: unexpected argument '--bogus'; usage: tinto [--help | --version]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    char log_template[] = "/tmp/tinto_command_line_XXXXXX";
    const int log_fd = mkstemp(log_template);
    ASSERT_GE(log_fd, 0);
    close(log_fd);
    Child tinto;
    ASSERT_TRUE(tinto.Start({kTintoBinary, c.argument},
                            EnvironmentWith({}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}),
                            log_template));
    const std::optional<int> status = ShellStatusOf(tinto.WaitFor(milliseconds(10000)));
    const std::string output = ReadFile(log_template);
    unlink(log_template);
    ASSERT_TRUE(status) << "the program kept running";
    EXPECT_EQ(*status, c.status) << output;
    EXPECT_EQ(output.rfind(c.output_starts, 0), 0u) << output;
    if (c.status == 2) {
      EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    }
  }
}

}  // namespace
