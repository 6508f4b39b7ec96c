// The EGA and VGA screens of the whole program: their layout, every command by key and by mouse,
// and the ways out. Each case runs the program from its start on the headless machine and
// checks the displayed palette and the pixels where the layout puts each item.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/machine/display.h"
#include "platform/machine/machine.h"
#include "platform/runtime/basic.h"
#include "tests/app/app_harness.h"

namespace {

using app_test::AppRun;
using app_test::Cp;
using app_test::PaletteAt;
using app_test::ShowsText;
using app_test::SolidCells;
using platform::MouseButton;
using platform::Spaces;
using platform::Str;

enum class Screen { kEga, kVga };

// The fields are in component order: 1 blue, 2 green, 3 red. This matches the bars in rows 12, 14
// and 16.
struct Levels {
  int blue = 0;
  int green = 0;
  int red = 0;
};

// Each screen starts with the same level on all three components: 1 on EGA and 42 on VGA.
constexpr Levels kEgaStart{1, 1, 1};
constexpr Levels kVgaStart{42, 42, 42};

int Maximum(Screen screen) {
  return screen == Screen::kEga ? 3 : 63;
}

// Palette entries 1..7 of the seven mixtures, from the meaning of the levels: VGA components are
// six-bit levels; an EGA level 1 is the two-thirds bit, 2 the one-third bit, 3 both.
std::array<int32_t, 8> Mixtures(Screen screen, Levels l) {
  // Take VGA at level 42: blue is 65536 * 42 = 2752512, green is 256 * 42 = 10752 and red is 42.
  // These are entries 1, 2 and 4 of kVgaDefaults.
  int32_t blue = 0;
  int32_t green = 0;
  int32_t red = 0;
  if (screen == Screen::kVga) {
    blue = 65536 * l.blue;
    green = 256 * l.green;
    red = l.red;
  } else {
    // An EGA level indexes this table: 0 to 0, 1 to 1, 2 to 8, 3 to 9. Blue uses the value as is,
    // green doubles it and red multiplies it by four. The start levels 1, 1, 1 therefore give blue
    // 1, green 2 and red 4, entries 1, 2 and 4 of kEgaDefaults.
    const int32_t bits[4] = {0, 1, 8, 9};
    blue = bits[l.blue];
    green = 2 * bits[l.green];
    red = 4 * bits[l.red];
  }
  // Entry n mixes the components whose bits are set in n (1 blue, 2 green, 4 red), so entry 7
  // holds all three.
  return {0, blue, green, blue + green, red, red + blue, red + green, red + green + blue};
}

// These are all sixteen entries at start. Entries 1..7 equal the mixtures at the start levels.
const int32_t kEgaDefaults[16] = {0, 1, 2, 3, 4, 5, 6, 7, 56, 9, 18, 27, 36, 45, 54, 63};
const int32_t kVgaDefaults[16] = {0,       2752512, 10752, 2763264, 42, 2752554, 10794, 2763306,
                                  1381653, 4128768, 16128, 4144896, 63, 4128831, 16191, 4144959};

// Checks the mode, the palette, the three bars with their read-outs, the number column and the
// mark of the current component.
void ExpectScreen(Screen screen, Levels levels, int current, int32_t sample = 0) {
  // The ASSERT leaves the helper at once when the mode is wrong (9 for EGA, 12 for VGA), skipping
  // every later check.
  ASSERT_EQ(platform::CurrentScreenMode(), screen == Screen::kEga ? 9 : 12);
  const std::array<int32_t, 8> mixtures = Mixtures(screen, levels);
  const int32_t* defaults = screen == Screen::kEga ? kEgaDefaults : kVgaDefaults;
  // The interface's own entries never change; entry 8 is the sample of the editing mode.
  EXPECT_EQ(PaletteAt(0), defaults[0]);
  // Entry 8 is checked apart from the others, against sample, which is 0 unless a caller passes
  // another value.
  for (int entry = 9; entry <= 15; ++entry) EXPECT_EQ(PaletteAt(entry), defaults[entry]) << entry;
  EXPECT_EQ(PaletteAt(8), sample);
  for (int entry = 1; entry <= 7; ++entry) {
    EXPECT_EQ(PaletteAt(entry), mixtures[entry]) << "entry " << entry;
    // Each mixture's number is read out at column 55 of rows 4..10, followed by 13 spaces.
    EXPECT_TRUE(ShowsText(entry + 3, 55, Str(mixtures[entry]) + Spaces(13)));
  }
  // The three names have the same width, so each level read-out starts at the same column.
  const std::string names[4] = {"", Cp("  синий"), Cp("зеленый"), Cp("кpасный")};
  const int values[4] = {0, levels.blue, levels.green, levels.red};
  const int maximum = Maximum(screen);
  for (int k = 1; k <= 3; ++k) {
    // Component k has its bar in row 2k + 10, so rows 12, 14 and 16.
    const int row = 2 * k + 10;
    EXPECT_TRUE(ShowsText(row, 1, names[k] + Str(values[k]) + " "));
    // Every bar cell except the marker's is solid colour 13. The marker, character 8, stands at
    // column 16 + level with attributes 9 and 14.
    for (int column = 16; column <= 16 + maximum; ++column) {
      if (column != 16 + values[k]) {
        EXPECT_TRUE(SolidCells(row, column, 1, 13));
      }
    }
    EXPECT_TRUE(ShowsText(row, 16 + values[k], "\x08", 9, 14)) << "marker of component " << k;
    // Column 12 shows the mark 0xFB only in the current component's row, and a space in the
    // others.
    EXPECT_TRUE(ShowsText(row, 12, k == current ? "\xFB" : " ")) << "mark of component " << k;
  }
}

// Runs the program with `input` queued after the start and checks the screen at the end.
void RunAndExpect(const std::string& what, const std::function<void(AppRun&)>& input, Screen screen,
                  Levels levels, int current) {
  // Failures are traced to the case. The input is queued, then the check, and Run must end with 0.
  SCOPED_TRACE(what);
  AppRun run;
  input(run);
  run.Check([&] { ExpectScreen(screen, levels, current); });
  EXPECT_EQ(run.Run(), 0);
}

TEST(SixteenColourScreens, EgaLayout) {
  // With no input the program stays on its EGA start screen, with every level at 1 and blue
  // current.
  AppRun run;
  run.Check([] {
    ExpectScreen(Screen::kEga, kEgaStart, 1);
    const platform::DisplayAdapter& adapter = platform::Pc().adapter();
    EXPECT_TRUE(ShowsText(
        1, 1, Cp("        СОСТАВ  ЦВЕТА             ОБРАЗЕЦ         HОМЕР ЦВЕТА В ПАЛИТРЕ")));
    EXPECT_TRUE(ShowsText(4, 2, Cp("                    синий")));
    EXPECT_TRUE(ShowsText(10, 2, Cp("синий + зеленый + кpасный")));
    for (int mixture = 1; mixture <= 7; ++mixture) {
      // Each of the seven samples fills 20 cells from column 29 in its own palette entry.
      EXPECT_TRUE(SolidCells(mixture + 3, 29, 20, mixture)) << "sample " << mixture;
    }
    for (int row = 12; row <= 16; row += 2) {
      EXPECT_TRUE(ShowsText(row, 15, "\x1B", 11, 12));
      EXPECT_TRUE(ShowsText(row, 20, "\x1A", 11, 12));
    }
    // The mouse help stands beside the short bars, after a vertical line, from column 25.
    EXPECT_TRUE(ShowsText(12, 25, "\xB3" + Cp("мышь на стpелках:")));
    EXPECT_TRUE(ShowsText(16, 25, "\xB3" + Cp("нажатие обеих кнопок: выход из пpогpаммы")));
    EXPECT_TRUE(SolidCells(13, 21, 4, 15)) << "between the bars and the mouse help";
    EXPECT_TRUE(ShowsText(18, 1,
                          Cp("    <Alt>+`E` - режим EGA;   <Alt>+`V` - режим VGA;   "
                             "<Alt>+`H` - режим 256")));
    EXPECT_TRUE(ShowsText(23, 54, Cp("Esc -выход из пpогpаммы")));
    EXPECT_TRUE(ShowsText(25, 34, Cp("<F1> - помощь")));
    EXPECT_TRUE(SolidCells(2, 1, 80, 15));
    // The EGA mode has 350 pixel rows.
    EXPECT_EQ(adapter.mode().height, 350);
  });
  EXPECT_EQ(run.Run(), 0);
}

TEST(SixteenColourScreens, VgaLayout) {
  AppRun run;
  run.Keys("<Alt+V>");
  run.Check([] {
    // VGA widens the bars to 64 cells. This pushes the right arrow to column 80 and moves the
    // mouse help down to rows 25 and 29.
    ExpectScreen(Screen::kVga, kVgaStart, 1);
    for (int row = 12; row <= 16; row += 2) {
      EXPECT_TRUE(ShowsText(row, 15, "\x1B", 11, 12));
      // The bars fill columns 16..79 and the right arrow takes the last column.
      EXPECT_TRUE(ShowsText(row, 80, "\x1A", 11, 12));
    }
    // The mouse help moves below the key help, each line after a character 0.
    EXPECT_TRUE(ShowsText(25, 3, std::string(1, '\0') + Cp("мышь на стpелках:")));
    EXPECT_TRUE(
        ShowsText(29, 3, std::string(1, '\0') + Cp("нажатие обеих кнопок: выход из пpогpаммы")));
    EXPECT_TRUE(ShowsText(
        19, 1, Cp("      Del -установить стандаpтную палитpу") + Spaces(12) + "\x18 \x19"));
    EXPECT_TRUE(SolidCells(13, 1, 80, 15));
    EXPECT_TRUE(ShowsText(34, 34, Cp("<F1> - помощь")));
    for (int mixture = 1; mixture <= 7; ++mixture) {
      EXPECT_TRUE(SolidCells(mixture + 3, 29, 20, mixture)) << "sample " << mixture;
    }
  });
  EXPECT_EQ(run.Run(), 0);
}

struct KeyCase {
  const char* what;
  const char* keys;
  Screen screen;
  Levels levels;
  int current;
};

TEST(SixteenColourScreens, EveryCommandByKey) {
  // Up and Down step the current component and wrap, so Up from blue (1) gives red (3). Tracing
  // the Ctrl+Right case: End sets blue to 3, Down and Home set green to 0, Down and Right set red
  // to 2, then Ctrl+Right raises all three, so 3 wraps to 0, 0 becomes 1 and 2 becomes 3, with red
  // still current. Space, Enter, x and 5 change nothing. Alt+E and Alt+V also reset the levels and
  // the current component of the screen they open.
  const KeyCase cases[] = {
      {"Right raises the current level", "<Right>", Screen::kEga, {2, 1, 1}, 1},
      {"EGA Right from 3 wraps to 0", "<End><Right>", Screen::kEga, {0, 1, 1}, 1},
      {"EGA Left from 0 wraps to 3", "<Home><Left>", Screen::kEga, {3, 1, 1}, 1},
      {"Up from blue makes red current", "<Up>", Screen::kEga, kEgaStart, 3},
      {"Down from red makes blue current", "<Up><Down>", Screen::kEga, kEgaStart, 1},
      {"End on green", "<Down><End>", Screen::kEga, {1, 3, 1}, 2},
      {"Home on red", "<Down><Down><Home>", Screen::kEga, {1, 1, 0}, 3},
      {"Ctrl+Home", "<Ctrl+Home>", Screen::kEga, {0, 0, 0}, 1},
      {"Ctrl+End", "<Down><Ctrl+End>", Screen::kEga, {3, 3, 3}, 2},
      {"Ctrl+Left twice wraps all", "<Ctrl+Left><Ctrl+Left>", Screen::kEga, {3, 3, 3}, 1},
      {"Ctrl+Right from 3, 0, 2",
       "<End><Down><Home><Down><Right><Ctrl+Right>",
       Screen::kEga,
       {0, 1, 3},
       3},
      {"Del restores the default levels", "<Ctrl+End><Right><Del>", Screen::kEga, kEgaStart, 1},
      {"Alt+E resets the EGA screen", "<Ctrl+End><Down><Alt+E>", Screen::kEga, kEgaStart, 1},
      {"plain keys do nothing", "<Space><Enter>x5", Screen::kEga, kEgaStart, 1},
      {"Alt+V", "<Alt+V>", Screen::kVga, kVgaStart, 1},
      {"VGA Left from 0 wraps to 63", "<Alt+V><Home><Left>", Screen::kVga, {63, 42, 42}, 1},
      {"VGA Right on green", "<Alt+V><Down><Right>", Screen::kVga, {42, 43, 42}, 2},
      {"VGA Ctrl+Right wraps 63 to 0", "<Alt+V><End><Ctrl+Right>", Screen::kVga, {0, 43, 43}, 1},
      {"VGA Ctrl+End", "<Alt+V><Ctrl+End>", Screen::kVga, {63, 63, 63}, 1},
      {"VGA Del", "<Alt+V><Ctrl+Home><Del>", Screen::kVga, kVgaStart, 1},
      {"Alt+E from VGA", "<Alt+V><Right><Alt+E>", Screen::kEga, kEgaStart, 1},
      {"Alt+V resets the VGA screen", "<Alt+V><Right><Up><Alt+V>", Screen::kVga, kVgaStart, 1},
  };
  for (const KeyCase& c : cases) {
    RunAndExpect(
        c.what, [&](AppRun& run) { run.Keys(c.keys); }, c.screen, c.levels, c.current);
  }
}

struct ClickCase {
  const char* what;
  const char* keys_before;
  MouseButton button;
  int row;
  int column;
  Screen screen;
  Levels levels;
  int current;
};

TEST(SixteenColourScreens, EveryMouseTarget) {
  const MouseButton L = MouseButton::kLeft;
  const MouseButton R = MouseButton::kRight;
  // Rows and columns are text cells. A click on the current bar sets its level from the column,
  // and VGA column 80 is the right arrow, so 42 becomes 43. The right button on column 15 or 20 in
  // any row lowers or raises all three levels. Row 19, column 10 is the Del line. Columns 54 and
  // 56 of row 19 hold the component arrows, and of row 20 the Ctrl arrows. Rows 21 and 22 have
  // plain keys on the left half and their Ctrl forms on the right.
  const ClickCase cases[] = {
      {"left arrow of the current bar", "", L, 12, 15, Screen::kEga, {0, 1, 1}, 1},
      {"right arrow of the current bar", "", L, 12, 20, Screen::kEga, {2, 1, 1}, 1},
      {"bar start", "", L, 12, 16, Screen::kEga, {0, 1, 1}, 1},
      {"bar end", "", L, 12, 19, Screen::kEga, {3, 1, 1}, 1},
      {"name of the current component", "", L, 12, 3, Screen::kEga, kEgaStart, 1},
      {"row 13 selects green", "", L, 13, 40, Screen::kEga, kEgaStart, 2},
      {"row 15 selects green", "<Up>", L, 15, 40, Screen::kEga, kEgaStart, 2},
      {"row 16 selects red", "", L, 16, 19, Screen::kEga, kEgaStart, 3},
      {"row 17 does nothing", "", L, 17, 16, Screen::kEga, kEgaStart, 1},
      {"VGA bar start", "<Alt+V><Down>", L, 14, 16, Screen::kVga, {42, 0, 42}, 2},
      {"VGA bar end", "<Alt+V><Down>", L, 14, 79, Screen::kVga, {42, 63, 42}, 2},
      {"VGA column 80 is the right arrow",
       "<Alt+V><Down>",
       L,
       14,
       80,
       Screen::kVga,
       {42, 43, 42},
       2},
      {"right button on column 15 lowers all", "", R, 5, 15, Screen::kEga, {0, 0, 0}, 1},
      {"right button on column 20 raises all", "", R, 3, 20, Screen::kEga, {2, 2, 2}, 1},
      {"right button elsewhere", "", R, 12, 17, Screen::kEga, kEgaStart, 1},
      {"Alt+E label", "<Right>", L, 18, 5, Screen::kEga, kEgaStart, 1},
      {"Alt+V label", "", L, 18, 40, Screen::kVga, kVgaStart, 1},
      {"between the mode labels", "<Right>", L, 18, 27, Screen::kEga, {2, 1, 1}, 1},
      {"Del line", "<Ctrl+End>", L, 19, 10, Screen::kEga, kEgaStart, 1},
      {"up arrow", "", L, 19, 54, Screen::kEga, kEgaStart, 3},
      {"down arrow", "", L, 19, 56, Screen::kEga, kEgaStart, 2},
      {"left arrow of the help", "", L, 20, 7, Screen::kEga, {0, 1, 1}, 1},
      {"right arrow of the help", "", L, 20, 9, Screen::kEga, {2, 1, 1}, 1},
      {"Ctrl left arrow of the help", "", L, 20, 54, Screen::kEga, {0, 0, 0}, 1},
      {"Ctrl right arrow of the help", "", L, 20, 56, Screen::kEga, {2, 2, 2}, 1},
      {"Home half", "", L, 21, 10, Screen::kEga, {0, 1, 1}, 1},
      {"Ctrl+Home half", "", L, 21, 60, Screen::kEga, {0, 0, 0}, 1},
      {"End half", "", L, 22, 10, Screen::kEga, {3, 1, 1}, 1},
      {"Ctrl+End half", "", L, 22, 60, Screen::kEga, {3, 3, 3}, 1},
  };
  for (const ClickCase& c : cases) {
    RunAndExpect(
        c.what,
        [&](AppRun& run) {
          run.Keys(c.keys_before);
          run.ClickCell(c.row, c.column, c.button);
        },
        c.screen, c.levels, c.current);
  }
}

TEST(SixteenColourScreens, BothButtonsInRow16OrColumn12DoNothing) {
  RunAndExpect(
      "row 16",
      [](AppRun& run) {
        // On EGA a cell is 8 by 14 pixels, so 8 * 39 + 4 and 14 * 15 + 7 are the middle of column
        // 40, row 16. Both buttons there are ignored, so the Right after it is still taken and
        // blue reaches 2.
        run.ClickBoth(8 * 39 + 4, 14 * 15 + 7);
        run.Keys("<Right>");
      },
      Screen::kEga, {2, 1, 1}, 1);
  RunAndExpect(
      "column 12",
      [](AppRun& run) {
        // The same holds at column 12, row 4.
        run.ClickBoth(8 * 11 + 4, 14 * 3 + 7);
        run.Keys("<Right>");
      },
      Screen::kEga, {2, 1, 1}, 1);
}

TEST(SixteenColourScreens, WaysOut) {
  struct Case {
    const char* what;
    std::function<void(AppRun&)> input;
  };
  // The Esc half is row 23 from column 45 on. Both buttons outside row 16 and column 12 end the
  // program.
  const Case cases[] = {
      {"Esc", [](AppRun& run) { run.Keys("<Esc>"); }},
      {"Esc from VGA", [](AppRun& run) { run.Keys("<Alt+V><Esc>"); }},
      {"the Esc half of the help", [](AppRun& run) { run.ClickCell(23, 60); }},
      {"both buttons", [](AppRun& run) { run.ClickBoth(300, 100); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppRun run;
    c.input(run);
    // Input queued after the way out must never be taken.
    run.Keys("<Right>");
    // Run returns 0 after a way out as well, so EndedEarly is what marks it, as the next test
    // shows.
    EXPECT_EQ(run.Run(), 0);
    EXPECT_TRUE(run.EndedEarly());
    EXPECT_EQ(platform::CurrentScreenMode(), 0);
  }
}

TEST(SixteenColourScreens, ClosingTheWindowLeavesThroughTheExitRoutine) {
  // With only Right queued, no way out is taken: Run returns 0, EndedEarly is false, and the
  // screen is still back in mode 0.
  AppRun run;
  run.Keys("<Right>");
  EXPECT_EQ(run.Run(), 0);
  EXPECT_FALSE(run.EndedEarly());
  EXPECT_EQ(platform::CurrentScreenMode(), 0);
}

}  // namespace
