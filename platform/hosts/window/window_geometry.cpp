/*
 * FitPicture places the frame in the window, and the other functions convert positions through
 * that rectangle. InsidePicture tests window points against it. WindowToScreen and ScreenToWindow
 * map pixel centres in each direction. Degenerate sizes give an empty rectangle, the picture's
 * corner, or a result clamped onto the edge.
 */
#include "platform/hosts/window/window_geometry.h"

#include <algorithm>
#include <cmath>

namespace platform {

PictureRect FitPicture(int window_width, int window_height, int frame_width, int frame_height,
                       double pixel_aspect) {
  if (window_width <= 0 || window_height <= 0 || frame_width <= 0 || frame_height <= 0 ||
      !(pixel_aspect > 0)) {
    return PictureRect{};
  }
  // A 640x400 frame with pixel_aspect 1.2 shows 480 tall; in a 1280x1024 window the scale is
  // min(2, 2.13) = 2, giving 1280x960 at y = 32.
  const double shown_height = frame_height * pixel_aspect;
  const double scale =
      std::min(window_width / static_cast<double>(frame_width), window_height / shown_height);
  PictureRect rect;
  // The clamp keeps at least one pixel and keeps rounding from overrunning the window.
  rect.width = std::clamp(static_cast<int>(std::lround(frame_width * scale)), 1, window_width);
  rect.height = std::clamp(static_cast<int>(std::lround(shown_height * scale)), 1, window_height);
  rect.x = (window_width - rect.width) / 2;
  rect.y = (window_height - rect.height) / 2;
  return rect;
}

bool InsidePicture(const PictureRect& picture, int window_x, int window_y) {
  return window_x >= picture.x && window_x < picture.x + picture.width && window_y >= picture.y &&
         window_y < picture.y + picture.height;
}

ScreenPixel WindowToScreen(const PictureRect& picture, int frame_width, int frame_height,
                           int window_x, int window_y) {
  if (picture.width <= 0 || picture.height <= 0 || frame_width <= 0 || frame_height <= 0) {
    return ScreenPixel{};
  }
  // The centre of the window pixel decides which screen pixel it shows, as the scaler does.
  const double x = (window_x - picture.x + 0.5) * frame_width / picture.width;
  const double y = (window_y - picture.y + 0.5) * frame_height / picture.height;
  // The clamp sends points on the bars to the nearest edge pixel.
  return ScreenPixel{std::clamp(static_cast<int>(std::floor(x)), 0, frame_width - 1),
                     std::clamp(static_cast<int>(std::floor(y)), 0, frame_height - 1)};
}

void ScreenToWindow(const PictureRect& picture, int frame_width, int frame_height, double screen_x,
                    double screen_y, int& window_x, int& window_y) {
  if (frame_width <= 0 || frame_height <= 0) {
    window_x = picture.x;
    window_y = picture.y;
    return;
  }
  // With the picture 1280 wide for 640 pixels, screen_x 10 gives floor(10.5 * 2) = 21 past
  // picture.x.
  window_x =
      picture.x + static_cast<int>(std::floor((screen_x + 0.5) * picture.width / frame_width));
  window_y =
      picture.y + static_cast<int>(std::floor((screen_y + 0.5) * picture.height / frame_height));
}
}  // namespace platform
