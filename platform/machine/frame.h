// A picture as the display shows it: palette-indexed pixels plus the palette in 6-bit
// components. Converting to 8-bit RGB happens only here, for the window, the web page and PNG
// alike.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct Rgb6 {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb6&) const = default;
};

// A rectangle of frame pixels: columns x .. x + width - 1, rows y .. y + height - 1. Empty when
// it has no width or no height.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const PixelRect&) const = default;
};

// The smallest rectangle that holds both (an empty one adds nothing).
PixelRect Union(const PixelRect& a, const PixelRect& b);
// The pixels the two have in common.
PixelRect Intersection(const PixelRect& a, const PixelRect& b);

// A few rectangles that changed, kept apart while they are apart (a pointer that jumps across
// the screen changes two small areas, not the large one between them) and merged where they
// overlap. Holds at most kCapacity; one more is merged into the nearest fit.
class RectList {
 public:
  static constexpr int kCapacity = 6;
  void Add(const PixelRect& rect);
  void Clear() { count_ = 0; }
  bool empty() const { return count_ == 0; }
  int size() const { return count_; }
  const PixelRect* begin() const { return rects_.data(); }
  const PixelRect* end() const { return rects_.data() + count_; }
  // The pixels of all of them together.
  int64_t Area() const;

 private:
  std::array<PixelRect, kCapacity> rects_{};
  int count_ = 0;
};

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height attribute numbers, row by row
  std::array<Rgb6, 256> palette{};
  int palette_size = 16;
  // How tall one pixel is relative to its width when the picture fills a 4:3 screen
  // (640x350: 480/350; 320x200: 1.2; 640x480: 1).
  double pixel_aspect = 1.0;

  PixelRect whole() const { return PixelRect{0, 0, width, height}; }
};

inline uint8_t Expand6To8(uint8_t v) {
  return static_cast<uint8_t>(((v & 63) << 2) | ((v & 63) >> 4));
}

// 8-bit RGB, three bytes a pixel, row by row (PNG files).
std::vector<uint8_t> FrameToRgb8(const Frame& frame);

// Where the 8-bit components go in a 32-bit pixel of the host's format, and bits that are set in
// every pixel (an opaque alpha channel). The window's surface is usually red at bit 16, green at
// 8 and blue at 0; a web page's RGBA bytes read on a little-endian machine are red at 0, green
// at 8, blue at 16 and alpha 0xFF000000.
struct PixelFormat32 {
  int red_shift = 16;
  int green_shift = 8;
  int blue_shift = 0;
  uint32_t always_set = 0;
  bool operator==(const PixelFormat32&) const = default;
};

// The frame's palette as ready-made 32-bit pixels: converting a pixel is then one table read.
using Palette32 = std::array<uint32_t, 256>;
void MakePalette32(const Frame& frame, const PixelFormat32& format, Palette32& out);

// Writes the pixels of `rect`, which must lie inside the frame, as 32-bit pixels: the rect's
// top-left pixel goes to `target` and its rows are `target_pitch_bytes` apart. Nothing is
// allocated, so a host may write straight into a locked texture or a window surface.
void ConvertRect32(const Frame& frame, const Palette32& palette, const PixelRect& rect,
                   uint32_t* target, std::size_t target_pitch_bytes);

// The colour an EGA colour (6 bits rgbRGB) shows, in 6-bit components (0, 21, 42, 63).
Rgb6 EgaColourToRgb6(int ega_colour);
// The components of a colour value R + 256*G + 65536*B.
Rgb6 ColourValueToRgb6(int32_t value);

}  // namespace platform
