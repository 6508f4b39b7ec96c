// Screen modes and the palette: switching, resetting, and the validation of palette loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/runtime/array.h"
#include "platform/machine/display.h"
#include "platform/runtime/errors.h"
#include "platform/machine/frame.h"
#include "platform/machine/machine.h"
#include "tests/support/error_of.h"

namespace {

using platform::Pc;

using testing_support::ErrorOf;

// Packs three 6-bit channels into one value the way the palette holds it in modes 12 and 13: red
// in the low byte, green in the next, blue in the third. For example, Colour(42, 21, 0) is 42 + 21
// * 256 = 5418.
constexpr int32_t Colour(int r, int g, int b) {
  return r + 256 * g + 65536 * b;
}

class DisplayModesTest : public ::testing::Test {
 protected:
  // Each test starts from a reset machine, which is in mode 0, as the refused-modes test shows.
  void SetUp() override { Pc().Reset(); }
  platform::DisplayAdapter& adapter() { return Pc().adapter(); }
};

TEST_F(DisplayModesTest, EachModeHasItsGeometryAndDefaultPalette) {
  struct Case {
    int mode, video_mode, width, height, colours;
    int32_t entry6, entry15;
  };
  // Modes 7, 9 and 0 hold a palette entry as a single number up to 63 (entry 6 is 20, entry 15 is
  // 63). Modes 12 and 13 hold packed values made by Colour.
  const Case cases[] = {
      {7, 0x0D, 320, 200, 16, 20, 63},
      {9, 0x10, 640, 350, 16, 20, 63},
      {12, 0x12, 640, 480, 16, Colour(42, 21, 0), Colour(63, 63, 63)},
      {13, 0x13, 320, 200, 256, Colour(42, 21, 0), Colour(63, 63, 63)},
      {0, 0x03, 640, 400, 16, 20, 63},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    platform::SetScreenMode(c.mode);
    EXPECT_EQ(platform::CurrentScreenMode(), c.mode);
    EXPECT_EQ(adapter().mode().video_mode, c.video_mode);
    EXPECT_EQ(adapter().mode().width, c.width);
    EXPECT_EQ(adapter().mode().height, c.height);
    EXPECT_EQ(adapter().mode().colours, c.colours);
    EXPECT_EQ(adapter().PaletteEntry(6), c.entry6);
    EXPECT_EQ(adapter().PaletteEntry(15), c.entry15);
    // Every mode set homes the text cursor to column 0, row 0.
    EXPECT_EQ(adapter().cursor_column(), 0);
    EXPECT_EQ(adapter().cursor_row(), 0);
  }
}

TEST_F(DisplayModesTest, UnknownModesAreRefused) {
  // 0x12 is the video mode number of screen mode 12 in the table above, not a screen mode, so it
  // is refused like the other unknown numbers. Error 5 is the refusal code throughout these tests.
  for (const int mode : {-1, 1, 3, 10, 14, 0x12}) {
    EXPECT_EQ(ErrorOf([&] { platform::SetScreenMode(mode); }), 5) << mode;
  }
  // A refused mode leaves the reset mode, 0, in place.
  EXPECT_EQ(platform::CurrentScreenMode(), 0);
}

TEST_F(DisplayModesTest, SettingTheCurrentModeAgainKeepsScreenAndPalette) {
  platform::SetScreenMode(9);
  platform::PlotPixel(10, 10, 4);
  platform::SetPaletteEntry(4, 33);
  // Setting the mode that is already current clears neither the pixels nor the palette.
  platform::SetScreenMode(9);
  EXPECT_EQ(platform::ReadPixel(10, 10), 4);
  EXPECT_EQ(adapter().PaletteEntry(4), 33);
}

TEST_F(DisplayModesTest, PassingThroughModeNineGivesAFreshTextScreen) {
  adapter().SetCell(5, 5, 'X', 0x4E);
  adapter().SetCursor(10, 20);
  platform::SetPaletteEntry(0, 1);
  platform::SetScreenMode(0);  // the current mode: nothing happens
  EXPECT_EQ(adapter().CellCharacter(5, 5), 'X');
  EXPECT_EQ(adapter().PaletteEntry(0), 1);

  // Going through mode 9 and back is what clears the cells, resets palette entry 0 and homes the
  // cursor. Setting mode 0 directly at 331 did none of that.
  platform::SetScreenMode(9);
  platform::SetScreenMode(0);
  EXPECT_EQ(adapter().CellCharacter(5, 5), ' ');
  // The shift keeps only the background nibble of the attribute, so only the paper colour is
  // checked.
  EXPECT_EQ(adapter().CellAttribute(5, 5) >> 4, 0);
  EXPECT_EQ(adapter().PaletteEntry(0), 0);
  EXPECT_EQ(adapter().cursor_column(), 0);
  EXPECT_EQ(adapter().cursor_row(), 0);
}

TEST_F(DisplayModesTest, ClearScreenBlanksAndHomesButKeepsThePalette) {
  platform::SetScreenMode(12);
  platform::DrawLine(0, 0, 639, 479, 9, platform::LineKind::kFilledBox);
  platform::SetPaletteEntry(9, Colour(1, 2, 3));
  adapter().SetCursor(3, 4);
  // The clear blanks every pixel and homes the cursor, but palette entry 9 keeps its new colour.
  platform::ClearScreen();
  EXPECT_EQ(platform::ReadPixel(0, 0), 0);
  EXPECT_EQ(platform::ReadPixel(639, 479), 0);
  EXPECT_EQ(adapter().PaletteEntry(9), Colour(1, 2, 3));
  EXPECT_EQ(adapter().cursor_column(), 0);
  EXPECT_EQ(adapter().cursor_row(), 0);

  platform::SetScreenMode(0);
  adapter().SetCell(0, 0, 'A', 0x1F);
  platform::ClearScreen();
  EXPECT_EQ(adapter().CellCharacter(0, 0), ' ');
  EXPECT_EQ(adapter().CellAttribute(0, 0) >> 4, 0);
}

TEST_F(DisplayModesTest, TextSizeAcceptsOnlyEightyByTwentyFive) {
  adapter().SetCell(1, 1, 'Q', 7);
  // 80 by 25 is accepted and does not clear the screen, as the 'Q' at cell (1, 1) shows.
  platform::SetTextSize(80, 25);
  EXPECT_EQ(adapter().CellCharacter(1, 1), 'Q');
  EXPECT_EQ(ErrorOf([] { platform::SetTextSize(40, 25); }), 5);
  EXPECT_EQ(ErrorOf([] { platform::SetTextSize(80, 50); }), 5);
}

TEST_F(DisplayModesTest, SetPaletteEntryValidatesAttributeAndColourByMode) {
  struct Case {
    int mode, attribute;
    int32_t colour;
    bool accepted;
  };
  // In modes 0, 7 and 9 a colour is one value from 0 to 63. In modes 12 and 13, 64 in any one
  // channel is refused, and 1 << 24 sets a bit above the blue byte. Attributes run 0..15 in the
  // 16-colour modes and 0..255 in mode 13.
  const Case cases[] = {
      {0, 15, 63, true},
      {9, 0, 63, true},
      {9, 0, 64, false},
      {9, 16, 0, false},
      {9, -1, 0, false},
      {9, 3, -2, false},
      {7, 15, 42, true},
      {12, 15, Colour(63, 63, 63), true},
      {12, 0, Colour(64, 0, 0), false},
      {12, 0, Colour(0, 64, 0), false},
      {12, 0, Colour(0, 0, 64), false},
      {12, 16, 0, false},
      {13, 255, Colour(1, 2, 3), true},
      {13, 256, 0, false},
      {13, 0, 1 << 24, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.attribute << " " << c.colour);
    platform::SetScreenMode(c.mode);
    // ErrorOf gives 0 when the call raises no error.
    EXPECT_EQ(ErrorOf([&] { platform::SetPaletteEntry(c.attribute, c.colour); }),
              c.accepted ? 0 : 5);
    if (c.accepted) {
      EXPECT_EQ(adapter().PaletteEntry(c.attribute), c.colour);
    }
  }
}

TEST_F(DisplayModesTest, MinusOneLeavesAnEntry) {
  platform::SetScreenMode(12);
  platform::SetPaletteEntry(3, Colour(10, 20, 30));
  // A colour of -1 is accepted and leaves the entry unchanged.
  platform::SetPaletteEntry(3, -1);
  EXPECT_EQ(adapter().PaletteEntry(3), Colour(10, 20, 30));
}

TEST_F(DisplayModesTest, LoadPaletteIsAllOrNothing) {
  platform::SetScreenMode(9);
  // The table is indexed 1 to 20. A load starting at index 4 takes 16 elements, so entry n gets
  // table(4 + n): entry 0 gets 44 and entry 15 gets table(19), which is 59.
  platform::Array<int32_t> table(1, 20);
  for (int i = 1; i <= 20; ++i) table(i) = 40 + i;
  // Element 7 maps to entry 7 - 4 = 3. Its -1 leaves that entry at its default, which is 3 after
  // the reset.
  table(7) = -1;   // element 7 goes to entry 3, which it leaves
  table(20) = 64;  // out of range, but beyond the 16 elements 4..19
  platform::LoadPalette(table, 4);
  EXPECT_EQ(adapter().PaletteEntry(0), 44);
  EXPECT_EQ(adapter().PaletteEntry(3), 3);
  EXPECT_EQ(adapter().PaletteEntry(15), 59);

  platform::ResetPalette();
  std::vector<int32_t> before;
  for (int i = 0; i < 16; ++i) before.push_back(adapter().PaletteEntry(i));
  // Element 19 is loaded into entry 15, so the 64 there fails the whole call. Comparing all 16
  // entries with their earlier values shows none were written before the check.
  table(19) = 64;  // now inside the loaded run: nothing may change
  EXPECT_EQ(ErrorOf([&] { platform::LoadPalette(table, 4); }), 5);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(adapter().PaletteEntry(i), before[i]) << i;
}

TEST_F(DisplayModesTest, LoadPaletteNeedsAFullRunOfElements) {
  platform::SetScreenMode(13);
  // Indices 0 to 299 give 300 elements. Mode 13 needs 256, so a start of 44 leaves exactly 300 -
  // 44 = 256, and a start of 45 leaves one too few.
  platform::Array<int32_t> table(0, 299);
  EXPECT_EQ(ErrorOf([&] { platform::LoadPalette(table, 44); }), 0);   // 256 elements left
  EXPECT_EQ(ErrorOf([&] { platform::LoadPalette(table, 45); }), 5);   // 255 left
  EXPECT_EQ(ErrorOf([&] { platform::LoadPalette(table, 300); }), 5);  // none left
  // A start below the lower bound, or an array with no storage, raises error 9 instead of 5.
  EXPECT_EQ(ErrorOf([&] { platform::LoadPalette(table, -1); }), 9);   // before the table
  platform::Array<int32_t> unallocated;
  EXPECT_EQ(ErrorOf([&] { platform::LoadPalette(unallocated, 0); }), 9);
}

TEST_F(DisplayModesTest, TheSixteenColourDefaultsShowTheSameColoursInEveryMode) {
  platform::SetScreenMode(12);
  // DisplayedPalette converts entries to Rgb6, so different encodings can be compared. Entry 6 is
  // 20 in mode 9 and Colour(42, 21, 0) in mode 12, and both show as {42, 21, 0}.
  const std::vector<platform::Rgb6> standard = adapter().DisplayedPalette();
  ASSERT_EQ(standard.size(), 16u);
  for (const int mode : {0, 7, 9}) {
    platform::SetScreenMode(mode);
    EXPECT_EQ(adapter().DisplayedPalette(), standard) << mode;
  }
  platform::SetScreenMode(13);
  const std::vector<platform::Rgb6> table = adapter().DisplayedPalette();
  ASSERT_EQ(table.size(), 256u);
  // The first 16 entries of the 256-colour table equal the 16-colour defaults.
  EXPECT_TRUE(std::equal(standard.begin(), standard.end(), table.begin()));
}

TEST_F(DisplayModesTest, TheDefault256ColourTableHasGreysAndValidHues) {
  platform::SetScreenMode(13);
  // Entries 16 to 31 run from black to white, each a grey brighter than the one before.
  EXPECT_EQ(adapter().PaletteEntry(16), Colour(0, 0, 0));
  EXPECT_EQ(adapter().PaletteEntry(31), Colour(63, 63, 63));
  for (int i = 16; i < 32; ++i) {
    const platform::Rgb6 grey = adapter().DisplayedColour(i);
    EXPECT_TRUE(grey.r == grey.g && grey.g == grey.b) << i;
    if (i > 16) {
      EXPECT_GT(grey.r, adapter().DisplayedColour(i - 1).r) << i;
    }
  }
  // Every entry is a colour the palette primitives themselves would accept.
  for (int i = 0; i < 256; ++i) {
    // Writing each default back through SetPaletteEntry holds it to the same range rules as the
    // validation test.
    EXPECT_EQ(ErrorOf([&] { platform::SetPaletteEntry(i, adapter().PaletteEntry(i)); }), 0) << i;
  }
  // The hue part holds many different colours, not a filler.
  std::vector<int32_t> hues;
  for (int i = 32; i < 248; ++i) hues.push_back(adapter().PaletteEntry(i));
  std::sort(hues.begin(), hues.end());
  // After sorting, std::unique returns the end of the distinct values, so the difference counts
  // distinct colours among the 216 entries 32..247.
  EXPECT_GT(std::unique(hues.begin(), hues.end()) - hues.begin(), 150);
}

TEST_F(DisplayModesTest, ColourConversions) {
  struct EgaCase {
    int ega;
    platform::Rgb6 rgb;
  };
  // Bits 0, 1 and 2 give 42 of blue, green and red; bits 3, 4 and 5 add 21 of each. For example,
  // 20 = 16 + 4 gives green 21 and red 42, and 56 = 8 + 16 + 32 gives 21 in every channel.
  const EgaCase ega_cases[] = {
      {0, {0, 0, 0}},   {1, {0, 0, 42}},  {2, {0, 42, 0}},   {4, {42, 0, 0}},    {8, {0, 0, 21}},
      {16, {0, 21, 0}}, {32, {21, 0, 0}}, {20, {42, 21, 0}}, {56, {21, 21, 21}}, {63, {63, 63, 63}},
  };
  for (const EgaCase& c : ega_cases) EXPECT_EQ(platform::EgaColourToRgb6(c.ega), c.rgb) << c.ega;
  EXPECT_EQ(platform::ColourValueToRgb6(Colour(1, 2, 3)), (platform::Rgb6{1, 2, 3}));
  // Expand6To8 maps 0..63 onto 0..255, and 21 becomes 85 in the frame check below.
  EXPECT_EQ(platform::Expand6To8(63), 255);
  EXPECT_EQ(platform::Expand6To8(0), 0);

  platform::Frame frame;
  frame.width = 2;
  frame.height = 1;
  frame.pixels = {0, 1};
  frame.palette[1] = platform::Rgb6{63, 21, 0};
  // Each pixel index becomes three bytes through frame.palette: pixel 0 reads as 0, 0, 0 and pixel
  // 1 uses {63, 21, 0}.
  EXPECT_EQ(platform::FrameToRgb8(frame), (std::vector<uint8_t>{0, 0, 0, 255, 85, 0}));
}

}  // namespace
