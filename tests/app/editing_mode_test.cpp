// The editing mode of the 16-colour screens (Alt+Ins): stepping the sample's components by key
// and by clicks on its help, typed colour numbers, and leaving the mode.
#include <gtest/gtest.h>

#include <string>

#include "platform/machine/machine.h"
#include "platform/runtime/basic.h"
#include "tests/app/app_harness.h"

namespace {

using app_test::AppRun;
using app_test::Cp;
using app_test::PaletteAt;
using app_test::ShowsText;
using app_test::SolidCells;
using platform::Spaces;
using platform::Str;

// Pads the levels text to 21 cells so the check also covers the cells after the digits. Code page
// 866 has one byte a character, so size() counts cells. Levels 1, 0, 0 give 17 characters and 4
// spaces; 63, 63, 63 give 20 characters and 1 space.
std::string LevelsLine(int red, int green, int blue) {
  std::string line = Cp("КРА=") + std::to_string(red) + Cp(" ЗЕЛ=") + std::to_string(green) +
                     Cp(" СИН=") + std::to_string(blue);
  return line + Spaces(21 - static_cast<int>(line.size()));
}

// Row 2 of the editing mode: the label, the sample bar, the number and its levels.
void ExpectSample(int32_t value, int red, int green, int blue) {
  // The sample bar is drawn in attribute 8, so palette entry 8 holds the sample's number.
  EXPECT_EQ(PaletteAt(8), value);
  // Column 11, the last of the label, carries the blinking cursor of the wait.
  EXPECT_TRUE(ShowsText(2, 2, Cp("текущий: ")));
  EXPECT_TRUE(SolidCells(2, 29, 20, 8));
  // The number is left-aligned in a nine-column field that ends just before the levels at column
  // 59.
  EXPECT_TRUE(ShowsText(2, 50, platform::Left(Str(value) + Spaces(9), 9)));
  EXPECT_TRUE(ShowsText(2, 59, LevelsLine(red, green, blue)));
}

// Runs the program to the end of its queued input and checks row 2 once it waits there.
void RunAndExpectSample(AppRun& run, int32_t value, int red, int green, int blue) {
  run.Check([&] { ExpectSample(value, red, green, blue); });
  EXPECT_EQ(run.Run(), 0);
}

// One run of the whole program: value is the expected palette entry 8, and red, green and blue are
// the levels row 2 must show.
struct SampleCase {
  const char* what;
  const char* keys;  // after the program started; Alt+Ins enters the mode
  int32_t value;
  int red;
  int green;
  int blue;
};

void RunSampleCases(const SampleCase* cases, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const SampleCase& c = cases[i];
    SCOPED_TRACE(c.what);
    AppRun run;
    run.Keys(c.keys);
    RunAndExpectSample(run, c.value, c.red, c.green, c.blue);
  }
}

TEST(EditingMode, StepsByKey) {
  // The EGA values follow the cases' bits: red levels 1, 2 and 3 are 4, 32 and 36; green levels
  // are 2, 16 and 18; blue levels are 1, 8 and 9. Steps wrap between 0 and 3, so Left from red 0
  // gives 36. A VGA value is red plus green times 256 plus blue times 65536, each level from 0 to
  // 63.
  const SampleCase cases[] = {
      {"entering shows a black sample", "<Alt+Ins>", 0, 0, 0, 0},
      {"EGA Right raises red", "<Alt+Ins><Right>", 4, 1, 0, 0},
      {"EGA Left wraps red to 3", "<Alt+Ins><Left>", 36, 3, 0, 0},
      {"EGA Ctrl+Right raises green", "<Alt+Ins><Ctrl+Right>", 2, 0, 1, 0},
      {"EGA Ctrl+Left wraps green", "<Alt+Ins><Ctrl+Left>", 18, 0, 3, 0},
      {"EGA Alt+Right raises blue", "<Alt+Ins><Alt+Right>", 1, 0, 0, 1},
      {"EGA level 2 is the one-third bit", "<Alt+Ins><Alt+Right><Alt+Right>", 8, 0, 0, 2},
      {"EGA red 3 green 0 blue 1, Right wraps red", "<Alt+Ins><Left><Alt+Right><Right>", 1, 0, 0,
       1},
      {"EGA red 3 green 0 blue 2", "<Alt+Ins><Left><Alt+Left><Alt+Left>", 44, 3, 0, 2},
      {"keys other than the six do nothing", "<Alt+Ins><Right><Up><Home><Space>x", 4, 1, 0, 0},
      {"VGA Right", "<Alt+V><Alt+Ins><Right>", 1, 1, 0, 0},
      {"VGA red 63, Right wraps to 0", "<Alt+V><Alt+Ins><Left><Right>", 0, 0, 0, 0},
      {"VGA green 0, Ctrl+Left wraps to 63", "<Alt+V><Alt+Ins><Ctrl+Left>", 16128, 0, 63, 0},
      {"VGA Alt+Right", "<Alt+V><Alt+Ins><Alt+Right><Alt+Right>", 131072, 0, 0, 2},
      {"the sample outlives the mode", "<Alt+Ins><Right><Esc><Alt+Ins>", 4, 1, 0, 0},
  };
  RunSampleCases(cases, std::size(cases));
}

// The VGA number is read as bytes with red lowest, so 2752554 is 42 + 42 * 65536. A byte above 63
// becomes 0 and a negative number gives red 63. 12345678 is cut to 1234567 by the seven-digit
// field, and its bytes 135, 214 and 18 give red 0, green 0 and blue 18. The EGA field keeps two
// digits: 12 is 8 + 4, which is blue 2 and red 1. 99 loses its 64 bit, leaving 32 + 2 + 1. Text
// that is no number sets 0, while an out-of-range number keeps the old value.
TEST(EditingMode, TypedNumbers) {
  // Esc empties the field first: it starts with the number shown.
  const SampleCase cases[] = {
      {"VGA 2752554", "<Alt+V><Alt+Ins><Alt+Ins><Esc>2752554<Enter>", 2752554, 42, 0, 42},
      {"VGA 64 wraps red to 0", "<Alt+V><Alt+Ins><Alt+Ins><Esc>64<Enter>", 0, 0, 0, 0},
      {"VGA 16383 keeps green 63", "<Alt+V><Alt+Ins><Alt+Ins><Esc>16383<Enter>", 16128, 0, 63, 0},
      {"VGA -1 wraps red to 63", "<Alt+V><Alt+Ins><Alt+Ins><Esc>-1<Enter>", 63, 63, 0, 0},
      {"VGA -5 wraps red to 63", "<Alt+V><Alt+Ins><Alt+Ins><Esc>-5<Enter>", 63, 63, 0, 0},
      {"VGA 100 wraps red to 0", "<Alt+V><Alt+Ins><Alt+Ins><Esc>100<Enter>", 0, 0, 0, 0},
      {"VGA 2.5 rounds to 2", "<Alt+V><Alt+Ins><Alt+Ins><Esc>2.5<Enter>", 2, 2, 0, 0},
      {"VGA 3.5 rounds to 4", "<Alt+V><Alt+Ins><Alt+Ins><Esc>3.5<Enter>", 4, 4, 0, 0},
      {"VGA &H3F", "<Alt+V><Alt+Ins><Alt+Ins><Esc>&H3F<Enter>", 63, 63, 0, 0},
      {"VGA 9E9 changes nothing", "<Alt+V><Alt+Ins><Alt+Ins><Esc>42<Enter><Alt+Ins><Esc>9E9<Enter>",
       42, 42, 0, 0},
      {"VGA 1E999 overflows and changes nothing",
       "<Alt+V><Alt+Ins><Alt+Ins><Esc>42<Enter><Alt+Ins><Esc>1E999<Enter>", 42, 42, 0, 0},
      {"VGA -1D999 overflows and changes nothing",
       "<Alt+V><Alt+Ins><Alt+Ins><Esc>42<Enter><Alt+Ins><Esc>-1D999<Enter>", 42, 42, 0, 0},
      {"VGA &HFFFF is a 16-bit -1", "<Alt+V><Alt+Ins><Alt+Ins><Esc>&HFFFF<Enter>", 63, 63, 0, 0},
      {"VGA &177777 is a 16-bit -1", "<Alt+V><Alt+Ins><Alt+Ins><Esc>&177777<Enter>", 63, 63, 0, 0},
      {"VGA Enter on the number sets it again", "<Alt+V><Alt+Ins><Right><Alt+Ins><Enter>", 1, 1, 0,
       0},
      {"VGA an emptied field changes nothing", "<Alt+V><Alt+Ins><Right><Alt+Ins><Esc><Enter>", 1, 1,
       0, 0},
      {"the VGA field takes seven digits", "<Alt+V><Alt+Ins><Alt+Ins><Esc>12345678<Enter>", 1179648,
       0, 0, 18},
      {"the EGA field takes two digits", "<Alt+Ins><Alt+Ins><Esc>123<Enter>", 12, 1, 0, 2},
      {"EGA 64 has no bit below bit 6", "<Alt+Ins><Alt+Ins><Esc>64<Enter>", 0, 0, 0, 0},
      {"EGA 7", "<Alt+Ins><Alt+Ins><Esc>7<Enter>", 7, 1, 1, 1},
      {"EGA 99 drops bit 6", "<Alt+Ins><Alt+Ins><Esc>99<Enter>", 35, 2, 1, 1},
      {"EGA ab is no number", "<Alt+Ins><Alt+Ins><Esc>7<Enter><Alt+Ins><Esc>ab<Enter>", 0, 0, 0, 0},
  };
  RunSampleCases(cases, std::size(cases));
}

struct ClickCase {
  const char* what;
  const char* keys_before;
  int row;
  int column;
  platform::MouseButton button;
  int32_t value;
  int red;
  int green;
  int blue;
};

TEST(EditingMode, ClicksOnItsHelp) {
  const platform::MouseButton L = platform::MouseButton::kLeft;
  // Rows 18, 19 and 20 of the help step red, green and blue. Column 8 steps down, wrapping 0 to 3,
  // so red goes to 36; column 10 steps up. A click on column 9, or with the right button, leaves
  // the sample black.
  const ClickCase cases[] = {
      {"row 18 left arrow", "", 18, 8, L, 36, 3, 0, 0},
      {"row 18 right arrow", "", 18, 10, L, 4, 1, 0, 0},
      {"row 19 left arrow", "", 19, 8, L, 18, 0, 3, 0},
      {"row 19 right arrow", "", 19, 10, L, 2, 0, 1, 0},
      {"row 20 left arrow", "", 20, 8, L, 9, 0, 0, 3},
      {"row 20 right arrow", "", 20, 10, L, 1, 0, 0, 1},
      {"between the arrows", "", 18, 9, L, 0, 0, 0, 0},
      {"the right button", "", 18, 10, platform::MouseButton::kRight, 0, 0, 0, 0},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.what);
    AppRun run;
    run.Keys("<Alt+Ins>");
    run.ClickCell(c.row, c.column, c.button);
    RunAndExpectSample(run, c.value, c.red, c.green, c.blue);
  }
}

// A click anywhere on row 21 opens the number field, as a second Alt+Ins does in the cases above.
// 5 is 4 + 1, which is red 1 and blue 1.
TEST(EditingMode, RowTwentyOneAtAnyColumnTypesANumber) {
  AppRun run;
  run.Keys("<Alt+Ins>");
  run.ClickCell(21, 70);
  run.Keys("<Esc>5<Enter>");
  run.Check([] { ExpectSample(5, 1, 0, 1); });
  EXPECT_EQ(run.Run(), 0);
}

TEST(EditingMode, ShowsItsHelpAndLeavesTheScreenAsItWas) {
  for (const bool by_click : {false, true}) {
    SCOPED_TRACE(by_click ? "row 22 clicked" : "Esc");
    AppRun run;
    // The Right before the mode changes palette entry 1, so the check after leaving can see that
    // the mode left that change alone.
    run.Keys("<Right><Alt+Ins>");
    run.Check([] {
      EXPECT_TRUE(ShowsText(18, 1, "       \x1B \x1A" + Cp(" -изменить яpкость кpасной части")));
      EXPECT_TRUE(ShowsText(20, 1, " Alt+  \x1B \x1A" + Cp(" -изменить яpкость синей части")));
      EXPECT_TRUE(ShowsText(22, 1, Cp("       Esc -выйти из pежима")));
      EXPECT_TRUE(SolidCells(23, 1, 80, 15));
      EXPECT_TRUE(SolidCells(24, 1, 80, 15));
      // The level rows above the help are left alone.
      EXPECT_TRUE(ShowsText(12, 1, Cp("  синий") + " 2 "));
    });
    // Ctrl+Right inside the mode raises green to 1, which gives the sample 2; that value must
    // outlive the mode.
    run.Keys("<Ctrl+Right>");
    if (by_click) {
      run.ClickCell(22, 40);
    } else {
      run.Keys("<Esc>");
    }
    run.Check([] {
      EXPECT_TRUE(SolidCells(2, 1, 80, 15));
      EXPECT_TRUE(ShowsText(21, 1, Cp("     Home -текущий на минимум")));
      // The mode blanked row 25 too, where the EGA screen shows its help key.
      EXPECT_TRUE(ShowsText(25, 34, Cp("<F1> - помощь")));
      EXPECT_TRUE(ShowsText(12, 25, "\xB3" + Cp("мышь на стpелках:")));
      // The sample keeps its colour; the mixtures keep theirs.
      EXPECT_EQ(PaletteAt(8), 2);
      EXPECT_EQ(PaletteAt(1), 8);
      EXPECT_EQ(PaletteAt(7), 8 + 2 + 4);
      EXPECT_TRUE(ShowsText(12, 12, "\xFB"));
    });
    // Back in the event loop: keys act on the levels again.
    run.Keys("<Right>");
    // Entry 1 moves on from the 8 it kept through the mode to 9.
    run.Check([] { EXPECT_EQ(PaletteAt(1), 9); });
    EXPECT_EQ(run.Run(), 0);
  }
}

TEST(EditingMode, TheAltInsLabelOfTheMainHelpEntersIt) {
  AppRun run;
  // Row 23, column 10 of the main help is the Alt+Ins label. The click enters the mode, so
  // Alt+Right then sets blue 1.
  run.ClickCell(23, 10);
  run.Keys("<Alt+Right>");
  run.Check([] { ExpectSample(1, 0, 0, 1); });
  EXPECT_EQ(run.Run(), 0);
}

}  // namespace
