// The rasteriser of the graphics modes: pixels, lines, filled rectangles, flood fill and the
// graphics cursor. Every write marks the pixels it changed, so that hosts redraw only those.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/machine/adapter.h"

namespace platform {

namespace {

int64_t ClampCoordinate(int64_t value) {
  // Lines are computed with products of two coordinate differences; keeping coordinates within
  // 2^28 keeps those products inside 64 bits. No visible pixel moves for any sensible input.
  constexpr int64_t kLimit = int64_t{1} << 28;
  return std::clamp(value, -kLimit, kLimit);
}

// floor(numerator / denominator) for a positive denominator.
int64_t FloorDiv(int64_t numerator, int64_t denominator) {
  int64_t quotient = numerator / denominator;
  if ((numerator % denominator != 0) && (numerator < 0)) --quotient;
  return quotient;
}

}  // namespace

void DisplayAdapter::SetPixelRun(int x, int y, const uint8_t* attributes, int count) {
  if (!mode_info_.graphics || y < 0 || y >= mode_info_.height || count <= 0) return;
  const int first = std::max(x, 0);
  const int last = std::min(x + count, mode_info_.width);  // exclusive
  if (first >= last) return;
  uint8_t* row = &pixels_[static_cast<std::size_t>(y) * mode_info_.width];
  const uint8_t* from = attributes + (first - x);
  if (std::equal(from, from + (last - first), row + first)) return;
  std::copy(from, from + (last - first), row + first);
  MarkChangedRect(PixelRect{first, y, last - first, 1});
}

uint8_t DisplayAdapter::LimitColour(int colour) const {
  const int highest = mode_info_.colours - 1;
  if (colour == -1) return static_cast<uint8_t>(std::clamp(foreground_, 0, highest));
  return static_cast<uint8_t>(std::min(colour & 0xFF, highest));
}

void DisplayAdapter::DrawSegment(int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                                 uint8_t attribute) {
  if (!mode_info_.graphics) return;
  x1 = ClampCoordinate(x1);
  y1 = ClampCoordinate(y1);
  x2 = ClampCoordinate(x2);
  y2 = ClampCoordinate(y2);
  const int64_t width = mode_info_.width;
  const int64_t height = mode_info_.height;
  const int64_t dx = x2 - x1;
  const int64_t dy = y2 - y1;
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  // Walk the major axis one pixel a step and place the minor coordinate at the nearest pixel
  // of the ideal line. Only the steps whose major coordinate is on the screen are visited, so
  // a line reaching far off the screen costs no more than one across it, and the clipped line
  // has exactly the pixels of the unclipped one.
  const int64_t steps = x_major ? std::llabs(dx) : std::llabs(dy);
  const int64_t major_start = x_major ? x1 : y1;
  const int64_t major_sign = (x_major ? dx : dy) < 0 ? -1 : 1;
  const int64_t minor_start = x_major ? y1 : x1;
  const int64_t minor_delta = x_major ? dy : dx;
  const int64_t major_limit = x_major ? width : height;
  // Steps i with 0 <= major_start + major_sign * i < major_limit.
  int64_t first = 0;
  int64_t last = steps;
  if (major_sign > 0) {
    first = std::max(first, -major_start);
    last = std::min(last, major_limit - 1 - major_start);
  } else {
    first = std::max(first, major_start - (major_limit - 1));
    last = std::min(last, major_start);
  }
  for (int64_t i = first; i <= last; ++i) {
    const int64_t major = major_start + major_sign * i;
    const int64_t minor =
        steps == 0 ? minor_start : minor_start + FloorDiv(2 * i * minor_delta + steps, 2 * steps);
    const int64_t x = x_major ? major : minor;
    const int64_t y = x_major ? minor : major;
    if (x >= 0 && y >= 0 && x < width && y < height) {
      SetPixel(static_cast<int>(x), static_cast<int>(y), attribute);
    }
  }
}

void DisplayAdapter::FillRectangle(int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                                   uint8_t attribute) {
  if (!mode_info_.graphics) return;
  const int64_t left = std::max<int64_t>(std::min(x1, x2), 0);
  const int64_t right = std::min<int64_t>(std::max(x1, x2), mode_info_.width - 1);
  const int64_t top = std::max<int64_t>(std::min(y1, y2), 0);
  const int64_t bottom = std::min<int64_t>(std::max(y1, y2), mode_info_.height - 1);
  if (left > right || top > bottom) return;
  // Row by row with one mark for the whole rectangle: a box is the commonest thing drawn.
  for (int64_t y = top; y <= bottom; ++y) {
    uint8_t* row = &pixels_[static_cast<std::size_t>(y) * mode_info_.width];
    std::fill(row + left, row + right + 1, attribute);
  }
  MarkChangedRect(PixelRect{static_cast<int>(left), static_cast<int>(top),
                            static_cast<int>(right - left + 1),
                            static_cast<int>(bottom - top + 1)});
}

std::size_t DisplayAdapter::FloodFillFrom(int x, int y, uint8_t paint, uint8_t border) {
  const int width = mode_info_.width;
  const int height = mode_info_.height;
  if (!OnScreen(x, y)) return 0;
  // A pixel joins the area once; marking it keeps a fill whose paint differs from its border
  // from revisiting the pixels it has already painted. The marks are stamps of this fill's
  // number, so they need clearing only when the numbers run out.
  const std::size_t size = static_cast<std::size_t>(width) * height;
  if (fill_stamps_.size() != size || fill_number_ == std::numeric_limits<uint16_t>::max()) {
    fill_stamps_.assign(size, 0);
    fill_number_ = 0;
  }
  const uint16_t stamp = ++fill_number_;
  auto fillable = [&](int px, int py) {
    const auto index = static_cast<std::size_t>(py) * width + px;
    return fill_stamps_[index] != stamp && pixels_[index] != border;
  };
  // Seeds of runs still to fill, kept on the heap so that any area, the whole screen included,
  // needs no deep call stack; the vector keeps its memory from one fill to the next.
  std::vector<std::pair<int, int>>& seeds = fill_seeds_;
  seeds.clear();
  seeds.emplace_back(x, y);
  std::size_t painted = 0;
  while (!seeds.empty()) {
    const auto [seed_x, seed_y] = seeds.back();
    seeds.pop_back();
    if (!fillable(seed_x, seed_y)) continue;
    int left = seed_x;
    while (left > 0 && fillable(left - 1, seed_y)) --left;
    int right = seed_x;
    while (right + 1 < width && fillable(right + 1, seed_y)) ++right;
    const std::size_t row = static_cast<std::size_t>(seed_y) * width;
    std::fill(fill_stamps_.begin() + static_cast<std::ptrdiff_t>(row + left),
              fill_stamps_.begin() + static_cast<std::ptrdiff_t>(row + right + 1), stamp);
    std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(row + left),
              pixels_.begin() + static_cast<std::ptrdiff_t>(row + right + 1), paint);
    MarkChangedRect(PixelRect{left, seed_y, right - left + 1, 1});
    painted += static_cast<std::size_t>(right - left + 1);
    for (const int next_y : {seed_y - 1, seed_y + 1}) {
      if (next_y < 0 || next_y >= height) continue;
      bool in_run = false;
      for (int px = left; px <= right; ++px) {
        const bool open = fillable(px, next_y);
        if (open && !in_run) seeds.emplace_back(px, next_y);
        in_run = open;
      }
    }
  }
  return painted;
}

void DisplayAdapter::SetGraphicsCursor(int64_t x, int64_t y) {
  SetGraphicsCursorFixed(x * 256, y * 256);
}

void DisplayAdapter::HomeGraphicsCursor() {
  SetGraphicsCursor(mode_info_.width / 2, mode_info_.height / 2);
}

}  // namespace platform
