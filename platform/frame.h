// A picture as the display shows it: palette-indexed pixels plus the palette in 6-bit
// components. Converting to 8-bit RGB happens only here, for the window and for PNG alike.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

struct Rgb6 {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb6&) const = default;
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
};

inline uint8_t Expand6To8(uint8_t v) {
  return static_cast<uint8_t>(((v & 63) << 2) | ((v & 63) >> 4));
}

// 8-bit RGB, three bytes a pixel, row by row.
std::vector<uint8_t> FrameToRgb8(const Frame& frame);

// The colour an EGA colour (6 bits rgbRGB) shows, in 6-bit components (0, 21, 42, 63).
Rgb6 EgaColourToRgb6(int ega_colour);
// The components of a colour value R + 256*G + 65536*B.
Rgb6 ColourValueToRgb6(int32_t value);

}  // namespace platform
