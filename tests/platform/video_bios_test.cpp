// The video BIOS services as the text and input libraries use them.
#include <gtest/gtest.h>

#include <vector>

#include "platform/machine/display.h"
#include "platform/machine/frame.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/machine.h"
#include "platform/runtime/memory.h"
#include "platform/machine/rom_font.h"

namespace {

using platform::Hex;
using platform::Pc;
using platform::Registers;

Registers Video(int16_t ax, int16_t bx = 0, int16_t cx = 0, int16_t dx = 0) {
  Registers in;
  in.ax = ax;
  in.bx = bx;
  in.cx = cx;
  in.dx = dx;
  Registers out;
  platform::CallInterrupt(0x10, in, out);
  return out;
}

class VideoBiosTest : public ::testing::Test {
 protected:
  void SetUp() override { Pc().Reset(); }
  platform::DisplayAdapter& adapter() { return Pc().adapter(); }
};

TEST_F(VideoBiosTest, GetModeTellsTextFromGraphics) {
  struct Case {
    int mode, video_mode, columns;
  };
  const Case cases[] = {{0, 3, 80}, {7, 0x0D, 40}, {9, 0x10, 80}, {12, 0x12, 80}, {13, 0x13, 40}};
  for (const Case& c : cases) {
    platform::SetScreenMode(c.mode);
    const Registers out = Video(Hex(0x0F00));
    EXPECT_EQ(platform::Low(out.ax), c.video_mode) << c.mode;
    EXPECT_EQ(platform::High(out.ax), c.columns) << c.mode;
    EXPECT_EQ(platform::High(out.bx), 0) << c.mode;
  }
}

TEST_F(VideoBiosTest, SetModeSwitchesToKnownModesOnly) {
  Video(Hex(0x0012));
  EXPECT_EQ(platform::CurrentScreenMode(), 12);
  Video(Hex(0x0099));
  EXPECT_EQ(platform::CurrentScreenMode(), 12);
  Video(Hex(0x0003));
  EXPECT_EQ(platform::CurrentScreenMode(), 0);
}

TEST_F(VideoBiosTest, CursorPositionIsKeptPerPage) {
  Video(Hex(0x0200), Hex(0x0000), 0, Hex(0x0A05));  // page 0: row 10, column 5
  Video(Hex(0x0200), Hex(0x0100), 0, Hex(0x0203));  // page 1: row 2, column 3
  EXPECT_EQ(adapter().cursor_row(), 10);
  EXPECT_EQ(adapter().cursor_column(), 5);
  EXPECT_EQ(Video(Hex(0x0300), Hex(0x0000)).dx, Hex(0x0A05));
  EXPECT_EQ(Video(Hex(0x0300), Hex(0x0100)).dx, Hex(0x0203));
  // Just past the last column is a legal place; nothing is written there.
  Video(Hex(0x0200), 0, 0, Hex(0x0050));
  EXPECT_EQ(adapter().cursor_column(), 80);
  Video(Hex(0x0958), Hex(0x0007), 1);
  EXPECT_EQ(adapter().CellCharacter(0, 1), ' ');
}

TEST_F(VideoBiosTest, WriteCharacterLeavesTheCursorWhereItWas) {
  Video(Hex(0x0200), 0, 0, Hex(0x0304));
  Video(Hex(0x0941), Hex(0x001E), 1);  // 'A', yellow on blue, once
  EXPECT_EQ(adapter().CellCharacter(4, 3), 'A');
  EXPECT_EQ(adapter().CellAttribute(4, 3), 0x1E);
  EXPECT_EQ(adapter().cursor_column(), 4);
  EXPECT_EQ(adapter().cursor_row(), 3);

  // A count runs on along the row and into the next.
  Video(Hex(0x0200), 0, 0, Hex(0x004E));
  Video(Hex(0x092A), Hex(0x0007), 3);
  EXPECT_EQ(adapter().CellCharacter(78, 0), '*');
  EXPECT_EQ(adapter().CellCharacter(79, 0), '*');
  EXPECT_EQ(adapter().CellCharacter(0, 1), '*');
  EXPECT_EQ(adapter().CellCharacter(1, 1), ' ');

  // Another page's cells are not the shown ones.
  Video(Hex(0x0941), Hex(0x0207), 1);
  EXPECT_EQ(adapter().CellCharacter(0, 0), ' ');
}

TEST_F(VideoBiosTest, TextServicesDoNothingInGraphicsModes) {
  platform::SetScreenMode(9);
  Video(Hex(0x0200), 0, 0, Hex(0x0304));
  Video(Hex(0x0941), Hex(0x001E), 1);
  Video(Hex(0x0100), 0, Hex(0x2807));
  Video(Hex(0x1101));
  EXPECT_EQ(adapter().cursor_column(), 0);
  EXPECT_TRUE(adapter().CursorShape().has_value());
  EXPECT_EQ(adapter().glyph_height(), 16);
  EXPECT_EQ(adapter().CellCharacter(4, 3), ' ');
}

TEST_F(VideoBiosTest, CursorShapeShowsOrHidesTheCursor) {
  Video(Hex(0x0100), 0, Hex(0x2807));
  EXPECT_FALSE(adapter().CursorShape().has_value());
  Video(Hex(0x0100), 0, Hex(0x0507));  // the bottom three lines of an 8-line cell
  ASSERT_TRUE(adapter().CursorShape().has_value());
  EXPECT_EQ(*adapter().CursorShape(), (std::pair<int, int>{5, 7}));
  EXPECT_EQ(Video(Hex(0x0300)).cx, Hex(0x0507));

  // Drawn into a frame, the shape covers the bottom three eighths of the 16-row cell.
  adapter().SetCell(2, 1, ' ', 0x0C);
  adapter().SetCursor(2, 1);
  platform::Frame frame;
  adapter().RenderFrame(frame);
  adapter().DrawTextCursor(frame);
  for (int line = 0; line < 16; ++line) {
    const uint8_t expected = line >= 10 ? 0x0C : 0x00;
    EXPECT_EQ(frame.pixels[static_cast<std::size_t>(16 + line) * 640 + 16], expected) << line;
  }
  Video(Hex(0x0100), 0, Hex(0x2807));
  adapter().RenderFrame(frame);
  adapter().DrawTextCursor(frame);
  EXPECT_EQ(frame.pixels[static_cast<std::size_t>(31) * 640 + 16], 0);
}

TEST_F(VideoBiosTest, FontServicesLoadUserAndRomFonts) {
  // A user font of 14 rows whose glyph c has the byte c + row in each row.
  std::vector<uint8_t> glyphs(256 * 14);
  for (int c = 0; c < 256; ++c) {
    for (int row = 0; row < 14; ++row) glyphs[static_cast<std::size_t>(c * 14 + row)] = c + row;
  }
  const platform::FarAddress address = platform::AddressOf(glyphs.data(), glyphs.size());
  Registers in;
  in.ax = Hex(0x1100);
  in.bx = Hex(0x0E00);
  in.cx = 256;
  in.dx = 0;
  in.es = static_cast<int16_t>(address.segment);
  in.bp = static_cast<int16_t>(address.offset);
  Registers out;
  platform::CallInterrupt(0x10, in, out);
  Video(Hex(0x1103));
  EXPECT_EQ(adapter().glyph_height(), 14);
  EXPECT_EQ(adapter().Glyph(200)[13], static_cast<uint8_t>(213));
  EXPECT_EQ(adapter().Glyph(65)[0], 65);
  platform::Frame frame;
  adapter().RenderFrame(frame);
  EXPECT_EQ(frame.height, 350);

  Video(Hex(0x1104));
  EXPECT_EQ(adapter().glyph_height(), 16);
  EXPECT_EQ(adapter().Glyph('A')[15], platform::kRomFont8x16['A' * 16 + 15]);
  Video(Hex(0x1101));
  EXPECT_EQ(adapter().glyph_height(), 14);
  for (int row = 0; row < 14; ++row) {
    EXPECT_EQ(adapter().Glyph('g')[row], platform::kRomFont8x16['g' * 16 + row]) << row;
  }

  // Setting the text mode brings back the ROM 8x16 font.
  Video(Hex(0x0003));
  EXPECT_EQ(adapter().glyph_height(), 16);
}

}  // namespace
