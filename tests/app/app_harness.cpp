/*
 * Drives the program under test on a simulated PC and checks what it shows. AppRun turns key
 * strings, mouse moves and clicks into machine input, and queues checks as observe events on the
 * host queue so each runs at its place among that input; its destructor fails the test if any
 * queued check never ran. The free functions read pixels and palette entries from the display
 * adapter, using text cells 8 pixels wide and 14 tall. ShowsText and ShowsStrokes redraw the
 * expected content over the screen and report any pixel that changed. Snapshots capture a whole
 * screen for before-and-after comparison.
 */
#include "tests/app/app_harness.h"

#include <map>
#include <sstream>
#include <utility>

#include "anvo/print_text.h"
#include "grap/draw_vector_text.h"
#include "platform/machine/display.h"
#include "platform/machine/machine.h"
#include "platform/runtime/basic.h"
#include "platform/runtime/cp866.h"
#include "platform/runtime/traps.h"
#include "tinto/program.h"

namespace app_test {

using platform::PcKey;

std::string Cp(const std::string& utf8) {
  return platform::Cp866FromUtf8(utf8);
}

AppRun::AppRun() = default;

AppRun::~AppRun() {
  // A count mismatch means the program ended before reaching some checks, which would otherwise
  // pass silently.
  if (checks_run_ != checks_queued_) {
    ADD_FAILURE() << checks_queued_ - checks_run_ << " of " << checks_queued_
                  << " queued checks never ran";
  }
}

void AppRun::Key(PcKey key, platform::KeyMods mods) {
  machine.Key(key, mods);
}

// Plain characters are typed as they stand, while "<Name>" presses a named key. Ctrl+ and Alt+
// prefixes may be stacked in any order, so "<Alt+Ctrl+Del>" presses Delete with both modifiers. A
// '<' always opens a name and cannot be typed as a character.
void AppRun::Keys(const std::string& keys) {
  static const std::map<std::string, PcKey> kNamed = {
      {"Esc", PcKey::kEsc},       {"Enter", PcKey::kEnter}, {"Space", PcKey::kSpace},
      {"F1", PcKey::kF1},         {"F6", PcKey::kF6},       {"Up", PcKey::kUp},
      {"Down", PcKey::kDown},     {"Left", PcKey::kLeft},   {"Right", PcKey::kRight},
      {"Home", PcKey::kHome},     {"End", PcKey::kEnd},     {"PgUp", PcKey::kPageUp},
      {"PgDn", PcKey::kPageDown}, {"Del", PcKey::kDelete},  {"Ins", PcKey::kInsert},
      {"BS", PcKey::kBackspace},  {"E", PcKey::kE},         {"V", PcKey::kV},
      {"H", PcKey::kH},
  };
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] != '<') {
      machine.Type(std::string(1, keys[i]));
      continue;
    }
    const std::size_t end = keys.find('>', i);
    // ASSERT_NE returns from this void function on failure, so the rest of the string is not sent.
    ASSERT_NE(end, std::string::npos) << keys;
    std::string name = keys.substr(i + 1, end - i - 1);
    platform::KeyMods mods;
    for (;;) {
      if (name.rfind("Ctrl+", 0) == 0) {
        mods.ctrl = true;
        name.erase(0, 5);
      } else if (name.rfind("Alt+", 0) == 0) {
        mods.alt = true;
        name.erase(0, 4);
      } else {
        break;
      }
    }
    const auto named = kNamed.find(name);
    ASSERT_NE(named, kNamed.end()) << "unknown key " << name;
    machine.Key(named->second, mods);
    // Setting i to the closing '>' lets the loop's increment resume just after the name.
    i = end;
  }
}

void AppRun::MoveTo(double x, double y) {
  machine.MoveMouse(x, y);
}

void AppRun::Click(double x, double y, platform::MouseButton button) {
  machine.MoveMouse(x, y);
  machine.Button(button, platform::ButtonState::kDown);
  machine.Button(button, platform::ButtonState::kUp);
}

void AppRun::ClickBoth(double x, double y) {
  machine.MoveMouse(x, y);
  // These events are put on the host queue directly, built with the third field set, instead of
  // going through machine.Button as Click does.
  machine.host.Enqueue(
      platform::MouseButtonEvent{platform::MouseButton::kLeft, platform::ButtonState::kDown, true});
  machine.host.Enqueue(
      platform::MouseButtonEvent{platform::MouseButton::kLeft, platform::ButtonState::kUp, true});
}

void AppRun::ClickCell(int row, int column, platform::MouseButton button) {
  // The click lands at the centre of a 1-based cell: row 1, column 1 gives (4, 7), and row 2,
  // column 3 gives (20, 21).
  Click(8 * (column - 1) + 4, 14 * (row - 1) + 7, button);
}

void AppRun::Check(std::function<void()> check) {
  ++checks_queued_;
  // The check itself is deferred, and the counter is raised only when the host dequeues the event,
  // so the destructor can tell which checks ran.
  machine.host.Enqueue(platform::ObserveEvent{[this, check = std::move(check)] {
    ++checks_run_;
    check();
  }});
}

int AppRun::Run() {
  return platform::RunProgram(tinto::Program);
}

int PixelAt(int x, int y) {
  return platform::Pc().adapter().Pixel(x, y);
}

int32_t PaletteAt(int attribute) {
  return platform::Pc().adapter().PaletteEntry(attribute);
}

::testing::AssertionResult AllPixels(int x1, int y1, int x2, int y2, int attribute) {
  // The corners are inclusive, and the first differing pixel in row order is the one reported.
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (PixelAt(x, y) != attribute) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << PixelAt(x, y) << ", not " << attribute;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SolidCells(int row, int column, int count, int attribute) {
  // Rows and columns are 1-based and the rectangle spans whole cells. For example, row 2, column
  // 3, count 2 covers x 16..31 and y 14..27.
  const int x = 8 * (column - 1);
  const int y = 14 * (row - 1);
  return AllPixels(x, y, x + 8 * count - 1, y + 13, attribute);
}

namespace {

// Draws the expected content over a rectangle and reports whether any pixel changed; the
// picture and the graphics cursor are put back afterwards, so the program never notices.
::testing::AssertionResult UnchangedByRedraw(int x1, int y1, int x2, int y2,
                                             const std::function<int16_t()>& redraw,
                                             const std::string& what) {
  platform::DisplayAdapter& adapter = platform::Pc().adapter();
  // The program's graphics cursor is saved so the redraw leaves no trace the program could notice.
  const auto cursor = adapter.graphics_cursor_fixed();
  const int width = adapter.mode().width;
  const int height = adapter.mode().height;
  // The whole screen is copied, not just the rectangle, because the redraw may touch pixels
  // outside it and all of them are put back.
  std::vector<uint8_t> before;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) before.push_back(adapter.Pixel(x, y));
  }
  const int16_t status = redraw();
  std::ostringstream difference;
  // The outer condition stops the scan at the first difference. The pixel the program drew is
  // reported as "is", and the redrawn pixel as "expected".
  for (int y = y1; y <= y2 && difference.str().empty(); ++y) {
    for (int x = x1; x <= x2; ++x) {
      const uint8_t was = before[static_cast<std::size_t>(y * width + x)];
      if (adapter.Pixel(x, y) != was) {
        difference << "pixel (" << x << ", " << y << ") is " << int{was} << ", expected "
                   << int{adapter.Pixel(x, y)};
        break;
      }
    }
  }
  // The screen is restored before the status is judged, so a refused redraw still leaves the
  // program's picture intact.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      adapter.SetPixel(x, y, before[static_cast<std::size_t>(y * width + x)]);
    }
  }
  adapter.SetGraphicsCursorFixed(cursor.x, cursor.y);
  // -1 is the status the drawing routines give on success. Anything else means nothing meaningful
  // was compared.
  if (status != -1) {
    return ::testing::AssertionFailure() << "drawing " << what << " was refused, status " << status;
  }
  if (!difference.str().empty()) {
    return ::testing::AssertionFailure() << what << ": " << difference.str();
  }
  return ::testing::AssertionSuccess();
}

std::string Describe(const std::string& text) {
  return "\"" + platform::Utf8FromCp866(text) + "\"";
}

}  // namespace

::testing::AssertionResult ShowsText(int row, int column, const std::string& text, int foreground,
                                     int background) {
  const int x = 8 * (column - 1);
  const int y = 14 * (row - 1);
  // The width comes from the string's byte count, one cell per CP866 character.
  const int x2 = x + 8 * static_cast<int>(text.size()) - 1;
  return UnchangedByRedraw(
      x, y, x2, y + 13,
      [&] {
        const int16_t r = static_cast<int16_t>(row);
        const int16_t c = static_cast<int16_t>(column);
        const int16_t fg = static_cast<int16_t>(foreground);
        const int16_t bg = static_cast<int16_t>(background);
        const int16_t page = -1;
        int16_t status = 0;
        anvo::PrintText(text, r, c, fg, bg, page, status);
        return status;
      },
      Describe(text) + " at row " + std::to_string(row) + ", column " + std::to_string(column));
}

::testing::AssertionResult ShowsStrokes(const std::vector<StrokeLine>& lines, int x1, int y1,
                                        int x2, int y2) {
  std::string what;
  for (const StrokeLine& line : lines) {
    what += Describe(line.text) + " at (" + std::to_string(static_cast<int>(line.x)) + ", " +
            std::to_string(static_cast<int>(line.y)) + ") ";
  }
  return UnchangedByRedraw(
      x1, y1, x2, y2,
      [&] {
        // The box is filled with colour 15 before the lines are drawn in colour 0.
        platform::DrawLine(x1, y1, x2, y2, 15, platform::LineKind::kFilledBox);
        int16_t status = -1;
        for (const StrokeLine& line : lines) {
          const int16_t colour = 0;
          const int16_t background = -15;
          const float scale = 1;
          const float angle = 0;
          int16_t line_status = 0;
          grap::DrawVectorText("", line.text, line.x, line.y, colour, background, scale, angle,
                               line_status);
          // A failing line's status replaces the -1 start value, and the last failure is the one
          // reported.
          if (line_status != -1) status = line_status;
        }
        return status;
      },
      what);
}

Snapshot TakeSnapshot() {
  platform::DisplayAdapter& adapter = platform::Pc().adapter();
  Snapshot snapshot;
  snapshot.width = adapter.mode().width;
  snapshot.height = adapter.mode().height;
  // Pixels are captured only in graphics modes. The palette entries are taken in both modes.
  if (adapter.graphics()) {
    for (int y = 0; y < snapshot.height; ++y) {
      for (int x = 0; x < snapshot.width; ++x) snapshot.pixels.push_back(adapter.Pixel(x, y));
    }
  }
  for (int a = 0; a < adapter.mode().colours; ++a)
    snapshot.palette.push_back(adapter.PaletteEntry(a));
  return snapshot;
}

::testing::AssertionResult SameSnapshot(const Snapshot& before, const Snapshot& after,
                                        const std::vector<int>& skip) {
  if (before.width != after.width || before.height != after.height) {
    return ::testing::AssertionFailure() << "the screen changed size";
  }
  if (before.palette != after.palette) return ::testing::AssertionFailure() << "palette differs";
  for (int y = 0; y < before.height; ++y) {
    for (int x = 0; x < before.width; ++x) {
      // The skip list is an inclusive x1, y1, x2, y2 rectangle, used only when it holds exactly
      // four values.
      if (skip.size() == 4 && x >= skip[0] && y >= skip[1] && x <= skip[2] && y <= skip[3]) {
        continue;
      }
      const std::size_t i = static_cast<std::size_t>(y * before.width + x);
      if (before.pixels[i] != after.pixels[i]) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") was " << int{before.pixels[i]} << ", is "
               << int{after.pixels[i]};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace app_test
