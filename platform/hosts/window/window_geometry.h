// Where the picture goes in the window and how window points and screen pixels map onto each
// other: plain arithmetic, kept apart from the window library so that tests reach it.
#pragma once

namespace platform {

// Where the picture goes in the window, in window pixels.
struct PictureRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PictureRect&) const = default;
};

// The largest rectangle that fits the window and shows a frame of `frame_width` x `frame_height`
// pixels, each `pixel_aspect` times as tall as wide, in its true proportions; centred, with
// black bars on the two sides that are left over.
PictureRect FitPicture(int window_width, int window_height, int frame_width, int frame_height,
                       double pixel_aspect);

struct ScreenPixel {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPixel&) const = default;
};

// Whether window pixel (window_x, window_y) shows part of the picture rather than a bar.
bool InsidePicture(const PictureRect& picture, int window_x, int window_y);

// The screen pixel under window point (window_x, window_y); points on the bars go to the
// nearest pixel of the picture's edge.
ScreenPixel WindowToScreen(const PictureRect& picture, int frame_width, int frame_height,
                           int window_x, int window_y);
// The window point at the centre of screen pixel (screen_x, screen_y).
void ScreenToWindow(const PictureRect& picture, int frame_width, int frame_height, double screen_x,
                    double screen_y, int& window_x, int& window_y);

}  // namespace platform
