// The 256-colour screen of the whole program: the field, the offsets and their step, the cursor
// and its read-out, remembering and storing colours, and every label a click acts on.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/machine/display.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/machine.h"
#include "platform/runtime/basic.h"
#include "tests/app/app_harness.h"
#include "tinto/program.h"
#include "tinto/state.h"
#include "tinto/tables.h"

namespace {

using app_test::AllPixels;
using app_test::AppRun;
using app_test::PaletteAt;
using app_test::ShowsStrokes;
using app_test::ShowsText;
using platform::MouseButton;
using platform::Str;
using platform::StrTrimmed;

// The base colours, as the program fills them at start-up (checked on their own elsewhere).
std::vector<int32_t> BaseColours() {
  // The tables are filled from a fresh state and the state is reset again afterwards, so taking
  // this baseline leaves nothing behind for the program runs that follow.
  tinto::ResetProgramState();
  tinto::AllocateAndFillTables();
  std::vector<int32_t> base;
  for (int entry = 0; entry <= 255; ++entry) base.push_back(tinto::State().base_256(entry));
  tinto::ResetProgramState();
  return base;
}

const std::vector<int32_t>& Base() {
  // The vector is built on first use only; every later call returns the same 256 colours without
  // filling the tables again.
  static const std::vector<int32_t> base = BaseColours();
  return base;
}

// The colour an entry shows with the offsets: in entries 32..247 every component the base colour
// leaves at 0 takes the offset of that component; the other entries never change.
int32_t WithOffsets(int entry, int red, int green, int blue) {
  // A colour packs red + 256 * green + 65536 * blue. Take a base colour of red 0, green 10, blue 0
  // with offsets 4, 0, 2: the entry shows 4 + 2560 + 131072, because red and blue take the offsets
  // while green keeps its own 10.
  const int32_t c = Base()[static_cast<std::size_t>(entry)];
  // Entries 0..31 and 248..255 stay at their base colour whatever the offsets.
  if (entry < 32 || entry > 247) return c;
  int r = c % 256;
  int g = (c / 256) % 256;
  int b = c / 65536;
  if (r == 0) r = red;
  if (g == 0) g = green;
  if (b == 0) b = blue;
  return r + 256 * g + 65536 * b;
}

void ExpectPalette(int red, int green, int blue) {
  // An ASSERT here ends only this helper, so the palette loop is skipped when the screen is not
  // mode 13.
  ASSERT_EQ(platform::CurrentScreenMode(), 13);
  for (int entry = 0; entry <= 255; ++entry) {
    EXPECT_EQ(PaletteAt(entry), WithOffsets(entry, red, green, blue)) << "entry " << entry;
  }
}

void ExpectOffsetReadout(int red, int green, int blue) {
  // The three offsets are drawn at x 270, one line each at y 155, 163 and 171, and nothing else
  // may stand in the box 263..317 by 152..175.
  EXPECT_TRUE(ShowsStrokes({{Str(red), 270, 155}, {Str(green), 270, 163}, {Str(blue), 270, 171}},
                           263, 152, 317, 175));
}

void ExpectColourReadout(int32_t colour) {
  // For example, 197121 is 1 + 256 * 2 + 65536 * 3, so the line under the number reads R=1 G=2
  // B=3.
  const std::string components = "R=" + StrTrimmed(colour % 256) +
                                 " G=" + StrTrimmed((colour / 256) % 256) +
                                 " B=" + StrTrimmed(colour / 65536);
  EXPECT_TRUE(ShowsStrokes({{Str(colour), 244, 183}, {components, 230, 191}}, 223, 177, 317, 195));
}

// Runs the program into the 256-colour screen, then `input`, then `check`.
void Run256(const std::string& what, const std::function<void(AppRun&)>& input,
            const std::function<void()>& check) {
  SCOPED_TRACE(what);
  AppRun run;
  // Alt+H switches from the EGA start screen to this screen before any case input.
  run.Keys("<Alt+H>");
  input(run);
  // The check is queued behind the input, so it runs once the program has taken all of it. Run
  // returning 0 means the program ended normally.
  run.Check([&] { check(); });
  EXPECT_EQ(run.Run(), 0);
}

// The screen pixel in the middle of a text cell of the lower area (6x8 pixels a cell).
double TextX(int column) {
  return 6 * column + 3;
}
double TextY(int row) {
  return 8 * row + 4;
}

TEST(Screen256, LayoutOnEntry) {
  Run256(
      "entry", [](AppRun&) {},
      [] {
        // With no key pressed, every offset is 0 and every entry shows its base colour.
        ExpectPalette(0, 0, 0);
        // Every cell of the field in its own entry (the first row of pixels carries the cursor).
        for (int i = 0; i <= 7; ++i) {
          for (int j = 0; j <= 15; ++j) {
            EXPECT_TRUE(AllPixels(20 * i, 8 * j + 1, 20 * i + 19, 8 * j + 7, 16 * i + j));
          }
        }
        // The right half starts at x 160 with 4 columns of 40 pixels by 32 rows of 4 pixels, and
        // its entry is 128 + 32 * column + row. Column 3, row 31 is entry 255.
        for (int i = 0; i <= 3; ++i) {
          for (int j = 0; j <= 31; ++j) {
            EXPECT_TRUE(
                AllPixels(160 + 40 * i, 4 * j + 1, 199 + 40 * i, 4 * j + 3, 128 + 32 * i + j));
          }
        }
        EXPECT_TRUE(AllPixels(140, 120, 159, 127, 127));
        EXPECT_TRUE(AllPixels(160, 1, 199, 3, 128));
        EXPECT_TRUE(AllPixels(280, 124, 319, 127, 255));
        // A strip six pixels high below the field, y 128..133, is in entry 15.
        EXPECT_TRUE(AllPixels(0, 128, 319, 133, 15));
        // The two boxes: outlines in black, the offset box still empty inside.
        EXPECT_TRUE(AllPixels(262, 151, 318, 151, 0));
        // The offset box spans x 262..318 and y 151..176, and the colour box spans x 222..318 and
        // y 176..196. The offset box is entry 15 inside until an offset is shown.
        EXPECT_TRUE(AllPixels(262, 151, 262, 176, 0));
        EXPECT_TRUE(AllPixels(222, 196, 318, 196, 0));
        EXPECT_TRUE(AllPixels(222, 176, 222, 196, 0));
        EXPECT_TRUE(AllPixels(263, 152, 317, 175, 15));
        EXPECT_TRUE(ShowsStrokes(
            {{app_test::Cp("<Alt>+`E` - EGA;  <Alt>+`V` - VGA;  <Alt>+`H` - 256"), 5, 138}}, 0, 134,
            319, 141));
      });
}

struct OffsetCase {
  const char* what;
  const char* keys;
  int red;
  int green;
  int blue;
};

TEST(Screen256, OffsetKeysAndTheirStep) {
  // Right/Left move red, Ctrl moves green and Alt moves blue, each by the step. F6 opens the step
  // field; Esc empties it, and the digits typed then Enter set the step. Two Lefts from 0 give 63
  // then 62. With step 5, a Right then gives 67, which wraps to 0 by the same rule as WrapLevel.
  // An empty field leaves the step at 1, so two Rights give red 2.
  const OffsetCase cases[] = {
      {"Right", "<Right>", 1, 0, 0},
      {"Left from 0 wraps to 63", "<Left>", 63, 0, 0},
      {"Ctrl+Right", "<Ctrl+Right><Ctrl+Right>", 0, 2, 0},
      {"Ctrl+Left", "<Ctrl+Left>", 0, 63, 0},
      {"Alt+Right", "<Alt+Right>", 0, 0, 1},
      {"Alt+Left", "<Alt+Left><Alt+Left>", 0, 0, 62},
      {"step 5, Left from 0 wraps to 63", "<F6><Esc>5<Enter><Left>", 63, 0, 0},
      {"step 5, 62 + 5 wraps to 0", "<Left><Left><F6><Esc>5<Enter><Right>", 0, 0, 0},
      {"step 5 twice", "<F6><Esc>5<Enter><Ctrl+Right><Ctrl+Right>", 0, 10, 0},
      {"an emptied step field keeps the step", "<F6><Esc><Enter><Right><Right>", 2, 0, 0},
      {"Alt+Ins resets every offset", "<Right><Ctrl+Left><Alt+Right><Alt+Ins>", 0, 0, 0},
  };
  for (const OffsetCase& c : cases) {
    Run256(
        c.what, [&](AppRun& run) { run.Keys(c.keys); },
        [&] {
          ExpectPalette(c.red, c.green, c.blue);
          ExpectOffsetReadout(c.red, c.green, c.blue);
          // The cursor has not moved: the read-out is of entry 0.
          ExpectColourReadout(0);
        });
  }
}

// After one Right, F6 puts the step 1 at text row 12, column 34, inside the offset box. The right
// part of the box and its bottom line stay in entry 15.
TEST(Screen256, F6ShowsTheStepInTheOffsetBox) {
  Run256(
      "F6", [](AppRun& run) { run.Keys("<Right><F6>"); },
      [] {
        EXPECT_TRUE(ShowsText(12, 34, "1"));
        EXPECT_TRUE(AllPixels(280, 152, 317, 175, 15));
        EXPECT_TRUE(AllPixels(263, 168, 317, 175, 15));
      });
}

struct CursorCase {
  const char* what;
  const char* keys;
  int x;
  int y;
  int entry;
};

// Where the mouse driver has the pointer, in screen pixels.
std::pair<int, int> PointerPosition() {
  // Function 3 of interrupt 0x33 reports the pointer. cx is halved so the result compares with
  // screen pixels such as x 300.
  platform::Registers in;
  platform::Registers out;
  in.ax = 3;
  platform::CallInterrupt(0x33, in, out);
  return {out.cx / 2, out.dx};
}

TEST(Screen256, CursorKeysSnapAndWrap) {
  // The cursor starts at x 10, y 4 (entry 0). End and Home move it one 20-pixel cell, and PgDn and
  // PgUp move it one 8-pixel row; past an edge they wrap. In the right half the steps follow that
  // half's cells. Home from x 10 wraps to x 300, which is column 3, and y 4 is row 1 there, so the
  // entry is 128 + 96 + 1 = 225. On reaching x 180, y snaps from 4 to 6, and a wrap back to x 10
  // keeps y 6, which is still row 0 of the left half.
  const CursorCase cases[] = {
      {"End moves one cell right", "<End>", 30, 4, 16},
      {"End then PgDn", "<End><PgDn>", 30, 12, 17},
      {"PgUp from y 4 wraps to 124", "<End><PgUp>", 30, 124, 31},
      {"Home from x 10 wraps to 300", "<End><Home><Home>", 300, 4, 225},
      {"End from x 150 snaps to the right half's cell", "<End><End><End><End><End><End><End><End>",
       180, 6, 129},
      {"PgUp in the right half wraps to 126", "<Home><PgUp><PgUp>", 300, 126, 255},
      {"PgDn from 126 in the right half wraps to 2", "<Home><PgUp><PgUp><PgDn>", 300, 2, 224},
      {"End from x 300 wraps to 10", "<Home><End>", 10, 6, 0},
      {"and the left half's cells apply again", "<Home><End><PgDn>", 10, 12, 1},
  };
  for (const CursorCase& c : cases) {
    Run256(
        c.what, [&](AppRun& run) { run.Keys(c.keys); },
        [&] {
          // The read-out shows the plain base colour because no offset is set.
          ExpectColourReadout(Base()[static_cast<std::size_t>(c.entry)]);
          // The mouse pointer is moved to the cursor after every key move.
          EXPECT_EQ(PointerPosition(), std::make_pair(c.x, c.y));
        });
  }
}

TEST(Screen256, RememberAndStoreColours) {
  struct Case {
    const char* what;
    std::function<void(AppRun&)> input;
    int entry;
    int32_t colour;
  };
  // Positions are screen pixels. (100, 50) is left-half column 5, row 6, entry 86; (30, 20) is
  // column 1, row 2, entry 18. Only column 1, entries 16..31, stores: entry 15 at (10, 124) and
  // entry 32 at (45, 4) keep their base colours. The right click at (250, 60) is right-half column
  // 2, row 15, entry 6 * 32 + 15 = 207, and (39, 126) is entry 31. Four Homes from x 100 reach x
  // 20, entry 22.
  const Case cases[] = {
      {"Space, then Enter on a storage cell",
       [](AppRun& run) {
         run.MoveTo(100, 50);
         run.Keys("<Space>");
         run.MoveTo(30, 20);
         run.Keys("<Enter>");
       },
       18, Base()[86]},
      {"Enter before any Space stores black",
       [](AppRun& run) {
         run.MoveTo(30, 20);
         run.Keys("<Enter>");
       },
       18, 0},
      {"Enter on entry 15 does nothing",
       [](AppRun& run) {
         run.MoveTo(100, 50);
         run.Keys("<Space>");
         run.MoveTo(10, 124);
         run.Keys("<Enter>");
       },
       15, Base()[15]},
      {"Enter on entry 32 does nothing",
       [](AppRun& run) {
         run.MoveTo(100, 50);
         run.Keys("<Space>");
         run.MoveTo(45, 4);
         run.Keys("<Enter>");
       },
       32, Base()[32]},
      {"right button remembers, left button on the storage column stores",
       [](AppRun& run) {
         run.Click(250, 60, MouseButton::kRight);
         run.Click(39, 126);
       },
       31, Base()[6 * 32 + 15]},
      {"left button beside the storage column does nothing",
       [](AppRun& run) {
         run.Click(250, 60, MouseButton::kRight);
         run.Click(45, 20);
       },
       34, Base()[34]},
      {"keys move the cursor to the storage cell",
       [](AppRun& run) {
         run.MoveTo(100, 50);
         run.Keys("<Space><Home><Home><Home><Home><Enter>");
       },
       22, Base()[86]},
  };
  for (const Case& c : cases) {
    Run256(c.what, c.input, [&] {
      EXPECT_EQ(PaletteAt(c.entry), c.colour);
      // A stored colour shows through the palette: the storage cell keeps its own entry (its
      // left edge is clear of the cursor bar).
      if (c.entry > 15 && c.entry < 32) {
        // Pixels 20..23 are the left edge of column 1's cell.
        EXPECT_TRUE(AllPixels(20, 8 * (c.entry - 16), 23, 8 * (c.entry - 16) + 7, c.entry));
      }
    });
  }
}

TEST(Screen256, UntilTheFirstCursorMoveTheReadOutIsEmptyAndTheWorkColourKept) {
  // The pointer put at the cursor on entry is no move of the user's: the colour box stays
  // empty, and Space remembers the work colour the editing mode left (36, red 3 in EGA).
  AppRun run;
  // Alt+Ins opens editing by number on the EGA screen, Left lowers its red, Esc leaves it, and
  // Alt+H comes here, all before the pointer is moved.
  run.Keys("<Alt+Ins><Left><Esc><Alt+H>");
  // The colour box stays in entry 15 at this point.
  run.Check([&] { EXPECT_TRUE(AllPixels(223, 177, 317, 195, 15)); });
  run.Keys("<Space>");
  // (30, 36) is column 1, row 4, entry 20, a storage cell. After the store it holds 36, while the
  // read-out shows the base colour of entry 20.
  run.MoveTo(30, 36);
  run.Keys("<Enter>");
  run.Check([] {
    EXPECT_EQ(PaletteAt(20), 36);
    ExpectColourReadout(Base()[20]);
  });
  EXPECT_EQ(run.Run(), 0);
}

TEST(Screen256, TheMouseOverTheFieldMovesTheCursor) {
  Run256(
      "move", [](AppRun& run) { run.MoveTo(100, 50); },
      [] { ExpectColourReadout(Base()[5 * 16 + 6]); });
  // (319, 126) is the last right-half cell, entry 255.
  Run256(
      "right half", [](AppRun& run) { run.MoveTo(319, 126); },
      [] { ExpectColourReadout(Base()[255]); });
  // The field's last pixel row does not react.
  Run256(
      "last row",
      [](AppRun& run) {
        // The first move selects entry 86, so the read-out shows that the later move to y 127
        // changes nothing.
        run.MoveTo(100, 50);
        run.MoveTo(150, 127);
      },
      [] { ExpectColourReadout(Base()[5 * 16 + 6]); });
}

TEST(Screen256, OffsetsSurviveAVisitButStoredColoursDoNot) {
  Run256(
      "visit",
      [](AppRun& run) {
        run.MoveTo(100, 50);
        run.Keys("<Space>");
        run.MoveTo(30, 20);
        // These keys store entry 86's colour into entry 18, raise red to 3, then leave for EGA and
        // come back.
        run.Keys("<Enter><Right><Right><Right><Alt+E><Alt+H>");
        run.Check([] {
          // On return, the palette and offset box show no offsets, yet the next Right gives red 4,
          // so the offsets of 3 were kept.
          ExpectPalette(0, 0, 0);
          EXPECT_TRUE(AllPixels(263, 152, 317, 175, 15)) << "the offset box starts empty";
        });
        run.Keys("<Right>");
        // The remembered colour is kept too.
        run.MoveTo(30, 28);
        // (30, 28) is entry 19. Storing there still gives the colour of entry 86 that was
        // remembered before the visit.
        run.Keys("<Enter>");
      },
      [] {
        for (int entry = 32; entry <= 255; ++entry) {
          EXPECT_EQ(PaletteAt(entry), WithOffsets(entry, 4, 0, 0)) << entry;
        }
        // Entry 18 is back at its base colour after the visit.
        EXPECT_EQ(PaletteAt(18), Base()[18]);
        EXPECT_EQ(PaletteAt(19), Base()[86]);
        ExpectOffsetReadout(4, 0, 0);
      });
}

struct LabelCase {
  const char* what;
  int text_row;
  int text_column;
  std::function<void()> check;
};

TEST(Screen256, EveryLabelActsAsItsKey) {
  // These builders return the check for a case, so the table below pairs each label with what it
  // must cause.
  const auto mode_is = [](int mode) {
    return [mode] { EXPECT_EQ(platform::CurrentScreenMode(), mode); };
  };
  const auto offsets = [](int r, int g, int b) {
    return [r, g, b] {
      ExpectPalette(r, g, b);
      ExpectOffsetReadout(r, g, b);
    };
  };
  const auto entry = [](int e) {
    return [e] { ExpectColourReadout(Base()[static_cast<std::size_t>(e)]); };
  };
  // Alt+E and Alt+V switch to modes 9 and 12. Each arrow moves one offset by step 1, so a left
  // arrow from 0 wraps to 63. The Home label gives entry 225, the same as Home from the start. End
  // gives 16, PgUp wraps y 4 to 124 for entry 15, and PgDn gives entry 1.
  const LabelCase cases[] = {
      {"Alt+E", 17, 5, mode_is(9)},
      {"Alt+V", 17, 25, mode_is(12)},
      {"Alt+H does nothing here", 17, 40,
       [] {
         ExpectPalette(0, 0, 0);
         EXPECT_TRUE(AllPixels(263, 152, 317, 175, 15));
       }},
      {"red left arrow", 19, 31, offsets(63, 0, 0)},
      {"red right arrow", 19, 33, offsets(1, 0, 0)},
      {"green left arrow", 20, 31, offsets(0, 63, 0)},
      {"green right arrow", 20, 33, offsets(0, 1, 0)},
      {"blue left arrow", 21, 31, offsets(0, 0, 63)},
      {"blue right arrow", 21, 33, offsets(0, 0, 1)},
      {"Alt+Ins", 22, 5, offsets(0, 0, 0)},
      {"F6", 22, 30, [] { EXPECT_TRUE(ShowsText(12, 34, "1")); }},
      {"Home", 23, 2, entry(225)},
      {"End", 24, 6, entry(16)},
      {"PgUp", 23, 10, entry(15)},
      {"PgDn", 24, 10, entry(1)},
  };
  for (const LabelCase& c : cases) {
    Run256(
        c.what, [&](AppRun& run) { run.Click(TextX(c.text_column), TextY(c.text_row)); }, c.check);
  }
}

TEST(Screen256, DirectEnds) {
  struct Case {
    const char* what;
    std::function<void(AppRun&)> input;
  };
  // The Esc label is at text row 18, column 10, within the columns 0..25 that TextAreaKey256 maps
  // to ending at once.
  const Case cases[] = {
      {"the Esc label", [](AppRun& run) { run.Click(TextX(10), TextY(18)); }},
      {"both buttons", [](AppRun& run) { run.ClickBoth(100, 50); }},
      {"Esc", [](AppRun& run) { run.Keys("<Esc>"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppRun run;
    run.Keys("<Alt+H>");
    c.input(run);
    // A Right queued after the way out must never be taken. The run ends early, and the screen is
    // back in mode 0.
    run.Keys("<Right>");
    EXPECT_EQ(run.Run(), 0);
    EXPECT_TRUE(run.EndedEarly());
    EXPECT_EQ(platform::CurrentScreenMode(), 0);
  }
}

}  // namespace
