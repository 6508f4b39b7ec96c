// MouseSetup, MouseHide and MouseShow against the virtual PC's mouse driver: the statuses in
// their order, the steps that stay in force after a refusal, cell conversions, and every pointer
// shape as the driver then shows it.
#include "mous/mouse.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "font/load_text_font.h"
#include "platform/runtime/array.h"
#include "platform/machine/display.h"
#include "platform/machine/frame.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/machine.h"
#include "platform/runtime/memory.h"
#include "tests/support/test_machine.h"

namespace {

using testing_support::TestMachine;

// Pack stores a pair in one entry as 2000 * a + b. For example, Pack(8, 8) is 16008 and Pack(640,
// 480) is 1280480.
constexpr int32_t Pack(int a, int b) {
  return 2000 * a + b;
}

// Glyph rows 0..13 of the test character: a frame of 3Ch rows with a full row 5 and a sparse
// last row, so that every kind's mask shows which glyph row it came from.
constexpr int kGlyphCode = 65;
// One byte per glyph row, fourteen in all. The constructor stores them two to a word.
constexpr std::array<uint8_t, 14> kGlyph = {0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0xFF, 0x3C,
                                            0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x81};

// Each test gets a fresh TestMachine and a parameter table indexed 1..5. It also gets a mask table
// indexed 0..31 and a font bitmap holding the test glyph. The reset has already run with a mouse
// found.
class MouseFixture : public ::testing::Test {
 protected:
  // The constructor arguments are the index bounds of the two arrays. The bounds test re-allocates
  // them to other ranges.
  MouseFixture() : parameters(1, 5), masks(0, 31) {
    font::FontBitmap.Allocate(0, 2047);
    font::WordsPerGlyph = 7;
    // With 7 words per glyph, glyph c starts at word 7 * c, and each word packs an even row in its
    // low byte and the next row in its high byte. Code 65 fills words 455..461.
    for (int j = 0; j < 7; ++j) {
      font::FontBitmap(kGlyphCode * 7 + j) =
          static_cast<int16_t>(kGlyph[2 * j] | kGlyph[2 * j + 1] << 8);
    }
    // Entry 1 is the speed pair. Entry 5 holds the hot spot plus 16, so Pack(24, 24) is hot spot
    // (8, 8), as the overlay tests below rely on.
    parameters(1) = Pack(8, 8);
    parameters(5) = Pack(24, 24);
    // Operations 0 is a bare reset, and the constructor requires it to report a mouse (-1).
    Setup(0, 0, mous::MousePresent);
    EXPECT_EQ(mous::MousePresent, -1);
  }
  // MousePresent and the font globals are not part of the TestMachine, so they are reset here for
  // the next test.
  ~MouseFixture() override {
    mous::MousePresent = 0;
    font::FontBitmap.Allocate(0, 2047);
    font::WordsPerGlyph = 0;
  }

  int16_t Setup(int16_t operations, int16_t character) {
    // 99 matches none of the statuses checked below, so a status that MouseSetup leaves unwritten
    // fails the check.
    int16_t status = 99;
    Setup(operations, character, status);
    return status;
  }
  void Setup(int16_t operations, int16_t character, int16_t& status) {
    // The bounds passed are always 5 and 31, even after a test re-allocates the tables to other
    // ranges. This is how the bounds test sees its mismatches.
    const int16_t parameter_bound = 5;
    const int16_t mask_bound = 31;
    mous::MouseSetup(parameters, parameter_bound, masks, mask_bound, operations, character, status);
  }

  // The pointer position as the program reads it (driver function 3).
  static std::pair<int, int> Position() {
    platform::Registers in;
    platform::Registers out;
    in.ax = 3;
    platform::CallInterrupt(0x33, in, out);
    // Function 3 returns x in cx and y in dx.
    return {out.cx, out.dx};
  }

  // Where the pointer ends up when the host moves it far beyond every edge: the range corners.
  static std::pair<std::pair<int, int>, std::pair<int, int>> Ranges() {
    platform::MouseDriver& mouse = platform::Pc().mouse();
    const std::pair<int, int> saved = Position();
    // The driver clamps each move to its ranges, so a move far past both corners reads back the
    // low and high corner.
    mouse.HostMoveTo(-5000, -5000);
    const std::pair<int, int> low = Position();
    mouse.HostMoveTo(5000, 5000);
    const std::pair<int, int> high = Position();
    platform::Registers in;
    platform::Registers out;
    // Function 4 puts the pointer back at the saved position, so reading the ranges leaves the
    // position as the test set it.
    in.ax = 4;
    in.cx = static_cast<int16_t>(saved.first);
    in.dx = static_cast<int16_t>(saved.second);
    platform::CallInterrupt(0x33, in, out);
    mouse.TakeWarp();
    return {low, high};
  }

  // The picture with the pointer over it, on a screen filled with one colour.
  static platform::Frame Overlaid() {
    platform::Frame frame;
    platform::Pc().adapter().RenderFrame(frame);
    // The adapter's picture is drawn first and the pointer over it, as the driver shows it.
    platform::Pc().mouse().OverlayPointer(frame);
    return frame;
  }

  static int PixelAt(const platform::Frame& frame, int x, int y) {
    // Pixels are stored row by row: index y * width + x.
    return frame.pixels[static_cast<std::size_t>(y) * frame.width + x];
  }

  TestMachine machine;
  platform::Array<int32_t> parameters;
  platform::Array<int16_t> masks;
};

TEST_F(MouseFixture, ResetReportsWhetherADriverAnswered) {
  EXPECT_EQ(Setup(0, 0), -1);
  // With the driver uninstalled, the same reset reports 0.
  platform::Pc().mouse().SetInstalled(false);
  EXPECT_EQ(Setup(0, 0), 0);
}

TEST_F(MouseFixture, WithoutAMouseNothingButTheResetIsDone) {
  mous::MousePresent = 0;
  const std::pair<int, int> before = Position();
  parameters(2) = Pack(10, 10);
  // With MousePresent cleared, the position step (64, using entry 2) is skipped: the status is 0,
  // the position is unchanged, and MouseShow shows nothing.
  EXPECT_EQ(Setup(64, 0), 0);
  EXPECT_EQ(Position(), before);
  mous::MouseShow();
  EXPECT_FALSE(platform::Pc().mouse().PointerVisible());
  EXPECT_EQ(Setup(0, 0), -1) << "the reset still asks the driver";
}

TEST_F(MouseFixture, LowMemoryRefusesEvenTheReset) {
  parameters(2) = Pack(10, 10);
  // First a position of (10, 10) is set while memory is plentiful.
  ASSERT_EQ(Setup(64, 0), -1);
  // Under the first limit even the reset is refused, with status 0, and the position stays at (10,
  // 10). Under the second, the position step is refused as well.
  platform::SetFreeMemoryForTesting(4095, -1);
  EXPECT_EQ(Setup(0, 0), 0);
  EXPECT_EQ(Position(), std::make_pair(10, 10)) << "the driver was not reset";
  platform::SetFreeMemoryForTesting(-1, 1023);
  EXPECT_EQ(Setup(64, 0), 0);
}

TEST_F(MouseFixture, TableBoundsAreCheckedInOrder) {
  struct BoundsCase {
    const char* name;
    int parameters_low, parameters_high, masks_low, masks_high, font_low, font_high;
    int16_t operations;
    int16_t expected;
  };
  // Statuses show which table check failed first. 1 is a parameter table that does not start at 0
  // or 1 or that runs past 5. 2 is a mask table other than 0..31. 10 is a font bitmap shorter than
  // 0..2047. The parameter table is checked before the masks, and the masks are checked even on a
  // reset. The short bitmap gives 10 with operations 64 but not on a bare reset.
  const std::vector<BoundsCase> cases = {
      {"all right", 1, 5, 0, 31, 0, 2047, 64, -1},
      {"parameters from 0", 0, 5, 0, 31, 0, 2047, 64, -1},
      {"parameters from 2", 2, 5, 0, 31, 0, 2047, 64, 1},
      {"parameters to 6", 1, 6, 0, 31, 0, 2047, 64, 1},
      {"parameters before masks", 1, 6, 0, 30, 0, 2047, 64, 1},
      {"masks to 30", 1, 5, 0, 30, 0, 2047, 64, 2},
      {"masks from 1", 1, 5, 1, 31, 0, 2047, 64, 2},
      {"masks before the reset", 1, 5, 0, 30, 0, 2047, 0, 2},
      {"font bitmap too short", 1, 5, 0, 31, 0, 1023, 64, 10},
      {"font bitmap not read by the reset", 1, 5, 0, 31, 0, 1023, 0, -1},
  };
  for (const BoundsCase& c : cases) {
    // Each case re-allocates all three tables and refills entry 2, so no case depends on the one
    // before.
    parameters.Allocate(c.parameters_low, c.parameters_high);
    parameters(2) = Pack(10, 10);
    masks.Allocate(c.masks_low, c.masks_high);
    font::FontBitmap.Allocate(c.font_low, c.font_high);
    EXPECT_EQ(Setup(c.operations, 0), c.expected) << c.name;
  }
}

struct StatusCase {
  const char* name;
  int16_t operations;
  int16_t character;
  std::array<int32_t, 5> entries;
  int16_t expected;
};

TEST_F(MouseFixture, StatusOfEachTest) {
  const int32_t speed = Pack(8, 8);
  const int32_t hot = Pack(24, 24);
  // Statuses: 3 speed, 4 horizontal range, 5 vertical range, 6 position, 7 hot spot, 8 character,
  // 9 kind. Operation bits: 1 text screen, 2 graphics screen, 3 graphics with supplied masks, 4 *
  // kind, 32 speed, 64 position, 128 horizontal range, 256 vertical range, 512 cells. Speed parts
  // must be 1..128. Cells run 1..80 across, and 1..34 down in graphics or 1..25 in text. The hot
  // spot is 0..32 and is not tested for text. The character must be 0..255 and is checked before
  // the kind.
  const std::vector<StatusCase> cases = {
      {"speed too high", 32, 0, {Pack(129, 8), 0, 0, 0, hot}, 3},
      {"speed zero", 32, 0, {Pack(8, 0), 0, 0, 0, hot}, 3},
      {"speed limits", 32, 0, {Pack(1, 128), 0, 0, 0, hot}, -1},
      {"graphics range in pixels", 2 + 4 + 128, 0, {speed, 0, Pack(0, 640), 0, hot}, -1},
      {"graphics range beyond", 2 + 4 + 128, 0, {speed, 0, Pack(0, 641), 0, hot}, 4},
      {"graphics range in cells", 512 + 2 + 4 + 128, 0, {speed, 0, Pack(1, 80), 0, hot}, -1},
      {"graphics range in cells beyond", 512 + 2 + 4 + 128, 0, {speed, 0, Pack(1, 81), 0, hot}, 4},
      {"graphics range below 0", 512 + 2 + 4 + 128, 0, {speed, 0, Pack(0, 10), 0, hot}, 4},
      {"text range in pixels beyond", 1 + 4 + 128, 0, {speed, 0, Pack(0, 633), 0, hot}, 4},
      {"vertical in cells", 512 + 2 + 4 + 256, 0, {speed, 0, 0, Pack(1, 34), hot}, -1},
      {"vertical in cells beyond", 512 + 2 + 4 + 256, 0, {speed, 0, 0, Pack(1, 35), hot}, 5},
      {"text vertical in cells", 512 + 1 + 4 + 256, 0, {speed, 0, 0, Pack(1, 25), hot}, -1},
      {"text vertical in cells beyond", 512 + 1 + 4 + 256, 0, {speed, 0, 0, Pack(1, 26), hot}, 5},
      {"graphics vertical in pixels beyond", 3 + 256, 0, {speed, 0, 0, Pack(0, 481), hot}, 5},
      {"text position in cells", 512 + 1 + 4 + 64, 0, {speed, Pack(80, 25), 0, 0, hot}, -1},
      {"text position in cells beyond", 512 + 1 + 4 + 64, 0, {speed, Pack(81, 25), 0, 0, hot}, 6},
      {"graphics position in pixels", 2 + 4 + 64, 0, {speed, Pack(640, 480), 0, 0, hot}, -1},
      {"graphics position beyond", 2 + 4 + 64, 0, {speed, Pack(640, 481), 0, 0, hot}, 6},
      {"negative entry", 2 + 4 + 64, 0, {speed, -1, 0, 0, hot}, 6},
      {"no screen type: no test", 64, 0, {speed, Pack(900, 1999), 0, 0, hot}, -1},
      {"hot spot too far", 2 + 4, 0, {speed, 0, 0, 0, Pack(33, 8)}, 7},
      {"hot spot limits", 3, 0, {speed, 0, 0, 0, Pack(0, 32)}, -1},
      {"text pointer has no hot spot", 1 + 4, 0, {speed, 0, 0, 0, Pack(33, 8)}, -1},
      {"character too high", 2 + 4, 256, {speed, 0, 0, 0, hot}, 8},
      {"character negative, text", 1 + 4, -1, {speed, 0, 0, 0, hot}, 8},
      {"character not tested for supplied masks", 3, 300, {speed, 0, 0, 0, hot}, -1},
      {"kind 0", 2, 0, {speed, 0, 0, 0, hot}, 9},
      {"kind 7", 2 + 28, 0, {speed, 0, 0, 0, hot}, 9},
      {"text kind 7", 1 + 28, 0, {speed, 0, 0, 0, hot}, 9},
      {"character before kind", 2 + 28, 256, {speed, 0, 0, 0, hot}, 8},
      {"application's 16-colour set-up", 486, 8, {speed, Pack(12, 12), 639, 479, hot}, -1},
      {"application's 256-colour set-up", 454, 43, {speed, Pack(40, 50), 639, 199, hot}, -1},
  };
  // 486 is 2 + 4 + 32 + 64 + 128 + 256: graphics, kind 1, speed, position and both ranges; 454 is
  // the same without speed. The entries 639 and 479 are Pack(0, 639) and Pack(0, 479).
  for (const StatusCase& c : cases) {
    // Entries 1..5 come from the case and replace whatever the previous case left.
    for (int i = 0; i < 5; ++i) parameters(i + 1) = c.entries[static_cast<std::size_t>(i)];
    EXPECT_EQ(Setup(c.operations, c.character), c.expected) << c.name;
  }
}

TEST_F(MouseFixture, SpeedRefusalChangesNothing) {
  parameters(1) = Pack(129, 8);
  parameters(2) = Pack(100, 100);
  parameters(3) = Pack(50, 60);
  // The refusal at status 3 leaves the position at the reset place (320, 100) and the right end of
  // the horizontal range at 639, so neither the position step nor the range step took effect.
  EXPECT_EQ(Setup(32 + 64 + 128, 0), 3);
  EXPECT_EQ(Position(), std::make_pair(320, 100));
  EXPECT_EQ(Ranges().second.first, 639);
}

TEST_F(MouseFixture, HotSpotRefusalKeepsTheEarlierSteps) {
  platform::SetScreenMode(12);
  parameters(2) = Pack(100, 200);
  parameters(3) = Pack(50, 400);
  parameters(4) = Pack(20, 300);
  parameters(5) = Pack(33, 8);
  // The hot spot fails only after the position and both ranges have been applied, so those stay in
  // force despite status 7.
  EXPECT_EQ(Setup(2 + 4 + 32 + 64 + 128 + 256, 0), 7);
  EXPECT_EQ(Position(), std::make_pair(100, 200));
  const auto ranges = Ranges();
  EXPECT_EQ(ranges.first, std::make_pair(50, 20));
  EXPECT_EQ(ranges.second, std::make_pair(400, 300));
}

TEST_F(MouseFixture, GraphicsCellsConvertToPixels) {
  platform::SetScreenMode(12);
  parameters(2) = Pack(1, 1);
  parameters(3) = Pack(2, 10);
  parameters(4) = Pack(1, 34);
  // Graphics cells are 8 by 14 pixels. Column c covers x from 8 * (c - 1) to 8 * c - 1, so the
  // range 2..10 gives x 8..79. Rows 1..34 give y 0..475. Position (1, 1) converts to (0, 0) and is
  // then held at the range start (8, 0).
  EXPECT_EQ(Setup(512 + 2 + 4 + 64 + 128 + 256, 0), -1);
  EXPECT_EQ(Position(), std::make_pair(8, 0)) << "the range starts at column 2";
  const auto ranges = Ranges();
  EXPECT_EQ(ranges.first, std::make_pair(8, 0));
  EXPECT_EQ(ranges.second, std::make_pair(79, 475));

  parameters(2) = Pack(1, 1);
  parameters(3) = Pack(1, 80);
  EXPECT_EQ(Setup(512 + 2 + 4 + 64 + 128, 0), -1);
  EXPECT_EQ(Position(), std::make_pair(0, 0));
  parameters(2) = Pack(11, 3);
  EXPECT_EQ(Setup(512 + 2 + 4 + 64, 0), -1);
  // Cell (11, 3) converts to (10 * 8, 2 * 14) = (80, 28).
  EXPECT_EQ(Position(), std::make_pair(80, 28));
}

TEST_F(MouseFixture, TextCellsConvertToTheEightByEightGrid) {
  platform::SetScreenMode(0);
  parameters(2) = Pack(80, 25);
  parameters(4) = Pack(1, 25);
  EXPECT_EQ(Setup(512 + 1 + 4 + 64 + 256, 0), -1);
  // In text mode, cells map to an 8 by 8 grid: (80, 25) becomes (79 * 8, 24 * 8) = (632, 192).
  EXPECT_EQ(Position(), std::make_pair(632, 192));
}

TEST_F(MouseFixture, PositionWithoutScreenTypeIsUnchecked) {
  platform::SetScreenMode(12);
  platform::Registers in;
  platform::Registers out;
  // Function 8 sets the vertical range, from cx = 0 to dx = 479.
  in.ax = 8;
  in.cx = 0;
  in.dx = 479;
  platform::CallInterrupt(0x33, in, out);
  parameters(2) = Pack(700, 600);
  // With no screen-type bit, (700, 600) is not tested against the screen and is passed as pixels.
  // The driver then clamps it to (639, 479).
  EXPECT_EQ(Setup(64, 0), -1);
  EXPECT_EQ(Position(), std::make_pair(639, 479)) << "the driver keeps it within its ranges";
  parameters(2) = Pack(40, 50);
  EXPECT_EQ(Setup(512 + 64, 0), -1);
  EXPECT_EQ(Position(), std::make_pair(40, 50)) << "no cells without a screen type";
}

struct GraphicsKindCase {
  // kind goes into the operations as 4 * kind, together with graphics bit 2.
  int kind;
  // Rows 1, 6 and 14 of the screen mask and the pointer mask.
  std::array<uint16_t, 3> screen;
  std::array<uint16_t, 3> pointer;
};

TEST_F(MouseFixture, GraphicsPointerKindsFillTheMasks) {
  const std::vector<GraphicsKindCase> cases = {
      {1, {0xFFFF, 0xFFFF, 0xFFFF}, {0x0FF0, 0x0FF0, 0x0FF0}},
      {2, {0xF00F, 0xF00F, 0xF00F}, {0xF00F, 0xF00F, 0xF00F}},
      {3, {0xFFFF, 0xFFFF, 0xFFFF}, {0x0C30, 0x0000, 0x07E0}},
      {4, {0xFFFF, 0xFFFF, 0xFFFF}, {0x03C0, 0x0FF0, 0x0810}},
      {5, {0xF00F, 0xF00F, 0xF00F}, {0x0C30, 0x0000, 0x07E0}},
      {6, {0xF00F, 0xF00F, 0xF00F}, {0x03C0, 0x0FF0, 0x0810}},
  };
  for (const GraphicsKindCase& c : cases) {
    // Every mask word is first set to 0x1234, so any row a kind does not write would show in the
    // checks.
    for (int i = 0; i < 32; ++i) masks(i) = 0x1234;
    // Character 65 selects the fixture's glyph, whose row 5 and row 13 differ from the rest.
    ASSERT_EQ(Setup(static_cast<int16_t>(2 + 4 * c.kind), kGlyphCode), -1) << c.kind;
    const int rows[3] = {1, 6, 14};
    for (int n = 0; n < 3; ++n) {
      EXPECT_EQ(static_cast<uint16_t>(masks(rows[n])), c.screen[n]) << c.kind << " row " << rows[n];
      EXPECT_EQ(static_cast<uint16_t>(masks(16 + rows[n])), c.pointer[n])
          << c.kind << " row " << rows[n];
    }
    // Rows 0 and 15 frame the shape: the screen mask is all ones and the pointer mask zero, so
    // glyph rows land in mask rows 1..14.
    EXPECT_EQ(static_cast<uint16_t>(masks(0)), 0xFFFF) << c.kind;
    EXPECT_EQ(static_cast<uint16_t>(masks(15)), 0xFFFF) << c.kind;
    EXPECT_EQ(masks(16), 0) << c.kind;
    EXPECT_EQ(masks(31), 0) << c.kind;
  }
}

TEST_F(MouseFixture, KindOneInvertsAnEightByFourteenBlockAtTheHotSpot) {
  platform::SetScreenMode(9);
  platform::DrawLine(0, 0, 639, 349, 6, platform::LineKind::kFilledBox);
  parameters(2) = Pack(100, 50);
  // Kind 1 with position (100, 50) and character 8, on a screen filled with colour 6.
  ASSERT_EQ(Setup(2 + 4 + 64, 8), -1);
  mous::MouseShow();
  ASSERT_TRUE(platform::Pc().mouse().PointerVisible());
  const platform::Frame frame = Overlaid();
  // Hot spot (8, 8): the image's top-left pixel is (92, 42); the block covers its columns 4..11
  // and rows 1..14.
  for (int y = 40; y < 62; ++y) {
    for (int x = 90; x < 110; ++x) {
      const bool in_block = x >= 96 && x <= 103 && y >= 43 && y <= 56;
      // Inverting colour 6 gives 6 ^ 15 = 9; every pixel outside the block keeps 6.
      EXPECT_EQ(PixelAt(frame, x, y), in_block ? (6 ^ 15) : 6) << x << "," << y;
    }
  }
}

TEST_F(MouseFixture, PlusPointerFromTheProgramFontInvertsWhatLiesUnderIt) {
  platform::SetScreenMode(13);
  int16_t font_status = 0;
  const int32_t offset = 0;
  const int16_t kind = 12;
  // The font is loaded into FontBitmap before the pointer set-up reads character 43, the plus
  // sign.
  font::LoadTextFont("", offset, kind, font_status);
  ASSERT_EQ(font_status, -1);
  platform::DrawLine(0, 0, 319, 199, 100, platform::LineKind::kFilledBox);
  parameters(2) = Pack(200, 100);
  // The position is set in its own call, before the shape call 18 = 2 + 4 * 4 (graphics, kind 4).
  ASSERT_EQ(Setup(64, 0), -1);
  ASSERT_EQ(Setup(18, 43), -1);

  // A plus: one row wider than all others, crossed by a column that runs above and below it.
  int widest_row = -1;
  int widest_bits = 0;
  // The screen mask must be all ones in rows 1..14. The loop finds the pointer row with the most
  // bits set.
  for (int r = 1; r <= 14; ++r) {
    EXPECT_EQ(static_cast<uint16_t>(masks(r)), 0xFFFF);
    const int bits = __builtin_popcount(static_cast<uint16_t>(masks(16 + r)));
    if (bits > widest_bits) {
      widest_bits = bits;
      widest_row = r;
    }
  }
  ASSERT_GT(widest_row, 0);
  // The rows just above and below the widest row must match. The widest row must cover their bits
  // and have more than twice as many.
  const auto bar = static_cast<uint16_t>(masks(16 + widest_row - 1));
  ASSERT_NE(bar, 0);
  EXPECT_EQ(static_cast<uint16_t>(masks(16 + widest_row + 1)), bar);
  EXPECT_EQ(static_cast<uint16_t>(masks(16 + widest_row)) & bar, bar);
  EXPECT_GT(widest_bits, 2 * __builtin_popcount(bar));

  mous::MouseShow();
  const platform::Frame frame = Overlaid();
  // Pointer x 200 is screen x 100; with the hot spot (8, 8) the image starts at (92, 92).
  int inverted = 0;
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 16; ++c) {
      const bool set = (static_cast<uint16_t>(masks(16 + r)) & (0x8000 >> c)) != 0;
      // With the screen mask all ones, a set pointer bit inverts colour 100 to 100 ^ 255 = 155,
      // and a clear bit leaves 100.
      EXPECT_EQ(PixelAt(frame, 92 + c, 92 + r), set ? (100 ^ 255) : 100) << c << "," << r;
      inverted += set ? 1 : 0;
    }
  }
  EXPECT_GT(inverted, 0);
}

TEST_F(MouseFixture, SuppliedMasksAreUsedAsTheyAreWithTheirHotSpot) {
  platform::SetScreenMode(12);
  platform::DrawLine(0, 0, 639, 479, 9, platform::LineKind::kFilledBox);
  for (int i = 0; i < 32; ++i) masks(i) = 0;
  masks(16) = platform::Hex(0x8000);  // top-left pixel all bits set, the rest of the block 0
  parameters(2) = Pack(100, 50);
  parameters(5) = Pack(20, 18);  // hot spot (4, 2)
  // Operations 3 + 64: supplied masks on a graphics screen, plus the position. Hot spot (4, 2)
  // puts the image's top-left pixel at (96, 48).
  ASSERT_EQ(Setup(3 + 64, 0), -1);
  EXPECT_EQ(masks(16), platform::Hex(0x8000)) << "supplied masks are not rewritten";
  mous::MouseShow();
  const platform::Frame frame = Overlaid();
  // The screen mask is all zero, so the 16 by 16 block from (96, 48) to (111, 63) shows 15 where
  // the pointer bit is set and 0 elsewhere. Pixels just outside the block keep the fill colour 9.
  EXPECT_EQ(PixelAt(frame, 96, 48), 15);
  EXPECT_EQ(PixelAt(frame, 97, 48), 0);
  EXPECT_EQ(PixelAt(frame, 111, 63), 0);
  EXPECT_EQ(PixelAt(frame, 95, 48), 9);
  EXPECT_EQ(PixelAt(frame, 96, 47), 9);
  EXPECT_EQ(PixelAt(frame, 112, 63), 9);
}

struct TextKindCase {
  int kind;
  uint8_t character;
  uint8_t attribute;
};

TEST_F(MouseFixture, TextPointerKindsMaskTheCellUnderThePointer) {
  // The cell holds "A" in yellow on blue (1Eh); the pointer character is "x".
  const std::vector<TextKindCase> cases = {
      {1, 'A', 0xE1}, {2, 'x', 0xE1}, {3, 'x', 0xEE},
      {4, 'x', 0x11}, {5, 'x', 0xF0}, {6, 'x', 0x0F},
  };
  platform::SetScreenMode(0);
  platform::Pc().adapter().SetCell(4, 2, 'A', 0x1E);
  // The pointer is shown once, before the loop; each later Setup only changes its shape.
  mous::MouseShow();
  // Cell (5, 3) converts to ((5 - 1) * 8, (3 - 1) * 8) = (32, 16), which is zero-based cell (4,
  // 2).
  parameters(2) = Pack(5, 3);  // cell column 5, row 3: virtual (32, 16)
  for (const TextKindCase& c : cases) {
    // 512 + 64 + 1 + 4 * kind: cells, position, text screen and the kind.
    ASSERT_EQ(Setup(static_cast<int16_t>(512 + 64 + 1 + 4 * c.kind), 'x'), -1) << c.kind;
    ASSERT_EQ(Position(), std::make_pair(32, 16));
    platform::Frame expected;
    // The expected picture is the plain frame with only that one cell overridden.
    platform::Pc().adapter().RenderFrame(expected,
                                         platform::CellOverride{4, 2, c.character, c.attribute});
    EXPECT_EQ(Overlaid().pixels, expected.pixels) << "kind " << c.kind;
  }
}

TEST_F(MouseFixture, ShowAndHideFollowTheDriversCount) {
  platform::MouseDriver& mouse = platform::Pc().mouse();
  EXPECT_FALSE(mouse.PointerVisible());
  mous::MouseShow();
  EXPECT_TRUE(mouse.PointerVisible());
  mous::MouseShow();
  // Trace of the driver's count: start -1 (hidden), show 0 (visible), a second show stays at 0,
  // hide -1, hide -2. Then show -1 is still hidden, and show 0 is visible again.
  mous::MouseHide();
  EXPECT_FALSE(mouse.PointerVisible()) << "shows beyond visible are not counted";
  mous::MouseHide();
  mous::MouseShow();
  EXPECT_FALSE(mouse.PointerVisible());
  mous::MouseShow();
  EXPECT_TRUE(mouse.PointerVisible());
}

}  // namespace
