// WaitInput and ShortWait on the virtual PC: the flag word, the blinking graphics bar in both
// units, the text-mode cursor, mouse reporting with and without a driver, and the refusals.
#include "kurs/wait_input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mous/mouse.h"
#include "platform/machine/display.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/runtime/memory.h"
#include "tests/support/test_machine.h"

namespace {

using platform::ButtonState;
using platform::MouseButton;
using platform::PcKey;
using testing_support::TestMachine;

const std::string kRefusal(3, '\xFF');
constexpr int kBackground = 3;

// A fresh machine in a given screen mode, its mouse driver reset for that screen and (unless
// asked otherwise) known to the input library as present.
class WaitFixture : public ::testing::Test {
 protected:
  void TearDown() override { mous::MousePresent = 0; }

  void Start(int mode, bool with_mouse = true) {
    platform::SetScreenMode(mode);
    if (platform::Pc().adapter().graphics()) {
      const auto& info = platform::Pc().adapter().mode();
      platform::DrawLine(0, 0, info.width - 1, info.height - 1, kBackground,
                         platform::LineKind::kFilledBox);
    }
    platform::Registers regs;
    platform::Registers out;
    regs.ax = 0;
    platform::CallInterrupt(0x33, regs, out);
    mous::MousePresent = with_mouse ? out.ax : 0;
  }

  // Runs WaitInput with the given position, size and flags; mouse values in and out.
  std::string Wait(int16_t& row, int16_t& column, int16_t size, int16_t flags, int16_t page = -1,
                   int16_t colour = 21) {
    std::string key;
    kurs::WaitInput(row, column, size, flags, buttons, mouse_row, mouse_column, colour, page, key);
    return key;
  }

  static bool RectangleIs(int x1, int y1, int x2, int y2, int colour) {
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (platform::ReadPixel(x, y) != colour) return false;
      }
    }
    return true;
  }

  TestMachine machine;
  int16_t buttons = 0;
  int16_t mouse_row = 0;
  int16_t mouse_column = 0;
};

TEST_F(WaitFixture, NoConditionReturnsAfterOnePoll) {
  Start(9);
  machine.Type("a");
  int16_t row = 2;
  int16_t column = 2;
  EXPECT_EQ(Wait(row, column, 2, 0x200), "");
  EXPECT_EQ(machine.host.elapsed_ms(), 0);
  EXPECT_EQ(machine.host.pending_events(), 1u) << "no input was taken";
}

TEST_F(WaitFixture, ButtonUpConditionReturnsAtOnceWhenTheButtonIsUp) {
  Start(9);
  int16_t row = 2;
  int16_t column = 2;
  EXPECT_EQ(Wait(row, column, 5, 0x010), "");
  EXPECT_EQ(machine.host.elapsed_ms(), 0);
  EXPECT_EQ(buttons, 0);
  EXPECT_TRUE(RectangleIs(0, 0, 639, 349, kBackground));
}

TEST_F(WaitFixture, ButtonUpConditionHoldsWhileTheButtonIsDown) {
  Start(9);
  platform::Pc().mouse().HostButton(MouseButton::kLeft, ButtonState::kDown);
  machine.host.Enqueue(platform::WaitEvent{0.5});
  machine.Button(MouseButton::kLeft, ButtonState::kUp);
  buttons = 1;
  int16_t row = 1;
  int16_t column = 1;
  EXPECT_EQ(Wait(row, column, 0, 0x010), "");
  EXPECT_EQ(buttons, 0);
  EXPECT_GE(machine.host.elapsed_ms(), 500);
  EXPECT_LE(machine.host.elapsed_ms(), 700);
}

TEST_F(WaitFixture, QuickClickBetweenPollsIsReported) {
  Start(9);
  int16_t row = 1;
  int16_t column = 1;
  // The press and the release both came before the first poll, which still sees the press.
  platform::Pc().mouse().HostButton(MouseButton::kLeft, ButtonState::kDown);
  platform::Pc().mouse().HostButton(MouseButton::kLeft, ButtonState::kUp);
  EXPECT_EQ(Wait(row, column, 0, 0x20F), "");
  EXPECT_EQ(buttons, 1);
}

TEST_F(WaitFixture, KeysComeAsOneOrTwoCharacters) {
  Start(9);
  machine.Key(PcKey::kLeft);
  machine.Type("z");
  int16_t row = 1;
  int16_t column = 1;
  EXPECT_EQ(Wait(row, column, 2, 0x003), std::string("\0K", 2));
  EXPECT_EQ(Wait(row, column, 2, 0x003), "z");
}

TEST_F(WaitFixture, KeyConditionsChooseWhichKeysEndTheWait) {
  Start(9);
  machine.Type("x");
  machine.Key(PcKey::kRight);
  int16_t row = 1;
  int16_t column = 1;
  // The plain key is polled and refused; the wait goes on to the extended key.
  EXPECT_EQ(Wait(row, column, 2, 0x002), std::string("\0M", 2));
}

TEST_F(WaitFixture, ScrollLockAndFoldingApplyToTheReturnedKey) {
  Start(9);
  platform::Pc().keyboard().SetToggle(platform::Toggle::kScrollLock, platform::ToggleState::kOn);
  machine.Type("q");
  int16_t row = 1;
  int16_t column = 1;
  EXPECT_EQ(Wait(row, column, 2, 0x401), std::string(1, static_cast<char>(169)));

  platform::Pc().keyboard().SetToggle(platform::Toggle::kScrollLock, platform::ToggleState::kOff);
  machine.Type("q");
  EXPECT_EQ(Wait(row, column, 2, 0x401), "Q");
}

struct BarCase {
  const char* name;
  int16_t row;
  int16_t column;
  int16_t size;
  int16_t flags;
  int x1, y1, x2, y2;
};

// The bar is drawn before the first poll, blinks while the wait goes on, and the picture is as
// before once the wait ends.
TEST_F(WaitFixture, GraphicsBarGeometryInBothUnits) {
  const std::vector<BarCase> cases = {
      {"cells", 2, 11, 2, 0x201, 80, 26, 87, 27},
      {"cells, full height", 2, 2, 14, 0x201, 8, 14, 15, 27},
      {"pixels", 99, 94, 1, 0x001, 96, 100, 103, 100},
      {"pixels, taller", 10, 20, 4, 0x001, 7, 23, 14, 26},
  };
  for (const BarCase& c : cases) {
    Start(9);
    bool bar_seen = false;
    bool around_untouched = false;
    machine.host.Enqueue(platform::ObserveEvent{[&] {
      bar_seen = RectangleIs(c.x1, c.y1, c.x2, c.y2, 5);
      around_untouched = RectangleIs(c.x1 - 1, c.y1 - 1, c.x2 + 1, c.y1 - 1, kBackground) &&
                         RectangleIs(c.x1 - 1, c.y2 + 1, c.x2 + 1, c.y2 + 1, kBackground) &&
                         RectangleIs(c.x1 - 1, c.y1, c.x1 - 1, c.y2, kBackground) &&
                         RectangleIs(c.x2 + 1, c.y1, c.x2 + 1, c.y2, kBackground);
    }});
    machine.Type("a");
    int16_t row = c.row;
    int16_t column = c.column;
    EXPECT_EQ(Wait(row, column, c.size, c.flags), "a") << c.name;
    EXPECT_TRUE(bar_seen) << c.name;
    EXPECT_TRUE(around_untouched) << c.name;
    EXPECT_TRUE(RectangleIs(0, 0, 639, 349, kBackground)) << c.name << ": picture restored";
  }
}

// While the bar shows, the display knows the picture under it: what a host copies or saves.
TEST_F(WaitFixture, ThePictureUnderTheLitBarStaysKnown) {
  Start(13);
  // A pixel of another colour inside the bar's place must come back as itself.
  platform::PlotPixel(99, 100, 7);
  bool lit = false;
  bool under_known = true;
  machine.host.Enqueue(platform::ObserveEvent{[&] {
    const platform::DisplayAdapter& adapter = platform::Pc().adapter();
    lit = RectangleIs(96, 100, 103, 100, 5);
    platform::Frame frame;
    adapter.RenderFrame(frame);
    adapter.RemoveBlinkingBar(frame);
    for (int x = 96; x <= 103; ++x) {
      const int expected = x == 99 ? 7 : kBackground;
      under_known = under_known && adapter.PixelWithoutBar(x, 100) == expected &&
                    frame.pixels[100 * 320 + x] == expected;
    }
  }});
  machine.Type("a");
  int16_t row = 99;
  int16_t column = 94;
  EXPECT_EQ(Wait(row, column, 1, 0x001), "a");
  ASSERT_TRUE(lit);
  EXPECT_TRUE(under_known);
  // Once the picture is put back, nothing more is taken away: a pixel of the bar's colour drawn
  // there later is the picture's own.
  platform::PlotPixel(96, 100, 5);
  EXPECT_EQ(platform::Pc().adapter().PixelWithoutBar(96, 100), 5);
}

TEST_F(WaitFixture, BarBlinksAtATenthOfASecond) {
  Start(12);
  // A look every 10 ms for a second, at exactly those moments (a scripted wait cuts the
  // program's sleeps), shows how long each phase of the bar lasts.
  std::vector<bool> bar_at;
  auto look = [&] { bar_at.push_back(RectangleIs(80, 26, 87, 27, 5)); };
  for (int n = 0; n < 100; ++n) {
    machine.host.Enqueue(platform::WaitEvent{0.01});
    machine.host.Enqueue(platform::ObserveEvent{look});
  }
  machine.Type("a");
  int16_t row = 2;
  int16_t column = 11;
  EXPECT_EQ(Wait(row, column, 2, 0x201), "a");
  ASSERT_EQ(bar_at.size(), 100u);
  // The bar is on and off by turns, each phase a hold of two clock ticks (110 ms); the first
  // and the last phase are cut by the start and the end of the looks.
  std::vector<int> phase_ms;
  int run_ms = 10;
  for (std::size_t n = 1; n < bar_at.size(); ++n) {
    if (bar_at[n] == bar_at[n - 1]) {
      run_ms += 10;
    } else {
      phase_ms.push_back(run_ms);
      run_ms = 10;
    }
  }
  ASSERT_GE(phase_ms.size(), 8u);
  for (std::size_t n = 1; n < phase_ms.size(); ++n) {
    EXPECT_GE(phase_ms[n], 100) << "phase " << n;
    EXPECT_LE(phase_ms[n], 120) << "phase " << n;
  }
  EXPECT_TRUE(RectangleIs(0, 0, 639, 479, kBackground));
}

TEST_F(WaitFixture, NoBarWhenNoKeyIsAwaitedOrSizeIsNotPositive) {
  for (const auto& [size, flags] :
       std::vector<std::pair<int16_t, int16_t>>{{4, 0x204}, {0, 0x201}, {-3, 0x201}}) {
    Start(9);
    machine.host.ClearEvents();
    platform::Pc().mouse().HostButton(MouseButton::kLeft, ButtonState::kUp);
    platform::Pc().keyboard().Clear();
    bool untouched = false;
    machine.host.Enqueue(
        platform::ObserveEvent{[&] { untouched = RectangleIs(0, 0, 639, 349, kBackground); }});
    machine.Button(MouseButton::kLeft, ButtonState::kDown);
    machine.Type("a");
    int16_t row = 2;
    int16_t column = 11;
    Wait(row, column, size, flags);
    EXPECT_TRUE(untouched) << "size " << size << " flags " << flags;
  }
}

TEST_F(WaitFixture, CellUnitsReportCellsAndIgnoreMovesWithinACell) {
  Start(9);
  platform::Pc().mouse().HostMoveTo(100, 100);  // column 13, row 8
  bool waiting_after_small_move = false;
  machine.MoveMouse(103, 111);  // still column 13, row 8
  machine.host.Enqueue(platform::ObserveEvent{[&] { waiting_after_small_move = true; }});
  machine.MoveMouse(104, 112);  // column 14, row 9
  mouse_row = 8;
  mouse_column = 13;
  int16_t row = 1;
  int16_t column = 1;
  EXPECT_EQ(Wait(row, column, 0, 0x300), "");
  EXPECT_TRUE(waiting_after_small_move);
  EXPECT_EQ(mouse_column, 14);
  EXPECT_EQ(mouse_row, 9);
}

TEST_F(WaitFixture, PixelUnitsReportVirtualCoordinates) {
  Start(13);
  platform::Pc().mouse().HostMoveTo(100, 100);
  machine.MoveMouse(101, 100);
  mouse_row = 100;
  mouse_column = 200;
  int16_t row = 10;
  int16_t column = 10;
  EXPECT_EQ(Wait(row, column, 1, 0x10F), "");
  EXPECT_EQ(mouse_column, 202) << "two units a pixel across in the 320-wide screen";
  EXPECT_EQ(mouse_row, 100);
}

TEST_F(WaitFixture, TextModeCellsAreEightUnitsTall) {
  Start(0);
  const auto& info = platform::Pc().adapter().mode();
  const double cell_height = info.height / 25.0;
  // After the reset the pointer is in the middle of the 640x200 plane: cell column 41, row 13.
  mouse_column = 41;
  mouse_row = 13;
  // Pixel column 100 is cell column 13; the middle of text row 8 is cell row 8.
  machine.MoveMouse(100, cell_height * 7.5);
  int16_t row = 1;
  int16_t column = 1;
  EXPECT_EQ(Wait(row, column, 2, 0x300, 0), "");
  EXPECT_EQ(mouse_column, 13);
  EXPECT_EQ(mouse_row, 8);
}

TEST_F(WaitFixture, WithoutAMouseOnlyKeysCountAndMouseValuesStay) {
  Start(9, /*with_mouse=*/false);
  machine.Button(MouseButton::kLeft, ButtonState::kDown);
  machine.MoveMouse(300, 200);
  machine.Type("k");
  buttons = 7;
  mouse_row = 3;
  mouse_column = 4;
  int16_t row = 1;
  int16_t column = 1;
  EXPECT_EQ(Wait(row, column, 0, 0x20F), "k");
  EXPECT_EQ(buttons, 7);
  EXPECT_EQ(mouse_row, 3);
  EXPECT_EQ(mouse_column, 4);
  EXPECT_FALSE(platform::Pc().mouse().PointerVisible());
}

TEST_F(WaitFixture, PointerIsShownDuringTheWaitAndHiddenAfter) {
  Start(9);
  platform::Registers show;
  platform::Registers hide;
  platform::Registers out;
  show.ax = 1;
  hide.ax = 2;
  platform::CallInterrupt(0x33, show, out);
  for (int n = 0; n < 3; ++n) platform::CallInterrupt(0x33, hide, out);
  bool visible_while_waiting = false;
  machine.host.Enqueue(platform::ObserveEvent{
      [&] { visible_while_waiting = platform::Pc().mouse().PointerVisible(); }});
  machine.Type("a");
  int16_t row = 2;
  int16_t column = 2;
  EXPECT_EQ(Wait(row, column, 2, 0x207), "a");
  EXPECT_TRUE(visible_while_waiting);
  EXPECT_FALSE(platform::Pc().mouse().PointerVisible());
}

TEST_F(WaitFixture, TextModeCursorIsClampedAndWrittenBack) {
  Start(0);
  std::optional<std::pair<int, int>> shape;
  int cursor_column = -1;
  int cursor_row = -1;
  machine.host.Enqueue(platform::ObserveEvent{[&] {
    shape = platform::Pc().adapter().CursorShape();
    cursor_column = platform::Pc().adapter().cursor_column();
    cursor_row = platform::Pc().adapter().cursor_row();
  }});
  machine.Type("x");
  int16_t row = 0;
  int16_t column = 99;
  EXPECT_EQ(Wait(row, column, 2, 0x001, 0), "x");
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 80);
  EXPECT_EQ(cursor_column, 79);
  EXPECT_EQ(cursor_row, 0);
  ASSERT_TRUE(shape.has_value());
  EXPECT_EQ(*shape, std::make_pair(6, 7)) << "the bottom two lines of the cell";

  row = 30;
  column = -5;
  machine.Type("y");
  EXPECT_EQ(Wait(row, column, 8, 0x001, 0), "y");
  EXPECT_EQ(row, 25);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(platform::Pc().adapter().cursor_row(), 24);
  EXPECT_EQ(platform::Pc().adapter().cursor_column(), 0);
  EXPECT_EQ(platform::Pc().adapter().CursorShape(), std::make_pair(0, 7)) << "the whole cell";
}

TEST_F(WaitFixture, TextModeCursorIsHiddenWhenNoKeyIsAwaited) {
  Start(0);
  int16_t row = 5;
  int16_t column = 5;
  EXPECT_EQ(Wait(row, column, 2, 0x200, 0), "");
  EXPECT_FALSE(platform::Pc().adapter().CursorShape().has_value());
}

TEST_F(WaitFixture, TextModeWaitSleepsBetweenPolls) {
  Start(0);
  machine.host.Enqueue(platform::WaitEvent{2.0});
  machine.Type("x");
  int16_t row = 1;
  int16_t column = 1;
  EXPECT_EQ(Wait(row, column, 2, 0x001, 0), "x");
  EXPECT_GE(machine.host.elapsed_ms(), 2000);
  EXPECT_LE(machine.host.elapsed_ms(), 2100);
}

struct RefusalCase {
  const char* name;
  int mode;
  int16_t page;
  int16_t size;
  int64_t far_bytes;
  int64_t string_bytes;
};

TEST_F(WaitFixture, RefusalsChangeNothingButTheKeyString) {
  const std::vector<RefusalCase> cases = {
      {"far memory low", 9, -1, 2, 4095, -1},
      {"string space low", 9, -1, 2, -1, 1023},
      {"graphics page in text mode", 0, -1, 2, -1, -1},
      {"text page in graphics mode", 9, 0, 2, -1, -1},
      {"cursor too tall", 9, -1, 15, -1, -1},
      {"cursor too tall in text mode", 0, 0, 15, -1, -1},
  };
  for (const RefusalCase& c : cases) {
    Start(c.mode);
    platform::SetFreeMemoryForTesting(c.far_bytes, c.string_bytes);
    machine.Type("a");
    buttons = 3;
    mouse_row = 4;
    mouse_column = 5;
    int16_t row = 0;
    int16_t column = 99;
    EXPECT_EQ(Wait(row, column, c.size, 0x20F, c.page), kRefusal) << c.name;
    EXPECT_EQ(row, 0) << c.name;
    EXPECT_EQ(column, 99) << c.name;
    EXPECT_EQ(buttons, 3) << c.name;
    EXPECT_EQ(mouse_row, 4) << c.name;
    EXPECT_EQ(mouse_column, 5) << c.name;
    EXPECT_FALSE(platform::Pc().mouse().PointerVisible()) << c.name;
    EXPECT_EQ(machine.host.pending_events(), 1u) << c.name;
    platform::SetFreeMemoryForTesting(-1, -1);
    machine.host.ClearEvents();
  }
}

TEST_F(WaitFixture, JustEnoughMemoryIsNoRefusal) {
  Start(9);
  platform::SetFreeMemoryForTesting(4096, 1024);
  int16_t row = 1;
  int16_t column = 1;
  EXPECT_EQ(Wait(row, column, 14, 0x200), "");
}

// ShortWait hands the microseconds to the system BIOS wait as CX:DX; the time it takes shows
// that both halves arrived in the right registers.
TEST(ShortWaitTest, WaitsTheGivenMilliseconds) {
  for (const int16_t milliseconds : {1000, 1, 65, 66, 32767}) {
    TestMachine machine;
    kurs::ShortWait(milliseconds);
    EXPECT_EQ(machine.host.elapsed_ms(), milliseconds) << milliseconds;
  }
}

}  // namespace
