// Runs the whole palette editor on the headless machine for a test: input is queued as key
// sequences and mouse clicks, and checks run at the moments the program waits for the next
// input, looking at the adapter's pixels and palette.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/machine/keyboard.h"
#include "platform/machine/mouse_driver.h"
#include "tests/support/test_machine.h"

namespace app_test {

// Code page 866 text from UTF-8.
std::string Cp(const std::string& utf8);

class AppRun {
 public:
  AppRun();
  // A check that never ran is a failure of the test: the program ended, or stopped waiting for
  // input, before it reached the moment the check was queued for.
  ~AppRun();
  AppRun(const AppRun&) = delete;
  AppRun& operator=(const AppRun&) = delete;

  testing_support::TestMachine machine;

  // Keys written as typed characters, with <Name> for the others: <Esc> <Enter> <Space> <F1>
  // <F6> <Up> <Down> <Left> <Right> <Home> <End> <PgUp> <PgDn> <Del> <Ins> <BS>, and with
  // prefixes <Ctrl+Left> <Alt+E> and so on.
  void Keys(const std::string& keys);
  void Key(platform::PcKey key, platform::KeyMods mods = {});

  // Mouse actions at a screen pixel of the current screen.
  void MoveTo(double x, double y);
  void Click(double x, double y, platform::MouseButton button = platform::MouseButton::kLeft);
  void ClickBoth(double x, double y);
  // A click in the middle of a text cell of a 16-colour screen (rows and columns from 1).
  void ClickCell(int row, int column, platform::MouseButton button = platform::MouseButton::kLeft);

  // Runs `check` when the program next waits for input, after everything queued before it.
  void Check(std::function<void()> check);

  // Runs the program until the queued input is used up (then the window is closed) or the
  // program ends by itself; returns the program's exit status.
  int Run();
  // Whether the program ended before it took all the queued input.
  bool EndedEarly() const { return machine.host.pending_events() > 0; }

 private:
  int checks_queued_ = 0;
  int checks_run_ = 0;
};

// --- reading the screen (valid inside a check)

int PixelAt(int x, int y);
int32_t PaletteAt(int attribute);
// Every pixel of the rectangle has the attribute.
::testing::AssertionResult AllPixels(int x1, int y1, int x2, int y2, int attribute);
// Every pixel of the 8x14 text cells from (row, column) on has the attribute.
::testing::AssertionResult SolidCells(int row, int column, int count, int attribute);
// The cells from (row, column) show `text` (code page 866) as the bitmap printer draws it.
::testing::AssertionResult ShowsText(int row, int column, const std::string& text,
                                     int foreground = 0, int background = 15);
// The rectangle (x1, y1)-(x2, y2) shows exactly these lines as the stroke renderer draws them in
// black on white, each at its (x, y).
struct StrokeLine {
  std::string text;  // code page 866
  float x = 0;
  float y = 0;
};
::testing::AssertionResult ShowsStrokes(const std::vector<StrokeLine>& lines, int x1, int y1,
                                        int x2, int y2);

// The whole picture and palette, to compare a screen before and after something.
struct Snapshot {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  std::vector<int32_t> palette;
};
Snapshot TakeSnapshot();
// Compares two snapshots, leaving out the pixels of `skip` (x1, y1, x2, y2) when given.
::testing::AssertionResult SameSnapshot(const Snapshot& before, const Snapshot& after,
                                        const std::vector<int>& skip = {});

}  // namespace app_test
