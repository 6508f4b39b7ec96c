// Colour conversions of the display: EGA colours and colour values to 6-bit components, and
// frames to 8-bit RGB for PNG files and to 32-bit pixels for the window and the web page.
#include "platform/machine/frame.h"

#include <algorithm>
#include <array>

namespace platform {

// An empty side is returned as the other, so its x and y cannot stretch the result. Example:
// {0,0,10,10} and {20,5,5,5} give right 25 and bottom 10, so {0,0,25,10}.
PixelRect Union(const PixelRect& a, const PixelRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int left = std::min(a.x, b.x);
  const int top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.width, b.x + b.width);
  const int bottom = std::max(a.y + a.height, b.y + b.height);
  return PixelRect{left, top, right - left, bottom - top};
}

// Rectangles that only touch count as disjoint: {0,0,10,10} and {10,0,5,5} give right equal to
// left (10), so the default empty rectangle comes back.
PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
  const int left = std::max(a.x, b.x);
  const int top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width);
  const int bottom = std::min(a.y + a.height, b.y + b.height);
  if (right <= left || bottom <= top) return PixelRect{};
  return PixelRect{left, top, right - left, bottom - top};
}

// Keeps the stored rectangles pairwise non-overlapping, so the appended one never overlaps any,
// and count_ never goes above kCapacity.
void RectList::Add(const PixelRect& rect) {
  if (rect.empty()) return;
  PixelRect merged = rect;
  // Whatever overlaps the new one joins it; the joined one may then overlap others.
  for (bool joined = true; joined;) {
    joined = false;
    for (int i = 0; i < count_; ++i) {
      // The scan restarts after each join because the swap-removal reorders the array and the
      // grown rectangle may now reach ones already passed.
      if (Intersection(rects_[static_cast<std::size_t>(i)], merged).empty()) continue;
      merged = Union(merged, rects_[static_cast<std::size_t>(i)]);
      rects_[static_cast<std::size_t>(i)] = rects_[static_cast<std::size_t>(count_ - 1)];
      --count_;
      joined = true;
      break;
    }
  }
  if (count_ < kCapacity) {
    rects_[static_cast<std::size_t>(count_++)] = merged;
    return;
  }
  // Full: joined to the one whose union with it grows least.
  int best = 0;
  // -1 means no candidate yet; on equal areas the earlier index stays. The union's area is
  // computed in 64 bits so a large width times height cannot overflow int.
  int64_t best_area = -1;
  for (int i = 0; i < count_; ++i) {
    const PixelRect u = Union(rects_[static_cast<std::size_t>(i)], merged);
    const int64_t area = int64_t{u.width} * u.height;
    if (best_area < 0 || area < best_area) {
      best = i;
      best_area = area;
    }
  }
  // Taking out best leaves room, and the recursive Add can only join more and shrink the count
  // further, so it ends by appending without recursing again.
  const PixelRect joined = Union(rects_[static_cast<std::size_t>(best)], merged);
  rects_[static_cast<std::size_t>(best)] = rects_[static_cast<std::size_t>(count_ - 1)];
  --count_;
  Add(joined);
}

// Because Add keeps the rectangles from overlapping, this sum counts no pixel twice.
int64_t RectList::Area() const {
  int64_t area = 0;
  for (const PixelRect& rect : *this) area += int64_t{rect.width} * rect.height;
  return area;
}

std::vector<uint8_t> FrameToRgb8(const Frame& frame) {
  // The palette is widened once, so each pixel is three table reads.
  std::array<std::array<uint8_t, 3>, 256> widened{};
  // All 256 entries are widened, not only palette_size, so any attribute byte has an entry.
  // Expand6To8 copies the top bits into the low ones: 63 becomes 252|3 = 255, 42 becomes 170 and
  // 21 becomes 85.
  for (std::size_t i = 0; i < widened.size(); ++i) {
    const Rgb6& colour = frame.palette[i];
    widened[i] = {Expand6To8(colour.r), Expand6To8(colour.g), Expand6To8(colour.b)};
  }
  std::vector<uint8_t> rgb(frame.pixels.size() * 3);
  uint8_t* out = rgb.data();
  for (const uint8_t attribute : frame.pixels) {
    const std::array<uint8_t, 3>& colour = widened[attribute];
    out[0] = colour[0];
    out[1] = colour[1];
    out[2] = colour[2];
    out += 3;
  }
  return rgb;
}

void MakePalette32(const Frame& frame, const PixelFormat32& format, Palette32& out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    const Rgb6& colour = frame.palette[i];
    // With the default format, 6-bit red 63 becomes 0x00FF0000; with the web page's format, alpha
    // 0xFF000000 plus red at bit 0 gives 0xFF0000FF.
    out[i] = format.always_set | uint32_t{Expand6To8(colour.r)} << format.red_shift |
             uint32_t{Expand6To8(colour.g)} << format.green_shift |
             uint32_t{Expand6To8(colour.b)} << format.blue_shift;
  }
}

void ConvertRect32(const Frame& frame, const Palette32& palette, const PixelRect& rect,
                   uint32_t* target, std::size_t target_pitch_bytes) {
  // Writes nothing when the rect is empty, reaches outside the frame (its intersection with the
  // frame differs from it), or the pixel buffer is shorter than width * height.
  if (rect.empty() || Intersection(rect, frame.whole()) != rect ||
      frame.pixels.size() < static_cast<std::size_t>(frame.width) * frame.height) {
    return;
  }
  // The pitch is in bytes and need not be a multiple of four, so rows are stepped through a byte
  // pointer and only then read as 32-bit pixels.
  auto* row_bytes = reinterpret_cast<unsigned char*>(target);
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    const uint8_t* in = &frame.pixels[static_cast<std::size_t>(y) * frame.width + rect.x];
    auto* out = reinterpret_cast<uint32_t*>(row_bytes);
    for (int i = 0; i < rect.width; ++i) out[i] = palette[in[i]];
    row_bytes += target_pitch_bytes;
  }
}

Rgb6 EgaColourToRgb6(int ega_colour) {
  // Each component has a two-thirds bit (bits 0..2) and a one-third bit (bits 3..5).
  auto level = [ega_colour](int two_thirds_bit, int one_third_bit) {
    return static_cast<uint8_t>(42 * ((ega_colour >> two_thirds_bit) & 1) +
                                21 * ((ega_colour >> one_third_bit) & 1));
  };
  // Only bits 0..5 are read. Example: 20 (010100) gives red 42 (bit 2), green 21 (bit 4) and blue
  // 0, so (42, 21, 0).
  return Rgb6{level(2, 5), level(1, 4), level(0, 3)};
}

Rgb6 ColourValueToRgb6(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  // Each byte keeps only its low six bits and the top byte is dropped: 255 gives red 63, and 63 +
  // 256*21 gives (63, 21, 0).
  return Rgb6{static_cast<uint8_t>(bits & 63), static_cast<uint8_t>((bits >> 8) & 63),
              static_cast<uint8_t>((bits >> 16) & 63)};
}

}  // namespace platform
