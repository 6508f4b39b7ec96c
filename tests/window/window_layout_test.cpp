// Where the picture goes in the window and which screen pixel lies under a window point: the
// picture keeps its 4:3 shape in any window, and the pointer lands where the user sees it.
#include <gtest/gtest.h>

#include <string>

#include "platform/hosts/window/window_host.h"

namespace {

using platform::FitPicture;
using platform::PictureRect;
using platform::ScreenPixel;

TEST(WindowLayout, FitsTheScreenAsAFourToThreePictureWithBars) {
  struct Case {
    const char* name;
    int window_width, window_height, frame_width, frame_height;
    double pixel_aspect;
    PictureRect expected;
  };
  const Case cases[] = {
      {"EGA screen in a 4:3 window", 640, 480, 640, 350, 480.0 / 350, {0, 0, 640, 480}},
      {"256-colour screen doubled", 1280, 960, 320, 200, 1.2, {0, 0, 1280, 960}},
      {"VGA screen in a wide window", 1000, 480, 640, 480, 1.0, {180, 0, 640, 480}},
      {"VGA screen in a tall window", 640, 800, 640, 480, 1.0, {0, 160, 640, 480}},
      {"EGA screen full-screen on 16:9", 1920, 1080, 640, 350, 480.0 / 350, {240, 0, 1440, 1080}},
      {"text screen in an odd window", 803, 601, 640, 400, 1.2, {1, 0, 801, 601}},
      {"window shrunk to nothing", 0, 0, 640, 480, 1.0, {}},
      {"no picture yet", 640, 480, 0, 0, 1.0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PictureRect rect =
        FitPicture(c.window_width, c.window_height, c.frame_width, c.frame_height, c.pixel_aspect);
    EXPECT_EQ(rect, c.expected) << rect.x << "," << rect.y << " " << rect.width << "x"
                                << rect.height;
  }
}

TEST(WindowLayout, MapsWindowPointsToScreenPixelsAndBarsToTheEdge) {
  const PictureRect picture{240, 0, 1440, 1080};  // 640x350 on a 1920x1080 screen
  struct Case {
    int window_x, window_y;
    ScreenPixel expected;
  };
  const Case cases[] = {
      {240, 0, {0, 0}},    {1679, 1079, {639, 349}}, {241, 2, {0, 0}},
      {243, 4, {1, 1}},    {960, 540, {320, 175}},   {0, 540, {0, 175}},
      {1919, 0, {639, 0}}, {-5, -5, {0, 0}},         {5000, 5000, {639, 349}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.window_x) + "," + std::to_string(c.window_y));
    const ScreenPixel pixel = platform::WindowToScreen(picture, 640, 350, c.window_x, c.window_y);
    EXPECT_EQ(pixel, c.expected) << pixel.x << "," << pixel.y;
  }
}

TEST(WindowLayout, PutsTheHostPointerBackOnTheScreenPixelTheProgramChose) {
  struct Case {
    int frame_width, frame_height;
    PictureRect picture;
  };
  const Case cases[] = {
      {640, 350, {240, 0, 1440, 1080}},
      {320, 200, {0, 0, 640, 480}},
      {640, 480, {7, 3, 641, 481}},
      {320, 200, {100, 0, 333, 250}},  // smaller than the screen: pixels share window points
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frame_width) + "x" + std::to_string(c.frame_height) + " in " +
                 std::to_string(c.picture.width) + "x" + std::to_string(c.picture.height));
    const bool exact = c.picture.width >= c.frame_width && c.picture.height >= c.frame_height;
    int wrong = 0;
    for (int y = 0; y < c.frame_height; ++y) {
      for (int x = 0; x < c.frame_width; ++x) {
        int window_x = 0;
        int window_y = 0;
        platform::ScreenToWindow(c.picture, c.frame_width, c.frame_height, x, y, window_x,
                                 window_y);
        const ScreenPixel back =
            platform::WindowToScreen(c.picture, c.frame_width, c.frame_height, window_x, window_y);
        // Where every pixel has a window point of its own the way back is exact; otherwise it
        // is off by less than a pixel of the screen.
        const int miss = std::max(std::abs(back.x - x), std::abs(back.y - y));
        if (exact ? miss != 0 : miss > 1) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
