// Saving and restoring screen blocks: sizes, the stored layout, round trips and refusals.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/machine/display.h"
#include "platform/machine/machine.h"
#include "platform/runtime/errors.h"
#include "tests/support/error_of.h"

namespace {

using platform::Pc;

using testing_support::ErrorOf;

// Every pixel of the screen in row order.
std::vector<int> Screen() {
  const auto& mode = Pc().adapter().mode();
  std::vector<int> pixels;
  for (int y = 0; y < mode.height; ++y) {
    for (int x = 0; x < mode.width; ++x) pixels.push_back(platform::ReadPixel(x, y));
  }
  return pixels;
}

// A pattern that uses every attribute of the mode and differs in every direction.
void DrawPattern() {
  const auto& mode = Pc().adapter().mode();
  for (int y = 0; y < mode.height; ++y) {
    for (int x = 0; x < mode.width; ++x) {
      platform::PlotPixel(x, y, (x * 7 + y * 3 + x / 5) % mode.colours);
    }
  }
}

class DisplayBlockTest : public ::testing::Test {
 protected:
  void SetUp() override { Pc().Reset(); }
};

TEST_F(DisplayBlockTest, AFullScreenFitsTheSizesTheProgramReservesFor) {
  struct Case {
    int mode;
    std::size_t bytes;
  };
  const Case cases[] = {{9, 112004}, {12, 153604}, {13, 64004}, {7, 32004}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    platform::SetScreenMode(c.mode);
    const auto& mode = Pc().adapter().mode();
    EXPECT_EQ(platform::BlockSize(mode.width, mode.height), c.bytes);
    std::vector<uint8_t> exact(c.bytes);
    EXPECT_EQ(ErrorOf([&] { platform::SaveBlock(0, 0, mode.width - 1, mode.height - 1, exact); }),
              0);
    std::vector<uint8_t> short_by_one(c.bytes - 1);
    EXPECT_EQ(
        ErrorOf([&] { platform::SaveBlock(0, 0, mode.width - 1, mode.height - 1, short_by_one); }),
        5);
  }
}

TEST_F(DisplayBlockTest, SixteenColourBlocksAreStoredPlaneByPlane) {
  platform::SetScreenMode(12);
  for (int x = 0; x < 4; ++x) platform::PlotPixel(x, 0, 1 << x);
  platform::PlotPixel(9, 1, 15);
  std::vector<uint8_t> buffer(platform::BlockSize(10, 2));
  platform::SaveBlock(0, 0, 9, 1, buffer);
  const std::vector<uint8_t> expected = {
      10,   0,    2,    0,                             // width in bits, height
      0x80, 0x00, 0x40, 0x00, 0x20, 0x00, 0x10, 0x00,  // row 0: planes 0..3, two bytes each
      0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40,  // row 1: pixel 9 in every plane
  };
  EXPECT_EQ(buffer, expected);

  // A row long enough to be packed sixteen pixels a step and then eight: attributes 0..15 and
  // 0..7, so that each plane byte shows whether the first pixel of its eight went to the high bit.
  for (int x = 0; x < 24; ++x) platform::PlotPixel(x, 5, x & 15);
  std::vector<uint8_t> wide(platform::BlockSize(24, 1));
  platform::SaveBlock(0, 5, 23, 5, wide);
  const std::vector<uint8_t> wide_expected = {
      24,   0,    1,    0,  // width in bits, height
      0x55, 0x55, 0x55,     // plane 0: the odd attributes
      0x33, 0x33, 0x33,     // plane 1
      0x0F, 0x0F, 0x0F,     // plane 2
      0x00, 0xFF, 0x00,     // plane 3: only attributes 8..15
  };
  EXPECT_EQ(wide, wide_expected);

  platform::SetScreenMode(13);
  platform::PlotPixel(1, 0, 200);
  std::vector<uint8_t> bytes(platform::BlockSize(2, 1));
  platform::SaveBlock(1, 0, 0, 0, bytes);  // corners in any order
  EXPECT_EQ(bytes, (std::vector<uint8_t>{16, 0, 1, 0, 0, 200}));
}

TEST_F(DisplayBlockTest, RoundTripsRestoreThePixelsWhereverTheyGo) {
  for (const int mode_number : {9, 12, 13, 7}) {
    SCOPED_TRACE(mode_number);
    platform::SetScreenMode(mode_number);
    const auto& mode = Pc().adapter().mode();
    DrawPattern();
    const std::vector<int> before = Screen();
    // A buffer with room in front of the block, as the program keeps several in one table.
    std::vector<uint8_t> buffer(10 + platform::BlockSize(mode.width, mode.height));
    platform::SaveBlock(0, 0, mode.width - 1, mode.height - 1, buffer, 10);
    platform::ClearScreen();
    platform::RestoreBlock(0, 0, buffer, 10);
    EXPECT_EQ(Screen(), before);

    // An odd-sized block moved elsewhere replaces the pixels there, zeros included.
    std::vector<uint8_t> small(platform::BlockSize(13, 5));
    platform::SaveBlock(3, 2, 15, 6, small);
    platform::DrawLine(0, 0, mode.width - 1, mode.height - 1, mode.colours - 1,
                       platform::LineKind::kFilledBox);
    platform::RestoreBlock(50, 60, small);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 13; ++x) {
        ASSERT_EQ(platform::ReadPixel(50 + x, 60 + y),
                  before[static_cast<std::size_t>((2 + y) * mode.width + 3 + x)]);
      }
    }
    EXPECT_EQ(platform::ReadPixel(49, 60), mode.colours - 1);
    EXPECT_EQ(platform::ReadPixel(63, 64), mode.colours - 1);
  }
}

TEST_F(DisplayBlockTest, BlocksThatDoNotFitAreRefused) {
  platform::SetScreenMode(12);
  std::vector<uint8_t> block(platform::BlockSize(10, 10));
  platform::SaveBlock(0, 0, 9, 9, block);
  struct Case {
    const char* what;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"save off the screen", [&] { platform::SaveBlock(-1, 0, 9, 9, block); }},
      {"save past the right edge", [&] { platform::SaveBlock(631, 0, 640, 9, block); }},
      {"save past the buffer's start offset", [&] { platform::SaveBlock(0, 0, 9, 9, block, 1); }},
      {"restore past the right edge", [&] { platform::RestoreBlock(631, 0, block); }},
      {"restore past the bottom", [&] { platform::RestoreBlock(0, 471, block); }},
      {"restore at a negative place", [&] { platform::RestoreBlock(-1, 0, block); }},
      {"restore from beyond the buffer", [&] { platform::RestoreBlock(0, 0, block, 2); }},
      {"negative block size", [] { platform::BlockSize(-1, 1); }},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.call), 5) << c.what;
  EXPECT_EQ(ErrorOf([&] { platform::RestoreBlock(630, 470, block); }), 0);

  // A header that promises more rows than the buffer holds.
  std::vector<uint8_t> truncated(block.begin(), block.end() - 1);
  EXPECT_EQ(ErrorOf([&] { platform::RestoreBlock(0, 0, truncated); }), 5);
  // A 256-colour header must count whole bytes of pixels.
  platform::SetScreenMode(13);
  std::vector<uint8_t> odd_bits = {12, 0, 1, 0, 0, 0};
  EXPECT_EQ(ErrorOf([&] { platform::RestoreBlock(0, 0, odd_bits); }), 5);
}

}  // namespace
