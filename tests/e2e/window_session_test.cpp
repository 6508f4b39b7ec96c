// One whole session of the real program in a real window, checked against the replay tool.
//
// The same list of steps is played twice: as a replay script through tinto-replay, which writes
// the program's own pictures, and as real key presses and mouse clicks (xdotool) to the tinto
// binary on a private X server, whose window is resized to a shape that needs letterboxing and
// photographed at the same points. The window's pictures are scaled and letterboxed, so they are
// compared by sampling: every sampled screen pixel is looked up in the window through the
// picture area, and only the places where the program's mouse pointer or a blinking cursor may
// stand are left out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/hosts/headless/headless_host.h"
#include "tests/e2e/x_display.h"

namespace e2e {
namespace {

// A rectangle of screen pixels, corners included.
struct Box {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// The places where the program's mouse pointer may be drawn over the picture when its hot spot
// is at (x, y): the pointer image is 16 by 16 with its hot spot somewhere inside.
Box PointerAt(int x, int y) {
  return Box{x - 17, y - 17, x + 17, y + 17};
}
// The blinking bar of the 256-colour screen's cursor at (x, y).
Box CursorBarAt(int x, int y) {
  return Box{x - 6, y - 2, x + 6, y + 2};
}
// The blinking text cursor of a 16-colour screen in text cell (row, column), counted from 1.
Box TextCursorAt(int row, int column) {
  return Box{8 * (column - 1) - 1, 14 * (row - 1) - 1, 8 * column, 14 * row};
}

enum class Screen { kEga, kVga, k256 };

struct ScreenSize {
  int width;
  int height;
};

ScreenSize SizeOf(Screen screen) {
  switch (screen) {
    case Screen::kEga:
      return {640, 350};
    case Screen::kVga:
      return {640, 480};
    case Screen::k256:
      return {320, 200};
  }
  return {0, 0};
}

Screen ScreenNamed(const std::string& name) {
  if (name == "vga") return Screen::kVga;
  if (name == "256") return Screen::k256;
  return Screen::kEga;
}

struct Step {
  enum class Kind { kKey, kType, kClick, kShot };
  Kind kind = Kind::kKey;
  std::string text;  // key name as the replay tool writes it, typed text, button, or shot name
  Screen screen = Screen::kEga;  // of a click or a shot
  int x = 0, y = 0;              // of a click, in screen pixels
  std::vector<Box> unsettled;    // of a shot: where pointer and cursors may differ
};

Step Key(const std::string& name) {
  return Step{Step::Kind::kKey, name};
}
Step Type(const std::string& text) {
  return Step{Step::Kind::kType, text};
}
Step Click(Screen screen, const std::string& button, int x, int y) {
  return Step{Step::Kind::kClick, button, screen, x, y, {}};
}
Step Shot(const std::string& name, Screen screen, std::vector<Box> unsettled) {
  return Step{Step::Kind::kShot, name, screen, 0, 0, std::move(unsettled)};
}

// A tour of the program, shared with the web page's test: the EGA screen with keys and the
// mouse, the VGA screen with its levels, the editing mode with a typed colour number, the
// 256-colour screen with offsets, a remembered colour stored by keys and another by the mouse,
// and the help over it. The steps are kept in tests/e2e/session.steps, whose top describes them.
std::vector<Step> Session(std::string& error) {
  const std::string path = TINTO_SOURCE_DIR "/tests/e2e/session.steps";
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot read it";
    return {};
  }
  std::vector<Step> steps;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == '#') continue;
    bool sound = true;
    if (word == "key" || word == "type") {
      std::string text;
      sound = static_cast<bool>(words >> text);
      steps.push_back(word == "key" ? Key(text) : Type(text));
    } else if (word == "click") {
      std::string screen, button;
      int x = 0, y = 0;
      sound = static_cast<bool>(words >> screen >> button >> x >> y);
      steps.push_back(Click(ScreenNamed(screen), button, x, y));
    } else if (word == "shot") {
      std::string name, screen, kind;
      sound = static_cast<bool>(words >> name >> screen);
      std::vector<Box> boxes;
      for (int a = 0, b = 0; sound && words >> kind >> a >> b;) {
        if (kind == "pointer") {
          boxes.push_back(PointerAt(a, b));
        } else if (kind == "cursorbar") {
          boxes.push_back(CursorBarAt(a, b));
        } else if (kind == "textcursor") {
          boxes.push_back(TextCursorAt(a, b));
        } else {
          sound = false;
        }
      }
      steps.push_back(Shot(name, ScreenNamed(screen), std::move(boxes)));
    } else {
      sound = false;
    }
    if (!sound) {
      error = path + ":" + std::to_string(number) + ": not a step: " + line;
      return {};
    }
  }
  return steps;
}

std::string ReplayScript(const std::vector<Step>& steps) {
  std::ostringstream script;
  for (const Step& step : steps) {
    switch (step.kind) {
      case Step::Kind::kKey:
        script << "key " << step.text << '\n';
        break;
      case Step::Kind::kType:
        script << "type " << step.text << '\n';
        break;
      case Step::Kind::kClick:
        script << "click " << step.text << ' ' << step.x << ' ' << step.y << '\n';
        break;
      case Step::Kind::kShot:
        script << "shot " << step.text << ".png\n";
        break;
    }
  }
  return script.str();
}

// The X key name of a key as the replay tool names it ("Ctrl+Left" -> "ctrl+Left").
std::string XKeyName(const std::string& name) {
  static const std::vector<std::pair<std::string, std::string>> kNames = {
      {"Esc", "Escape"}, {"Enter", "Return"}, {"Space", "space"}, {"Ins", "Insert"},
      {"Del", "Delete"}, {"PgUp", "Prior"},   {"PgDn", "Next"},   {"Backspace", "BackSpace"},
  };
  std::string x_name;
  std::string rest = name;
  for (std::size_t plus; (plus = rest.find('+')) != std::string::npos;) {
    std::string modifier = rest.substr(0, plus);
    for (char& c : modifier) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    x_name += modifier + "+";
    rest = rest.substr(plus + 1);
  }
  for (const auto& [ours, x] : kNames) {
    if (rest == ours) return x_name + x;
  }
  if (rest.size() == 1) {
    rest[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[0])));
  }
  return x_name + rest;
}

// Where the picture lies in the window: the bounding box of everything that is not black, on a
// screen whose edges are light.
struct Area {
  int x = 0, y = 0, width = 0, height = 0;
};

Area LitArea(const Picture& shot) {
  int x1 = shot.width, y1 = shot.height, x2 = -1, y2 = -1;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const uint8_t* p = shot.At(x, y);
      if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
      x1 = std::min(x1, x);
      y1 = std::min(y1, y);
      x2 = std::max(x2, x);
      y2 = std::max(y2, y);
    }
  }
  if (x2 < 0) return Area{};
  return Area{x1, y1, x2 - x1 + 1, y2 - y1 + 1};
}

struct Comparison {
  long sampled = 0;
  long mismatched = 0;
  std::string examples;
};

bool SameColour(const uint8_t* a, const uint8_t* b) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(a[i] - b[i]) > 8) return false;
  }
  return true;
}

// Samples every other screen pixel of the program's own picture whose neighbours all have its
// colour (so that the scaler's rounding at colour edges does not matter) and looks it up in the
// window picture through the picture area.
Comparison Compare(const Picture& reference, const Picture& window_shot, const Area& area,
                   const std::vector<Box>& unsettled) {
  Comparison result;
  for (int y = 1; y + 1 < reference.height; y += 2) {
    for (int x = 1; x + 1 < reference.width; x += 2) {
      bool skip = false;
      for (const Box& box : unsettled) skip = skip || box.Contains(x, y);
      const uint8_t* want = reference.At(x, y);
      for (int dy = -1; dy <= 1 && !skip; ++dy) {
        for (int dx = -1; dx <= 1 && !skip; ++dx) {
          skip = std::memcmp(reference.At(x + dx, y + dy), want, 3) != 0;
        }
      }
      if (skip) continue;
      const int wx = area.x + static_cast<int>((x + 0.5) * area.width / reference.width);
      const int wy = area.y + static_cast<int>((y + 0.5) * area.height / reference.height);
      ++result.sampled;
      const uint8_t* got = window_shot.At(wx, wy);
      if (SameColour(got, want)) continue;
      if (++result.mismatched <= 5) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "  screen (%d, %d): program %d,%d,%d, window (%d, %d) %d,%d,%d\n", x, y,
                      want[0], want[1], want[2], wx, wy, got[0], got[1], got[2]);
        result.examples += line;
      }
    }
  }
  return result;
}

// Every pixel outside the picture area is black.
long LitPixelsOutside(const Picture& shot, const Area& area) {
  long lit = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const bool inside =
          x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
      const uint8_t* p = shot.At(x, y);
      if (!inside && (p[0] | p[1] | p[2]) != 0) ++lit;
    }
  }
  return lit;
}

void WritePpm(const Picture& picture, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << picture.width << ' ' << picture.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(picture.rgb.data()),
            static_cast<std::streamsize>(picture.rgb.size()));
}

class WindowSession : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTool({"Xvfb", "xdotool", "import", "timeout"});
        !missing.empty()) {
      GTEST_SKIP() << missing << " is not installed; the real window is not tested";
    }
    ASSERT_EQ(access(kTintoBinary.c_str(), X_OK), 0) << kTintoBinary << " is missing";
    ASSERT_EQ(access(kReplayBinary.c_str(), X_OK), 0) << kReplayBinary << " is missing";
    ASSERT_FALSE(dir_.path().empty());
    std::string reason;
    if (!display_.Start(dir_.path(), 1280, 1024, reason)) GTEST_SKIP() << reason;
  }

  std::string X(const std::string& command) { return RunOnDisplay(display_.name(), command); }

  ScratchDir dir_;
  PrivateDisplay display_;
  Child tinto_;
};

TEST_F(WindowSession, TheWindowShowsWhatTheReplayToolDrawsThroughAWholeSession) {
  std::string session_error;
  const std::vector<Step> steps = Session(session_error);
  ASSERT_FALSE(steps.empty()) << session_error;

  // The program's own pictures of the session.
  {
    std::ofstream script(dir_.path() + "/session.replay");
    script << ReplayScript(steps);
  }
  const std::string replay =
      "cd '" + dir_.path() + "' && '" + kReplayBinary + "' session.replay > replay.log 2>&1";
  ASSERT_EQ(std::system(replay.c_str()), 0) << ReadFile(dir_.path() + "/replay.log");

  // Out of the way until the first click, so that the window does not open under it.
  X("xdotool mousemove 0 0");
  const std::string window = StartTinto(tinto_, display_.name(), dir_.path() + "/tinto.log");
  ASSERT_FALSE(window.empty()) << "no window appeared: " << ReadFile(dir_.path() + "/tinto.log");
  // A 16:9 window, so that the 4:3 picture stands between two black bars.
  X("xdotool windowsize --sync " + window + " 960 540");
  X("xdotool windowfocus --sync " + window);

  const std::string failures = TINTO_BINARY_DIR "/e2e_failures";
  std::optional<Area> area;
  bool first_shot = true;
  for (const Step& step : steps) {
    ASSERT_TRUE(tinto_.running()) << "the program ended early: "
                                  << ReadFile(dir_.path() + "/tinto.log");
    const ScreenSize size = SizeOf(step.screen);
    switch (step.kind) {
      case Step::Kind::kKey:
        X("xdotool key " + XKeyName(step.text));
        std::this_thread::sleep_for(milliseconds(150));
        break;
      case Step::Kind::kType:
        X("xdotool type --delay 150 " + step.text);
        std::this_thread::sleep_for(milliseconds(150));
        break;
      case Step::Kind::kClick: {
        ASSERT_TRUE(area) << "a click before the picture area is known";
        const int wx = area->x + static_cast<int>((step.x + 0.5) * area->width / size.width);
        const int wy = area->y + static_cast<int>((step.y + 0.5) * area->height / size.height);
        const std::string button = step.text == "left" ? "1" : "3";
        X("xdotool mousemove --window " + window + " " + std::to_string(wx) + " " +
          std::to_string(wy) + " sleep 0.3 mousedown " + button + " sleep 0.3 mouseup " + button);
        std::this_thread::sleep_for(milliseconds(300));
        break;
      }
      case Step::Kind::kShot: {
        // The start-up screen pauses for a second at a time, so the first picture must stay
        // still for longer than that before it counts as the first editor screen.
        const std::optional<Picture> shot =
            SettledPicture(display_.name(), window, milliseconds(first_shot ? 2500 : 800),
                           milliseconds(first_shot ? 40000 : 15000), 400);
        ASSERT_TRUE(shot) << step.text << ": the picture did not come to rest";
        if (first_shot) {
          // The EGA screen is white at every edge, so its lit area is the picture area; it must
          // be the largest 4:3 rectangle, centred.
          area = LitArea(*shot);
          const double scale = std::min(shot->width / 4.0, shot->height / 3.0);
          EXPECT_NEAR(area->width, 4 * scale, 2);
          EXPECT_NEAR(area->height, 3 * scale, 2);
          EXPECT_NEAR(area->x, (shot->width - area->width) / 2.0, 2);
          EXPECT_NEAR(area->y, (shot->height - area->height) / 2.0, 2);
          ASSERT_GT(shot->width - area->width, 100) << "the window has no letterbox bars";
          first_shot = false;
        }
        Picture reference;
        std::string error;
        ASSERT_TRUE(platform::ReadPngRgb8(dir_.path() + "/" + step.text + ".png", reference.width,
                                          reference.height, reference.rgb, error))
            << error;
        ASSERT_EQ(reference.width, size.width) << step.text;
        ASSERT_EQ(reference.height, size.height) << step.text;
        const Comparison comparison = Compare(reference, *shot, *area, step.unsettled);
        EXPECT_GT(comparison.sampled, reference.width * reference.height / 16) << step.text;
        EXPECT_EQ(comparison.mismatched, 0)
            << step.text << ": " << comparison.mismatched << " of " << comparison.sampled
            << " sampled pixels differ, for example\n"
            << comparison.examples << "pictures kept in " << failures;
        EXPECT_EQ(LitPixelsOutside(*shot, *area), 0) << step.text << ": the bars are not black";
        if (comparison.mismatched > 0) {
          std::system(("mkdir -p '" + failures + "'").c_str());
          WritePpm(*shot, failures + "/" + step.text + "_window.ppm");
          WritePpm(reference, failures + "/" + step.text + "_program.ppm");
        }
        break;
      }
    }
  }
  const std::optional<ExitInfo> end = tinto_.WaitFor(milliseconds(15000));
  ASSERT_TRUE(end) << "the program did not end after Esc";
  EXPECT_FALSE(end->signalled) << end->Describe();
  EXPECT_EQ(end->code, 0) << ReadFile(dir_.path() + "/tinto.log");
}

}  // namespace
}  // namespace e2e
