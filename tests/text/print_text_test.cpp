// PrintText: the order of its refusals, where cells land, the four drawing manners in graphics
// and the text-mode path through the video BIOS.
#include "anvo/print_text.h"

#include <array>
#include <cstdint>
#include <string>

#include "font/load_text_font.h"
#include "platform/machine/display.h"
#include "platform/runtime/memory.h"
#include "tests/text/text_fixture.h"

namespace {

constexpr int kTextMode = 0;
constexpr int kEgaMode = 9;
constexpr int kVgaMode = 12;
constexpr uint8_t kGlyph = 'A';

// Row r of the test glyph: one pixel walking from the left edge to the right and back to the
// left every eight rows, so each row of the cell has its own column. Rows 14 and 15 are full,
// which a printer that drew them would show at once.
uint8_t GlyphRow(int r) {
  return r >= 14 ? 0xFF : static_cast<uint8_t>(0x80 >> (r % 8));
}

class PrintTextTest : public text_test::TextTest {
 protected:
  // Puts the test glyph at `code` of a bitmap of `words_per_glyph`; every other glyph is empty.
  void UseTestFont(int words_per_glyph, uint8_t code = kGlyph) {
    font::WordsPerGlyph = static_cast<int16_t>(words_per_glyph);
    for (int i = 0; i <= font::FontBitmap.UpperBound(); ++i) font::FontBitmap(i) = 0;
    for (int j = 0; j < words_per_glyph; ++j) {
      font::FontBitmap(words_per_glyph * code + j) =
          platform::Word(GlyphRow(2 * j + 1), GlyphRow(2 * j));
    }
  }

  int16_t Print(const std::string& text, int row, int column, int foreground, int background,
                int page) {
    int16_t status = 99;
    anvo::PrintText(text, static_cast<int16_t>(row), static_cast<int16_t>(column),
                    static_cast<int16_t>(foreground), static_cast<int16_t>(background),
                    static_cast<int16_t>(page), status);
    return status;
  }

  // Whether the cell with its top-left pixel at (x, y) shows the test glyph in `ink` on `paper`,
  // the 14 drawn rows exactly, with the two pixel rows below the cell still in `below` (glyph
  // rows 14 and 15 are never drawn); a negative `below` skips that check.
  void ExpectGlyphCell(int x, int y, int ink, int paper, int below) {
    for (int r = 0; r < (below < 0 ? 14 : 16); ++r) {
      for (int j = 0; j < 8; ++j) {
        const bool set = r < 14 && (GlyphRow(r) & (0x80 >> j)) != 0;
        const int expected = r >= 14 ? below : (set ? ink : paper);
        ASSERT_EQ(adapter().Pixel(x + j, y + r), expected)
            << "cell (" << x << ", " << y << ") pixel " << j << " row " << r;
      }
    }
  }

  void ExpectCellColour(int x, int y, int colour) {
    for (int r = 0; r < 14; ++r) {
      for (int j = 0; j < 8; ++j) ASSERT_EQ(adapter().Pixel(x + j, y + r), colour) << j << "," << r;
    }
  }

  void FillScreen(int colour) {
    const platform::ModeInfo& mode = adapter().mode();
    platform::DrawLine(0, 0, mode.width - 1, mode.height - 1, colour,
                       platform::LineKind::kFilledBox);
  }
};

TEST_F(PrintTextTest, RefusalsComeInTheirOrder) {
  struct Case {
    const char* what;
    int mode;
    int64_t far_bytes;
    int64_t string_bytes;
    int upper;  // upper bound of the font bitmap
    std::string text;
    int row, column, foreground, background, page;
    int16_t expected;
  };
  const std::string eighty(80, 'x');
  const std::string seventy_nine(79, 'x');
  const Case cases[] = {
      {"far memory short", kVgaMode, 4095, -1, 2047, "", 0, 0, 99, 99, 9, 0},
      {"string space short", kVgaMode, -1, 1023, 2047, "", 0, 0, 99, 99, 9, 0},
      {"bitmap too short", kVgaMode, -1, -1, 2046, "", 0, 0, 99, 99, 9, 5},
      {"empty text", kVgaMode, 4096, 1024, 2047, "", 0, 0, 99, 99, 9, -1},
      {"text page in graphics", kVgaMode, -1, -1, 2047, "A", 1, 1, 99, 0, 0, 1},
      {"graphics page in text mode", kTextMode, -1, -1, 2047, "A", 1, 1, 99, 0, -1, 1},
      {"page 4 in text mode", kTextMode, -1, -1, 2047, "A", 1, 1, 99, 0, 4, 1},
      {"text row 0", kTextMode, -1, -1, 2047, "A", 0, 1, 99, 0, 0, 2},
      {"text row 26", kTextMode, -1, -1, 2047, "A", 26, 1, 99, 0, 3, 2},
      {"text column 81", kTextMode, -1, -1, 2047, "A", 25, 81, 99, 0, 0, 2},
      {"cell column 0", kVgaMode, -1, -1, 2047, "A", 1, 0, 99, 0, -1, 2},
      {"cell column 80 with 2", kVgaMode, -1, -1, 2047, "AB", 1, 80, 99, 0, -9, 3},
      {"cell row 35", kVgaMode, -1, -1, 2047, "A", 35, 1, 99, 0, -1, 2},
      {"cell row 34", kVgaMode, -1, -1, 2047, "A", 34, 1, 7, 0, -1, -1},
      {"huge column", kVgaMode, -1, -1, 2047, "A", 1, 32767, 99, 0, -1, 2},
      {"pixel x -1", kVgaMode, -1, -1, 2047, "A", 2, 7, 99, 0, -10, 2},
      {"pixel y -1", kVgaMode, -1, -1, 2047, "A", 3, 6, 99, 0, -10, 2},
      {"pixel x 636", kVgaMode, -1, -1, 2047, "A", 639, 7, 99, 0, -10, 2},
      {"pixel y 474", kVgaMode, -1, -1, 2047, "A", 3, 481, 99, 0, -10, 2},
      {"80 at column 2", kVgaMode, -1, -1, 2047, eighty, 1, 2, 99, 0, -1, 3},
      {"80 at text column 2", kTextMode, -1, -1, 2047, eighty, 1, 2, 99, 0, 0, 3},
      {"79 at column 2", kVgaMode, -1, -1, 2047, seventy_nine, 1, 2, 7, 0, -1, -1},
      {"pixel run to 640", kVgaMode, -1, -1, 2047, "ABCDE", 603, 7, 7, 0, -10, -1},
      {"pixel run to 641", kVgaMode, -1, -1, 2047, "ABCDE", 604, 7, 7, 0, -10, 3},
      {"foreground 16", kVgaMode, -1, -1, 2047, "A", 1, 1, 16, 0, -1, 4},
      {"foreground -1", kVgaMode, -1, -1, 2047, "A", 1, 1, -1, 0, -1, 4},
      {"background 16", kVgaMode, -1, -1, 2047, "A", 1, 1, 7, 16, -1, 4},
      {"background -17 in text mode", kTextMode, -1, -1, 2047, "A", 1, 1, 7, -17, 0, 4},
      {"background -17 in graphics", kVgaMode, -1, -1, 2047, "A", 1, 1, 7, -17, -1, -1},
      {"background -16 in text mode", kTextMode, -1, -1, 2047, "A", 1, 1, 7, -16, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::SetScreenMode(c.mode);
    platform::SetFreeMemoryForTesting(c.far_bytes, c.string_bytes);
    font::FontBitmap.Allocate(0, c.upper);
    UseTestFont(8);
    EXPECT_EQ(Print(c.text, c.row, c.column, c.foreground, c.background, c.page), c.expected);
  }
}

TEST_F(PrintTextTest, RefusalsDrawNothing) {
  platform::SetScreenMode(kVgaMode);
  UseTestFont(8);
  const std::vector<uint8_t> before = Screen();
  EXPECT_EQ(Print("A", 1, 80, 16, 3, -1), 4);
  EXPECT_EQ(Print(std::string(80, 'A'), 1, 2, 7, 3, -1), 3);
  EXPECT_EQ(Screen(), before);
}

TEST_F(PrintTextTest, CellsLandByPage) {
  for (const int words_per_glyph : {7, 8}) {
    SCOPED_TRACE(words_per_glyph);
    platform::SetScreenMode(kEgaMode);
    platform::SetScreenMode(kVgaMode);
    UseTestFont(words_per_glyph);
    // Row 2, column 2 in cells: the first cell's top-left pixel is (8, 14).
    EXPECT_EQ(Print("AA", 2, 2, 14, 1, -1), -1);
    ExpectGlyphCell(8, 14, 14, 1, 0);
    ExpectGlyphCell(16, 14, 14, 1, 0);
    EXPECT_EQ(adapter().Pixel(7, 14), 0);
    EXPECT_EQ(adapter().Pixel(24, 14), 0);
    // Every page from -9 to -1 places by cells.
    EXPECT_EQ(Print("A", 30, 70, 13, 2, -9), -1);
    ExpectGlyphCell(8 * 69, 14 * 29, 13, 2, 0);
    // Pixel placement: the reference point (103, 57) lies 3 right of and 7 below (100, 50).
    EXPECT_EQ(Print("A", 103, 57, 12, 4, -10), -1);
    ExpectGlyphCell(100, 50, 12, 4, 0);
    EXPECT_EQ(adapter().Pixel(99, 50), 0);
    EXPECT_EQ(adapter().Pixel(100, 49), 0);
  }
}

TEST_F(PrintTextTest, SeventyNineCharactersFillTheLineToColumn80) {
  platform::SetScreenMode(kVgaMode);
  UseTestFont(8);
  EXPECT_EQ(Print(std::string(78, ' ') + "A", 3, 2, 15, 6, -1), -1);
  ExpectCellColour(8, 28, 6);
  ExpectGlyphCell(632, 28, 15, 6, 0);
  EXPECT_EQ(adapter().Pixel(7, 28), 0);
}

TEST_F(PrintTextTest, DrawingMannersInGraphics) {
  platform::SetScreenMode(kVgaMode);
  UseTestFont(8);
  struct Case {
    const char* what;
    int background;
    int glyph_ink;     // colour of the set pixels of 'A'
    int glyph_paper;   // colour of the clear pixels in the cells of 'A'
    int blank_colour;  // colour of the blank's cell
  };
  // The screen starts in colour 9; the foreground is 5.
  const Case cases[] = {
      {"opaque", 3, 5, 3, 3},
      {"behind characters, -3", -3, 5, 3, 9},
      {"behind characters, -16 is colour 0", -16, 5, 0, 9},
      {"behind characters, -1 is colour 1", -1, 5, 1, 9},
      {"exclusive-or", -17, 9 ^ 5, 9, 9},
      {"exclusive-or, -32", -32, 9 ^ 5, 9, 9},
      {"transparent", -33, 5, 9, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FillScreen(9);
    EXPECT_EQ(Print("A A", 5, 10, 5, c.background, -1), -1);
    ExpectGlyphCell(72, 56, c.glyph_ink, c.glyph_paper, 9);
    ExpectCellColour(80, 56, c.blank_colour);
    ExpectGlyphCell(88, 56, c.glyph_ink, c.glyph_paper, 9);
    EXPECT_EQ(adapter().Pixel(96, 56), 9);
  }
}

TEST_F(PrintTextTest, ExclusiveOrTwiceRestoresTheScreen) {
  platform::SetScreenMode(kVgaMode);
  UseTestFont(8);
  // A screen of stripes, so that the glyph lands on more than one colour.
  for (int y = 0; y < 480; y += 3)
    platform::DrawLine(0, y, 639, y, y % 16, platform::LineKind::kLine);
  const std::vector<uint8_t> before = Screen();
  EXPECT_EQ(Print("AAA", 4, 7, 11, -20, -1), -1);
  EXPECT_NE(Screen(), before);
  EXPECT_EQ(Print("AAA", 4, 7, 11, -20, -1), -1);
  EXPECT_EQ(Screen(), before);
}

TEST_F(PrintTextTest, TextModeWritesThroughTheBios) {
  platform::SetScreenMode(kTextMode);
  for (int column = 0; column < 80; ++column) adapter().SetCell(column, 2, 'x', 0x1F);

  EXPECT_EQ(Print("A B", 3, 5, 14, 2, 0), -1);
  const std::array<uint8_t, 3> written = {'A', ' ', 'B'};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(adapter().CellCharacter(4 + i, 2), written[static_cast<std::size_t>(i)]);
    EXPECT_EQ(adapter().CellAttribute(4 + i, 2), 2 * 16 + 14);
  }
  EXPECT_EQ(adapter().CellCharacter(7, 2), 'x');
  EXPECT_EQ(adapter().cursor_row(), 2);
  EXPECT_EQ(adapter().cursor_column(), 7);

  // A negative background writes the non-blank characters only; blanks leave their cells.
  struct Case {
    int background;
    int attribute;
  };
  for (const Case& c : {Case{-2, 2 * 16 + 9}, Case{-16, 9}, Case{-15, 15 * 16 + 9}}) {
    SCOPED_TRACE(c.background);
    for (int column = 0; column < 80; ++column) adapter().SetCell(column, 2, 'x', 0x1F);
    EXPECT_EQ(Print("C D", 3, 1, 9, c.background, 0), -1);
    EXPECT_EQ(adapter().CellCharacter(0, 2), 'C');
    EXPECT_EQ(adapter().CellAttribute(0, 2), c.attribute);
    EXPECT_EQ(adapter().CellCharacter(1, 2), 'x');
    EXPECT_EQ(adapter().CellAttribute(1, 2), 0x1F);
    EXPECT_EQ(adapter().CellCharacter(2, 2), 'D');
    EXPECT_EQ(adapter().cursor_column(), 3);
  }
}

TEST_F(PrintTextTest, TextModeFillsTheLastColumn) {
  platform::SetScreenMode(kTextMode);
  EXPECT_EQ(Print("yz", 25, 79, 7, 0, 0), -1);
  EXPECT_EQ(adapter().CellCharacter(78, 24), 'y');
  EXPECT_EQ(adapter().CellCharacter(79, 24), 'z');
  EXPECT_EQ(Print("yz", 25, 80, 7, 0, 0), 3);
}

TEST_F(PrintTextTest, CellsOffASmallScreenAreClipped) {
  // The limits are those of a 640x480 screen in every mode: on the 640x350 screen row 25 is the
  // last whole one and row 26 draws nothing, without an error.
  platform::SetScreenMode(kEgaMode);
  UseTestFont(8);
  EXPECT_EQ(Print("A", 25, 80, 7, 3, -1), -1);
  ExpectGlyphCell(632, 336, 7, 3, -1);
  const std::vector<uint8_t> before = Screen();
  EXPECT_EQ(Print("A", 26, 1, 7, 3, -1), -1);
  EXPECT_EQ(Screen(), before);
}

}  // namespace
