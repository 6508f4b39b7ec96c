// The rasteriser of the graphics modes: pixels, lines, filled rectangles, flood fill and the
// graphics cursor. Every write marks the pixels it changed, so that hosts redraw only those.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/machine/adapter.h"
#include "platform/runtime/basic.h"

namespace platform {

namespace {

int64_t ClampCoordinate(int64_t value) {
  // Lines are computed with products of two coordinate differences; keeping coordinates within
  // 2^28 keeps those products inside 64 bits. No visible pixel moves for any sensible input.
  constexpr int64_t kLimit = int64_t{1} << 28;
  return std::clamp(value, -kLimit, kLimit);
}

// Eight bytes from `bytes` with a zero byte where they equal the bytes of `pattern`: the high
// bit of the first such byte is set, and none before it. (Bytes past it may be marked too.)
inline uint64_t EqualBytes(const uint8_t* bytes, uint64_t pattern) {
  constexpr uint64_t kLowBits = 0x0101010101010101;
  constexpr uint64_t kHighBits = 0x8080808080808080;
  uint64_t eight;
  std::memcpy(&eight, bytes, 8);
  const uint64_t same = eight ^ pattern;
  return (same - kLowBits) & ~same & kHighBits;
}

int FindByteFar(const uint8_t* bytes, int from, int end, uint8_t value) {
  const void* found = std::memchr(bytes + from, value, static_cast<std::size_t>(end - from));
  return found == nullptr ? end : static_cast<int>(static_cast<const uint8_t*>(found) - bytes);
}

// The first index from `from` on (before `end`) whose byte is `value`, or `end`. The first
// sixteen bytes, where the runs of small areas end, are searched here eight a step; longer runs
// are left to the library's byte search.
inline int FindByte(const uint8_t* bytes, int from, int end, uint8_t value) {
  if constexpr (std::endian::native == std::endian::little) {
    if (from + 16 <= end) {
      const uint64_t pattern = 0x0101010101010101 * value;
      if (const uint64_t found = EqualBytes(bytes + from, pattern); found != 0) {
        return from + std::countr_zero(found) / 8;
      }
      if (const uint64_t found = EqualBytes(bytes + from + 8, pattern); found != 0) {
        return from + 8 + std::countr_zero(found) / 8;
      }
      from += 16;
    }
  }
  return FindByteFar(bytes, from, end, value);
}

// The first index from `from` on (before `end`) whose byte is not `value`, or `end` (also when
// `from` is past `end`).
inline int FindOtherByte(const uint8_t* bytes, int from, int end, uint8_t value) {
  if constexpr (std::endian::native == std::endian::little) {
    const uint64_t pattern = 0x0101010101010101 * value;
    for (; from + 8 <= end; from += 8) {
      uint64_t eight;
      std::memcpy(&eight, bytes + from, 8);
      if (eight != pattern) return from + std::countr_zero(eight ^ pattern) / 8;
    }
  }
  while (from < end && bytes[from] == value) ++from;
  return std::min(from, end);
}

// Sets `count` bytes to `value`. The short runs of small areas are written with two overlapping
// eight-byte stores instead of a call into the library.
inline void FillBytes(uint8_t* bytes, int count, uint8_t value) {
  if (count >= 8 && count <= 16) {
    const uint64_t eight = 0x0101010101010101 * value;
    std::memcpy(bytes, &eight, 8);
    std::memcpy(bytes + count - 8, &eight, 8);
  } else if (count < 8) {
    for (int i = 0; i < count; ++i) bytes[i] = value;
  } else {
    std::memset(bytes, value, static_cast<std::size_t>(count));
  }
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
  if (!OnScreen(x, y)) return 0;
  const int width = mode_info_.width;
  const int height = mode_info_.height;
  uint8_t* const pixels = pixels_.data();
  auto row_of = [&](int row) { return pixels + static_cast<std::size_t>(row) * width; };
  if (row_of(y)[x] == border) return 0;
  // The area is found by painting it in the border colour: a painted pixel is then a border
  // pixel like any other, so no pixel joins twice and no marks of visited pixels are needed.
  // Where the paint differs from the border, the runs found are painted again afterwards.
  const bool repaint = paint != border;
  std::vector<FillRun>& runs = fill_runs_;
  runs.clear();
  // Each pending entry is a painted run of row `y` whose neighbouring row `y + dy` is still to
  // be searched between `left` and `right`. A run found there is searched onwards in the same
  // direction; its row back towards the entry needs searching only where it reaches past the
  // entry's ends, since inside them that row is the entry's run, painted.
  std::vector<FillPending>& pending = fill_pending_;
  pending.clear();
  int top = y;
  int bottom = y;
  int leftmost = x;
  int rightmost = x;
  std::size_t painted = 0;
  {
    uint8_t* row = row_of(y);
    int left = x;
    while (left > 0 && row[left - 1] != border) --left;
    const int right = FindByte(row, x, width, border) - 1;
    FillBytes(row + left, right - left + 1, border);
    painted += static_cast<std::size_t>(right - left + 1);
    if (repaint) runs.push_back(FillRun{y, left, right});
    leftmost = left;
    rightmost = right;
    pending.push_back(FillPending{y, left, right, 1});
    pending.push_back(FillPending{y, left, right, -1});
  }
  while (!pending.empty()) {
    FillPending entry = pending.back();
    pending.pop_back();
    // The first run found in a row is followed at once into the next row, without a round trip
    // through the list: an area is mostly a column of runs one above the other.
    for (bool follow = true; follow;) {
      follow = false;
      const int row_y = entry.y + entry.dy;
      if (row_y < 0 || row_y >= height) break;
      uint8_t* row = row_of(row_y);
      int column = FindOtherByte(row, entry.left, entry.right + 1, border);
      if (column > entry.right) break;
      top = std::min(top, row_y);
      bottom = std::max(bottom, row_y);
      FillPending next{};
      while (column <= entry.right) {
        int run_left = column;
        // Only a run that covers the entry's left end may reach further left.
        if (column == entry.left) {
          while (run_left > 0 && row[run_left - 1] != border) --run_left;
          if (run_left < entry.left) {
            leftmost = std::min(leftmost, run_left);
            pending.push_back(FillPending{row_y, run_left, entry.left - 1, -entry.dy});
          }
        }
        const int run_right = FindByte(row, column, width, border) - 1;
        FillBytes(row + run_left, run_right - run_left + 1, border);
        painted += static_cast<std::size_t>(run_right - run_left + 1);
        if (repaint) runs.push_back(FillRun{row_y, run_left, run_right});
        if (run_right > entry.right) {
          rightmost = std::max(rightmost, run_right);
          pending.push_back(FillPending{row_y, entry.right + 1, run_right, -entry.dy});
        }
        const FillPending onwards{row_y, run_left, run_right, entry.dy};
        if (follow) {
          pending.push_back(onwards);
        } else {
          next = onwards;
          follow = true;
        }
        column = FindOtherByte(row, run_right + 2, entry.right + 1, border);
      }
      entry = next;
    }
  }
  for (const FillRun& run : runs) {
    FillBytes(row_of(run.y) + run.left, run.right - run.left + 1, paint);
  }
  MarkChangedRect(PixelRect{leftmost, top, rightmost - leftmost + 1, bottom - top + 1});
  return painted;
}

void DisplayAdapter::HomeGraphicsCursor() {
  SetGraphicsCursor(mode_info_.width / 2, mode_info_.height / 2);
}

}  // namespace platform
