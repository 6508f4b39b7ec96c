// What the hosts see: rendered frames in every mode, the text screen as UTF-8, what changed,
// and PrintLine in the text and graphics modes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/machine/display.h"
#include "platform/machine/frame.h"
#include "platform/machine/machine.h"
#include "platform/machine/rom_font.h"

namespace {

using platform::Pc;

// The font holds 16 bytes per character code, one per pixel row.
uint8_t RomRow(uint8_t code, int row) {
  return platform::kRomFont8x16[static_cast<std::size_t>(code) * 16 + row];
}

// Whether the 8 pixels of `frame` at (x, y).. show the bit row `bits` in `ink` on `paper`.
bool ShowsRow(const platform::Frame& frame, int x, int y, uint8_t bits, uint8_t ink,
              uint8_t paper) {
  for (int bit = 0; bit < 8; ++bit) {
    // Shifting 0x80 right tests bits from the top down, so the high bit is the pixel at x.
    const uint8_t expected = (bits & (0x80 >> bit)) ? ink : paper;
    // Pixels are stored row by row, frame.width to a row.
    if (frame.pixels[static_cast<std::size_t>(y) * frame.width + x + bit] != expected) return false;
  }
  return true;
}

class DisplayPictureTest : public ::testing::Test {
 protected:
  void SetUp() override { Pc().Reset(); }
  platform::DisplayAdapter& adapter() { return Pc().adapter(); }
  // Draws the whole current screen into a new frame. The update tests compare against this.
  platform::Frame Render() {
    platform::Frame frame;
    adapter().RenderFrame(frame);
    return frame;
  }
};

TEST_F(DisplayPictureTest, FramesHaveTheModesSizeAndAFourByThreeAspect) {
  struct Case {
    int mode, width, height, palette_size;
    double aspect;
  };
  // The aspect fits each picture to 4:3. A 640-pixel width needs 480 rows, so 400 rows need pixels
  // 480 / 400 = 1.2 tall and 350 rows need 480 / 350; 640 by 480 is square.
  const Case cases[] = {
      {0, 640, 400, 16, 1.2},  {7, 320, 200, 16, 1.2},   {9, 640, 350, 16, 480.0 / 350},
      {12, 640, 480, 16, 1.0}, {13, 320, 200, 256, 1.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    platform::SetScreenMode(c.mode);
    const platform::Frame frame = Render();
    EXPECT_EQ(frame.width, c.width);
    EXPECT_EQ(frame.height, c.height);
    EXPECT_EQ(frame.pixels.size(), static_cast<std::size_t>(c.width) * c.height);
    EXPECT_EQ(frame.palette_size, c.palette_size);
    EXPECT_DOUBLE_EQ(frame.pixel_aspect, c.aspect);
  }
}

TEST_F(DisplayPictureTest, GraphicsFramesCarryPixelsAndThePalette) {
  platform::SetScreenMode(13);
  platform::PlotPixel(319, 199, 77);
  // The colour is set after plotting, and the frame still carries it, so the palette is read when
  // rendering.
  platform::SetPaletteEntry(77, 1 + 256 * 2 + 65536 * 3);
  const platform::Frame frame = Render();
  EXPECT_EQ(frame.pixels.back(), 77);
  EXPECT_EQ(frame.palette[77], (platform::Rgb6{1, 2, 3}));
}

TEST_F(DisplayPictureTest, TextCellsAreDrawnWithTheFontInTheirAttributeColours) {
  // The high nibble of an attribute is the paper and the low nibble the ink: 0x1E is ink 0x0E on
  // 0x01. Cells are 8 by 16 pixels, so column 2, row 1 starts at pixel (16, 16).
  adapter().SetCell(2, 1, 'A', 0x1E);
  adapter().SetCell(3, 1, 'B', 0x70);
  platform::Frame frame = Render();
  for (int row = 0; row < 16; ++row) {
    EXPECT_TRUE(ShowsRow(frame, 16, 16 + row, RomRow('A', row), 0x0E, 0x01)) << row;
    EXPECT_TRUE(ShowsRow(frame, 24, 16 + row, RomRow('B', row), 0x00, 0x07)) << row;
  }
  // The mouse driver's text pointer shows one cell with another character and attribute.
  adapter().RenderFrame(frame, platform::CellOverride{3, 1, 'C', 0x4F});
  for (int row = 0; row < 16; ++row) {
    EXPECT_TRUE(ShowsRow(frame, 24, 16 + row, RomRow('C', row), 0x0F, 0x04)) << row;
  }
  EXPECT_EQ(adapter().CellCharacter(3, 1), 'B');
}

TEST_F(DisplayPictureTest, TheTextScreenReadsAsUtf8) {
  // Codes above 0x7F and below 0x20 come out as multi-byte UTF-8 characters, and code 0 as a
  // space. The first six cells therefore take 2 + 3 + 3 + 1 + 1 + 1 = 11 bytes.
  adapter().SetCell(0, 0, 0x80, 7);  // Cyrillic capital A
  adapter().SetCell(1, 0, 0xC9, 7);  // double box corner
  adapter().SetCell(2, 0, 0x18, 7);  // up arrow
  adapter().SetCell(3, 0, 0x00, 7);
  adapter().SetCell(4, 0, 'z', 7);
  const auto lines = adapter().TextScreenUtf8();
  // The screen comes back as 25 strings, and an untouched row is 80 spaces.
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0].substr(0, 11), "\xD0\x90\xE2\x95\x94\xE2\x86\x91 z ");
  EXPECT_EQ(lines[24], std::string(80, ' '));
}

// The changed rectangle is what a host converts and shows: it must hold every pixel that
// changed, and stay small for the small changes that the pointer, a blinking bar or a key make.
TEST_F(DisplayPictureTest, TheChangedRectangleHoldsEveryVisibleChange) {
  using platform::PixelRect;
  platform::SetScreenMode(12);
  platform::Frame frame;
  // A rectangle is x, y, width and height, as the one-pixel case {1, 2, 1, 1} shows. An empty
  // frame first gets the whole screen, and a second call with nothing changed returns an empty
  // rectangle.
  EXPECT_EQ(adapter().UpdateFrame(frame), (PixelRect{0, 0, 640, 480})) << "a new frame";
  EXPECT_TRUE(adapter().UpdateFrame(frame).empty());
  struct Case {
    const char* what;
    std::function<void()> change;
    PixelRect changed;
  };
  // Two pixels give their bounding box: x 10..30 is 21 wide and y 5..20 is 16 tall. The line is
  // clipped to x 630..639, 10 wide. Palette and mode changes report the whole screen. Cell (2, 1)
  // is the 8 by 16 area at (16, 16). The cursor moving from cell (0, 0) to (5, 5) spans 6 cells by
  // 6 rows, 48 by 96 pixels.
  const Case cases[] = {
      {"pixel", [] { platform::PlotPixel(1, 2, 3); }, {1, 2, 1, 1}},
      {"same pixel again", [] { platform::PlotPixel(1, 2, 3); }, {}},
      {"two pixels",
       [] { platform::PlotPixel(10, 20, 3), platform::PlotPixel(30, 5, 3); },
       {10, 5, 21, 16}},
      {"reading", [] { platform::ReadPixel(1, 1); }, {}},
      {"line off the screen's edge",
       [] { platform::DrawLine(630, 470, 700, 470, 5, platform::LineKind::kLine); },
       {630, 470, 10, 1}},
      {"filled box",
       [] { platform::DrawLine(50, 60, 40, 70, 6, platform::LineKind::kFilledBox); },
       {40, 60, 11, 11}},
      {"flood fill inside a box outline",
       [] {
         // The outline spans 100..110 by 100..105, 11 by 6 pixels. The fill paints only its 9 by 4
         // interior, so the box and fill together report the outline's rectangle.
         platform::DrawLine(100, 100, 110, 105, 2, platform::LineKind::kBox);
         platform::FloodFill(105, 102, 4, 2);
       },
       {100, 100, 11, 6}},
      {"palette", [] { platform::SetPaletteEntry(3, 1); }, {0, 0, 640, 480}},
      {"same palette entry again", [] { platform::SetPaletteEntry(3, 1); }, {}},
      {"mode", [] { platform::SetScreenMode(0); }, {0, 0, 640, 400}},
      {"cell", [&] { adapter().SetCell(2, 1, 'x', 7); }, {16, 16, 8, 16}},
      {"cursor, from the cell it leaves to the one it enters",
       [&] { adapter().SetCursor(5, 5); },
       {0, 0, 48, 96}},
      {"text line", [] { platform::PrintLine("hi"); }, {0, 80, 56, 32}},
  };
  for (const Case& c : cases) {
    c.change();
    // Each change reports exactly its rectangle, and an immediate second update reports nothing,
    // so one call brings the frame fully up to date.
    EXPECT_EQ(adapter().UpdateFrame(frame), c.changed) << c.what;
    EXPECT_TRUE(adapter().UpdateFrame(frame).empty()) << c.what;
  }
}

// A frame brought up to date piece by piece shows what a frame drawn afresh shows, in every
// mode and through scrolling, fonts and cursor moves.
TEST_F(DisplayPictureTest, AFrameUpdatedPieceByPieceEqualsOneDrawnAfresh) {
  const std::function<void()> steps[] = {
      [] { platform::SetScreenMode(13); },
      [] { platform::PlotPixel(319, 199, 77); },
      [] { platform::DrawLine(0, 0, 319, 199, 9, platform::LineKind::kLine); },
      [] { platform::SetPaletteEntry(77, 1 + 256 * 2 + 65536 * 3); },
      [] { platform::SetScreenMode(9); },
      [] { platform::DrawLine(5, 5, 60, 30, 4, platform::LineKind::kFilledBox); },
      [] {
        // BlockSize gives the buffer length for a 20 by 10 block, the same area that SaveBlock
        // copies from 0..19 by 0..9.
        std::vector<uint8_t> block(platform::BlockSize(20, 10));
        platform::SaveBlock(0, 0, 19, 9, block);
        platform::RestoreBlock(300, 200, block);
      },
      [] {
        // Thirty lines are more than the 25 rows of mode 9, so printing scrolls the graphics
        // picture.
        for (int i = 0; i < 30; ++i) platform::PrintLine("line " + std::to_string(i));
      },
      [] { platform::SetScreenMode(0); },
      [&] { adapter().SetCell(79, 24, 'Z', 0x4E); },
      [&] { adapter().SetCursor(40, 12); },
      [] {
        for (int i = 0; i < 30; ++i) platform::PrintLine("text " + std::to_string(i));
      },
  };
  platform::Frame updated;
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    steps[i]();
    const platform::PixelRect changed = adapter().UpdateFrame(updated);
    // After every step, the frame updated step by step must match a full render in size, pixels
    // and palette, and the step must report some change.
    const platform::Frame fresh = Render();
    ASSERT_EQ(updated.width, fresh.width) << i;
    ASSERT_EQ(updated.height, fresh.height) << i;
    EXPECT_EQ(updated.pixels, fresh.pixels) << "step " << i;
    EXPECT_EQ(updated.palette, fresh.palette) << "step " << i;
    EXPECT_FALSE(changed.empty()) << "step " << i;
  }
}

TEST_F(DisplayPictureTest, PrintLineWritesTextLinesAndScrolls) {
  // Printed text takes this attribute, as the check on row 1 shows.
  adapter().SetTextAttribute(0x1F);
  platform::PrintLine("Unknown error");
  platform::PrintLine("Program abort");
  auto lines = adapter().TextScreenUtf8();
  EXPECT_EQ(lines[0].substr(0, 14), "Unknown error ");
  EXPECT_EQ(lines[1].substr(0, 13), "Program abort");
  EXPECT_EQ(adapter().CellAttribute(0, 1), 0x1F);
  EXPECT_EQ(adapter().cursor_column(), 0);
  // Each line leaves the cursor at column 0 of the next row.
  EXPECT_EQ(adapter().cursor_row(), 2);

  // A line of exactly the screen's width is not followed by an empty one; a longer one wraps.
  platform::PrintLine(std::string(80, 'w'));
  // Eighty characters fill row 2 exactly, and the cursor goes to row 3, not 4.
  EXPECT_EQ(adapter().cursor_row(), 3);
  // The 81st character wraps to column 0 of row 4, and the cursor then moves to row 5.
  platform::PrintLine(std::string(81, 'v'));
  EXPECT_EQ(adapter().CellCharacter(79, 3), 'v');
  EXPECT_EQ(adapter().CellCharacter(0, 4), 'v');
  EXPECT_EQ(adapter().CellCharacter(1, 4), ' ');
  EXPECT_EQ(adapter().cursor_row(), 5);

  // A line on the bottom row moves the screen up one line.
  for (int i = 5; i < 25; ++i) platform::PrintLine("line " + std::to_string(i));
  EXPECT_EQ(adapter().cursor_row(), 24);
  lines = adapter().TextScreenUtf8();
  EXPECT_EQ(lines[0].substr(0, 13), "Program abort");
  EXPECT_EQ(lines[23].substr(0, 7), "line 24");
  EXPECT_EQ(lines[24], std::string(80, ' '));
}

TEST_F(DisplayPictureTest, PrintLineDrawsTheRomFontInGraphicsCells) {
  struct Case {
    int mode, cell_height, rows;
  };
  // Cell height by mode: 14 in mode 9 (350 / 14 = 25 rows), 16 in mode 12 (480 / 16 = 30), and 8
  // in modes 13 and 7 (200 / 8 = 25).
  const Case cases[] = {{9, 14, 25}, {12, 16, 30}, {13, 8, 25}, {7, 8, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    platform::SetScreenMode(c.mode);
    platform::PrintLine("#");
    platform::PrintLine(" M");
    const platform::Frame frame = Render();
    for (int row = 0; row < c.cell_height; ++row) {
      // The 8-row cells merge each pair of the 16 font rows.
      const uint8_t first =
          c.cell_height == 8 ? (RomRow('#', 2 * row) | RomRow('#', 2 * row + 1)) : RomRow('#', row);
      const uint8_t second =
          c.cell_height == 8 ? (RomRow('M', 2 * row) | RomRow('M', 2 * row + 1)) : RomRow('M', row);
      // Text is drawn in ink 15 on paper 0, and " M" puts the M at x 8 in the second cell row.
      EXPECT_TRUE(ShowsRow(frame, 0, row, first, 15, 0)) << row;
      EXPECT_TRUE(ShowsRow(frame, 8, c.cell_height + row, second, 15, 0)) << row;
    }
    // Filling the grid scrolls the picture up by one cell row.
    for (int i = 3; i < c.rows; ++i) platform::PrintLine("");
    EXPECT_EQ(adapter().cursor_row(), c.rows - 1);
    platform::PrintLine("");
    const platform::Frame scrolled = Render();
    for (int row = 0; row < c.cell_height; ++row) {
      // After the scroll, each pixel row of the top cell row equals the matching row of the second
      // cell row before it, so " M" has moved up by one cell.
      EXPECT_EQ(
          std::vector<uint8_t>(scrolled.pixels.begin() + row * scrolled.width,
                               scrolled.pixels.begin() + (row + 1) * scrolled.width),
          std::vector<uint8_t>(frame.pixels.begin() + (c.cell_height + row) * frame.width,
                               frame.pixels.begin() + (c.cell_height + row + 1) * frame.width));
    }
  }
}

}  // namespace
