// Screenshots as PNG: 8-bit RGB, one pixel of the file per screen pixel, 6-bit components
// widened so that 63 becomes 255, and never the mouse pointer.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/machine/clock.h"
#include "platform/machine/display.h"
#include "platform/machine/frame.h"
#include "platform/hosts/headless/headless_host.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "tests/support/test_machine.h"

namespace {

using testing_support::TestMachine;

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "headless_png_test_" + name;
}

// Bit depth and colour type from the file's header chunk, which follows the 8-byte signature,
// the chunk length and type, and the width and height.
std::array<int, 2> DepthAndColourType(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::array<unsigned char, 26> head{};
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  return {head[24], head[25]};
}

std::array<int, 3> PixelAt(const std::vector<uint8_t>& rgb, int width, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
  return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

TEST(FramePng, WritesEightBitRgbWithWidenedComponents) {
  platform::Frame frame;
  frame.width = 3;
  frame.height = 2;
  frame.pixels = {0, 1, 2, 2, 1, 0};
  frame.palette[0] = {0, 0, 0};
  frame.palette[1] = {63, 21, 42};
  frame.palette[2] = {1, 32, 62};

  const std::string path = TempPath("frame.png");
  std::string error;
  ASSERT_TRUE(platform::WriteFramePng(frame, path, error)) << error;
  EXPECT_EQ(DepthAndColourType(path), (std::array<int, 2>{8, 2}));

  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(platform::ReadPngRgb8(path, width, height, rgb, error)) << error;
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 2);
  EXPECT_EQ(PixelAt(rgb, width, 0, 0), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(PixelAt(rgb, width, 1, 0), (std::array<int, 3>{255, 85, 170}));
  EXPECT_EQ(PixelAt(rgb, width, 2, 0), (std::array<int, 3>{4, 130, 251}));
  EXPECT_EQ(PixelAt(rgb, width, 0, 1), (std::array<int, 3>{4, 130, 251}));
  std::remove(path.c_str());
}

TEST(FramePng, RefusesWhatCannotBeWritten) {
  std::string error;
  platform::Frame empty;
  EXPECT_FALSE(platform::WriteFramePng(empty, TempPath("empty.png"), error));
  EXPECT_FALSE(error.empty());

  platform::Frame frame;
  frame.width = 1;
  frame.height = 1;
  frame.pixels = {0};
  const std::string path = ::testing::TempDir() + "no/such/folder/x.png";
  error.clear();
  EXPECT_FALSE(platform::WriteFramePng(frame, path, error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
}

TEST(ScreenPng, ShowsTheScreenPixelForPixelWithoutThePointer) {
  TestMachine machine;
  platform::SetScreenMode(13);
  platform::SetPaletteEntry(5, 10 + 256 * 20 + 65536 * 30);
  platform::DrawLine(0, 0, 319, 199, 5, platform::LineKind::kFilledBox);
  platform::PlotPixel(319, 199, 15);

  // The program shows its pointer in the middle of the screen.
  platform::Registers in;
  platform::Registers out;
  platform::CallInterrupt(0x33, in, out);
  in.ax = 1;
  platform::CallInterrupt(0x33, in, out);
  machine.MoveMouse(160, 100);
  EXPECT_EQ(platform::ReadKey(), "");
  platform::SleepOneTick(platform::Wake::kOnInput);
  ASSERT_TRUE(platform::Pc().mouse().PointerVisible());

  const std::string path = TempPath("screen.png");
  std::string error;
  ASSERT_TRUE(platform::WriteScreenPng(path, error)) << error;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(platform::ReadPngRgb8(path, width, height, rgb, error)) << error;
  ASSERT_EQ(width, 320);
  ASSERT_EQ(height, 200);
  int other_pixels = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (PixelAt(rgb, width, x, y) != std::array<int, 3>{40, 81, 121}) ++other_pixels;
    }
  }
  // Only the one white pixel differs; the pointer over the middle is not in the picture.
  EXPECT_EQ(other_pixels, 1);
  EXPECT_EQ(PixelAt(rgb, width, 319, 199), (std::array<int, 3>{255, 255, 255}));
  std::remove(path.c_str());
}

}  // namespace
