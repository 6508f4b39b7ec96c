// Lines, rectangles, pixels and flood fill: kinds, clipping, colours and the graphics cursor.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/machine/display.h"
#include "platform/machine/machine.h"
#include "platform/runtime/errors.h"
#include "tests/support/error_of.h"

namespace {

using platform::LineKind;
using platform::Pc;

using testing_support::ErrorOf;

// The pixels of colour `attribute` on the whole screen.
std::vector<std::pair<int, int>> PixelsOf(int attribute) {
  const auto& mode = Pc().adapter().mode();
  std::vector<std::pair<int, int>> found;
  for (int y = 0; y < mode.height; ++y) {
    for (int x = 0; x < mode.width; ++x) {
      if (platform::ReadPixel(x, y) == attribute) found.emplace_back(x, y);
    }
  }
  return found;
}

std::pair<int64_t, int64_t> GraphicsCursor() {
  const auto cursor = Pc().adapter().graphics_cursor_fixed();
  return {cursor.x / 256, cursor.y / 256};
}

class DisplayDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Pc().Reset();
    platform::SetScreenMode(12);
  }
};

TEST_F(DisplayDrawingTest, EveryDrawingPrimitiveIsRefusedInTextMode) {
  platform::SetScreenMode(0);
  std::vector<uint8_t> buffer(1000);
  const std::function<void()> calls[] = {
      [] { platform::DrawLine(0, 0, 1, 1, 1, LineKind::kLine); },
      [] { platform::PlotPixel(0, 0, 1); },
      [] { platform::ReadPixel(0, 0); },
      [] { platform::FloodFill(0, 0, 1, -1); },
      [&] { platform::SaveBlock(0, 0, 1, 1, buffer); },
      [&] { platform::RestoreBlock(0, 0, buffer); },
      [] { platform::RunDrawCommands(""); },
  };
  for (const auto& call : calls) EXPECT_EQ(ErrorOf(call), 5);
}

TEST_F(DisplayDrawingTest, LineKindsDrawALineAnOutlineOrABlock) {
  platform::DrawLine(10, 10, 14, 12, 1, LineKind::kLine);
  EXPECT_EQ(PixelsOf(1),
            (std::vector<std::pair<int, int>>{{10, 10}, {11, 11}, {12, 11}, {13, 12}, {14, 12}}));
  // Drawn the other way round, a line has the same pixels.
  platform::DrawLine(14, 12, 10, 10, 0, LineKind::kLine);
  EXPECT_TRUE(PixelsOf(1).empty());
  platform::DrawLine(20, 20, 23, 22, 2, LineKind::kBox);
  EXPECT_EQ(PixelsOf(2).size(), 10u);  // the 12 cells of a 4x3 box less the 2 inside
  EXPECT_EQ(platform::ReadPixel(21, 21), 0);
  platform::DrawLine(33, 32, 30, 30, 3, LineKind::kFilledBox);  // corners in any order
  EXPECT_EQ(PixelsOf(3).size(), 12u);
  EXPECT_EQ(platform::ReadPixel(31, 31), 3);
  EXPECT_EQ(GraphicsCursor(), (std::pair<int64_t, int64_t>{30, 30}));
  EXPECT_EQ(ErrorOf([] { platform::DrawLine(0, 0, 1, 1, 1, static_cast<LineKind>(3)); }), 5);
}

TEST_F(DisplayDrawingTest, AClippedLineKeepsThePixelsOfTheWholeLine) {
  // The same line through the origin with slope 1/3, once on the screen and once reaching far
  // beyond it at both ends: the part both share must be drawn identically.
  platform::DrawLine(0, 0, 300, 100, 1, LineKind::kLine);
  const auto on_screen = PixelsOf(1);
  platform::ClearScreen();
  platform::DrawLine(-30000, -10000, 60000, 20000, 1, LineKind::kLine);
  std::vector<std::pair<int, int>> shared;
  for (const auto& p : PixelsOf(1)) {
    if (p.first <= 300) shared.push_back(p);
  }
  EXPECT_EQ(shared, on_screen);
  EXPECT_EQ(GraphicsCursor(), (std::pair<int64_t, int64_t>{60000, 20000}));
  // A line entirely off the screen draws nothing and is no error.
  platform::ClearScreen();
  platform::DrawLine(-10, -10, -100, 700, 5, LineKind::kLine);
  platform::DrawLine(-5, -5, 700, -5, 5, LineKind::kFilledBox);
  EXPECT_TRUE(PixelsOf(5).empty());
}

TEST_F(DisplayDrawingTest, ColoursAreLimitedToTheModesAttributes) {
  struct Case {
    int mode, colour, expected;
  };
  const Case cases[] = {
      {12, -1, 15},  // the foreground colour
      {12, 7, 7},     {12, 17, 15},  {12, 300, 15}, {12, -2, 15}, {13, -1, 15},
      {13, 200, 200}, {13, 300, 44}, {13, -2, 254}, {9, 16, 15},
  };
  for (const Case& c : cases) {
    platform::SetScreenMode(c.mode);
    platform::PlotPixel(5, 5, c.colour);
    platform::DrawLine(7, 7, 7, 7, c.colour, LineKind::kLine);
    EXPECT_EQ(platform::ReadPixel(5, 5), c.expected) << c.mode << " " << c.colour;
    EXPECT_EQ(platform::ReadPixel(7, 7), c.expected) << c.mode << " " << c.colour;
  }
}

TEST_F(DisplayDrawingTest, PixelsRoundToTheNearestAndOffScreenIsQuiet) {
  platform::PlotPixel(2.5, 3.5, 6);  // ties go to even: (2, 4)
  EXPECT_EQ(platform::ReadPixel(2, 4), 6);
  EXPECT_EQ(GraphicsCursor(), (std::pair<int64_t, int64_t>{2, 4}));
  EXPECT_EQ(platform::ReadPixel(2.4, 3.6), 6);

  platform::PlotPixel(-1, 700, 6);
  EXPECT_EQ(PixelsOf(6).size(), 1u);
  EXPECT_EQ(GraphicsCursor(), (std::pair<int64_t, int64_t>{-1, 700}));

  for (const auto& [x, y] : std::vector<std::pair<double, double>>{
           {-1, 0}, {0, -1}, {640, 0}, {0, 480}, {639.6, 0}, {1e9, 1e9}}) {
    EXPECT_EQ(platform::ReadPixel(x, y), -1) << x << "," << y;
  }
  EXPECT_EQ(platform::ReadPixel(639, 479), 0);
  // Reading never moves the graphics cursor.
  EXPECT_EQ(GraphicsCursor(), (std::pair<int64_t, int64_t>{-1, 700}));
}

TEST_F(DisplayDrawingTest, FloodFillStopsAtItsBorder) {
  platform::DrawLine(100, 100, 200, 150, 4, LineKind::kBox);
  platform::PlotPixel(150, 120, 2);  // a pixel of the paint colour inside does not stop it
  platform::FloodFill(150, 125, 2, 4);
  EXPECT_EQ(PixelsOf(2).size(), 99u * 49u);
  EXPECT_EQ(PixelsOf(4).size(), 2u * 101u + 2u * 49u);
  EXPECT_EQ(platform::ReadPixel(99, 125), 0);
  EXPECT_EQ(platform::ReadPixel(201, 125), 0);

  // With border -1 the paint colour is the border.
  platform::DrawLine(300, 300, 310, 310, 5, LineKind::kBox);
  platform::FloodFill(305, 305, 5, -1);
  EXPECT_EQ(PixelsOf(5).size(), 11u * 11u);
}

TEST_F(DisplayDrawingTest, FloodFillDoesNotSlipThroughDiagonalSteps) {
  // A 45-degree line touches its neighbours only at corners; the fill must still stop there.
  platform::DrawLine(0, 0, 479, 479, 3, LineKind::kLine);
  platform::FloodFill(0, 479, 9, 3);
  EXPECT_EQ(platform::ReadPixel(0, 479), 9);
  EXPECT_EQ(platform::ReadPixel(478, 479), 9);
  EXPECT_EQ(platform::ReadPixel(1, 0), 0);
  EXPECT_EQ(platform::ReadPixel(639, 0), 0);
}

TEST_F(DisplayDrawingTest, FloodFillCoversAWholeScreenAndIgnoresOffScreenStarts) {
  platform::FloodFill(-1, 10, 7, 1);
  platform::FloodFill(10, 480, 7, 1);
  EXPECT_TRUE(PixelsOf(7).empty());

  // Every other column walled except for one gap alternating top and bottom: a serpentine
  // that would take a pixel-by-pixel recursive fill hundreds of thousands of calls deep.
  for (int x = 1; x < 640; x += 2) {
    const int gap = (x / 2) % 2 == 0 ? 479 : 0;
    platform::DrawLine(x, 0, x, 479, 1, LineKind::kLine);
    platform::PlotPixel(x, gap, 0);
  }
  platform::FloodFill(0, 0, 6, 1);
  EXPECT_EQ(PixelsOf(6).size(), 640u * 480u - 320u * 479u);

  platform::ClearScreen();
  platform::FloodFill(320, 240, 8, -1);
  EXPECT_EQ(PixelsOf(8).size(), 640u * 480u);
  // A start on the border colour fills nothing.
  platform::FloodFill(0, 0, 2, 8);
  EXPECT_TRUE(PixelsOf(2).empty());
}

// The reference the fill is held to: a plain breadth-first search of the 4-connected pixels not
// of colour `border` around (x, y), read before anything is painted.
std::vector<bool> ReferenceArea(int x, int y, int border) {
  const auto& mode = Pc().adapter().mode();
  std::vector<bool> inside(static_cast<std::size_t>(mode.width) * mode.height, false);
  auto index = [&](int px, int py) { return static_cast<std::size_t>(py) * mode.width + px; };
  std::vector<std::pair<int, int>> queue = {{x, y}};
  inside[index(x, y)] = true;
  for (std::size_t next = 0; next < queue.size(); ++next) {
    const auto [px, py] = queue[next];
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const int nx = px + dx;
      const int ny = py + dy;
      if (nx < 0 || ny < 0 || nx >= mode.width || ny >= mode.height) continue;
      if (inside[index(nx, ny)] || platform::ReadPixel(nx, ny) == border) continue;
      inside[index(nx, ny)] = true;
      queue.emplace_back(nx, ny);
    }
  }
  return inside;
}

TEST_F(DisplayDrawingTest, FloodFillPaintsExactlyTheConnectedArea) {
  // Scattered border pixels make areas with every kind of run: runs that reach past the row they
  // were found from on either side, rows split into many runs, pockets reached only by going
  // back up or down. Densities around the point where the area stops spanning the screen give
  // the most ragged shapes.
  struct Case {
    int border_percent;
    int paint;
    int border;
  };
  for (const Case& c : {Case{30, 2, 4}, Case{40, 4, 4}, Case{45, 2, 4}, Case{55, 4, 4}}) {
    SCOPED_TRACE(c.border_percent);
    platform::ClearScreen();
    uint32_t random = 12345u + static_cast<uint32_t>(c.border_percent);
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        random = random * 1103515245u + 12345u;
        const int roll = static_cast<int>((random >> 16) % 100);
        // Other colours, the paint's among them, are open ground like the background.
        if (roll < c.border_percent) {
          platform::PlotPixel(x, y, 4);
        } else if (roll % 7 == 0) {
          platform::PlotPixel(x, y, roll % 2 == 0 ? 2 : 9);
        }
      }
    }
    const int start_x = 320;
    const int start_y = 240;
    platform::PlotPixel(start_x, start_y, 0);
    const std::vector<bool> inside = ReferenceArea(start_x, start_y, c.border);
    std::vector<int> before;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) before.push_back(platform::ReadPixel(x, y));
    }
    platform::FloodFill(start_x, start_y, c.paint, c.border == c.paint ? -1 : c.border);
    int wrong = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const auto i = static_cast<std::size_t>(y) * 640 + x;
        const int expected = inside[i] ? c.paint : before[i];
        if (platform::ReadPixel(x, y) != expected) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
