// What the hosts see: rendered frames in every mode, the text screen as UTF-8, the change flag,
// and PrintLine in the text and graphics modes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/frame.h"
#include "platform/machine.h"
#include "platform/rom_font.h"

namespace {

using platform::Pc;

uint8_t RomRow(uint8_t code, int row) {
  return platform::kRomFont8x16[static_cast<std::size_t>(code) * 16 + row];
}

// Whether the 8 pixels of `frame` at (x, y).. show the bit row `bits` in `ink` on `paper`.
bool ShowsRow(const platform::Frame& frame, int x, int y, uint8_t bits, uint8_t ink,
              uint8_t paper) {
  for (int bit = 0; bit < 8; ++bit) {
    const uint8_t expected = (bits & (0x80 >> bit)) ? ink : paper;
    if (frame.pixels[static_cast<std::size_t>(y) * frame.width + x + bit] != expected) return false;
  }
  return true;
}

class DisplayPictureTest : public ::testing::Test {
 protected:
  void SetUp() override { Pc().Reset(); }
  platform::DisplayAdapter& adapter() { return Pc().adapter(); }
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
  platform::SetPaletteEntry(77, 1 + 256 * 2 + 65536 * 3);
  const platform::Frame frame = Render();
  EXPECT_EQ(frame.pixels.back(), 77);
  EXPECT_EQ(frame.palette[77], (platform::Rgb6{1, 2, 3}));
}

TEST_F(DisplayPictureTest, TextCellsAreDrawnWithTheFontInTheirAttributeColours) {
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
  adapter().SetCell(0, 0, 0x80, 7);  // Cyrillic capital A
  adapter().SetCell(1, 0, 0xC9, 7);  // double box corner
  adapter().SetCell(2, 0, 0x18, 7);  // up arrow
  adapter().SetCell(3, 0, 0x00, 7);
  adapter().SetCell(4, 0, 'z', 7);
  const auto lines = adapter().TextScreenUtf8();
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0].substr(0, 11), "\xD0\x90\xE2\x95\x94\xE2\x86\x91 z ");
  EXPECT_EQ(lines[24], std::string(80, ' '));
}

TEST_F(DisplayPictureTest, TheChangeFlagFollowsEveryVisibleChange) {
  platform::SetScreenMode(12);
  adapter().TakeChanged();
  EXPECT_FALSE(adapter().TakeChanged());
  struct Case {
    const char* what;
    std::function<void()> change;
    bool visible;
  };
  const Case cases[] = {
      {"pixel", [] { platform::PlotPixel(1, 1, 3); }, true},
      {"same pixel again", [] { platform::PlotPixel(1, 1, 3); }, false},
      {"reading", [] { platform::ReadPixel(1, 1); }, false},
      {"palette", [] { platform::SetPaletteEntry(3, 1); }, true},
      {"same palette entry again", [] { platform::SetPaletteEntry(3, 1); }, false},
      {"mode", [] { platform::SetScreenMode(0); }, true},
      {"cell", [&] { adapter().SetCell(0, 0, 'x', 7); }, true},
      {"cursor", [&] { adapter().SetCursor(5, 5); }, true},
      {"text line", [] { platform::PrintLine("hi"); }, true},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(adapter().TakeChanged(), c.visible) << c.what;
    EXPECT_FALSE(adapter().TakeChanged()) << c.what;
  }
}

TEST_F(DisplayPictureTest, PrintLineWritesTextLinesAndScrolls) {
  adapter().text_attribute = 0x1F;
  platform::PrintLine("Unknown error");
  platform::PrintLine("Program abort");
  auto lines = adapter().TextScreenUtf8();
  EXPECT_EQ(lines[0].substr(0, 14), "Unknown error ");
  EXPECT_EQ(lines[1].substr(0, 13), "Program abort");
  EXPECT_EQ(adapter().CellAttribute(0, 1), 0x1F);
  EXPECT_EQ(adapter().cursor_column(), 0);
  EXPECT_EQ(adapter().cursor_row(), 2);

  // A line of exactly the screen's width is not followed by an empty one; a longer one wraps.
  platform::PrintLine(std::string(80, 'w'));
  EXPECT_EQ(adapter().cursor_row(), 3);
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
      EXPECT_TRUE(ShowsRow(frame, 0, row, first, 15, 0)) << row;
      EXPECT_TRUE(ShowsRow(frame, 8, c.cell_height + row, second, 15, 0)) << row;
    }
    // Filling the grid scrolls the picture up by one cell row.
    for (int i = 3; i < c.rows; ++i) platform::PrintLine("");
    EXPECT_EQ(adapter().cursor_row(), c.rows - 1);
    platform::PrintLine("");
    const platform::Frame scrolled = Render();
    for (int row = 0; row < c.cell_height; ++row) {
      EXPECT_EQ(
          std::vector<uint8_t>(scrolled.pixels.begin() + row * scrolled.width,
                               scrolled.pixels.begin() + (row + 1) * scrolled.width),
          std::vector<uint8_t>(frame.pixels.begin() + (c.cell_height + row) * frame.width,
                               frame.pixels.begin() + (c.cell_height + row + 1) * frame.width));
    }
  }
}

}  // namespace
