// Colour conversions of the display: EGA colours and colour values to 6-bit components, and
// frames to 8-bit RGB for the window and for PNG files.
#include "platform/frame.h"

#include <array>

namespace platform {

std::vector<uint8_t> FrameToRgb8(const Frame& frame) {
  // The palette is widened once, so each pixel is three table reads: the window converts a
  // frame every time the cursor blinks.
  std::array<std::array<uint8_t, 3>, 256> widened{};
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

Rgb6 EgaColourToRgb6(int ega_colour) {
  // Each component has a two-thirds bit (bits 0..2) and a one-third bit (bits 3..5).
  auto level = [ega_colour](int two_thirds_bit, int one_third_bit) {
    return static_cast<uint8_t>(42 * ((ega_colour >> two_thirds_bit) & 1) +
                                21 * ((ega_colour >> one_third_bit) & 1));
  };
  return Rgb6{level(2, 5), level(1, 4), level(0, 3)};
}

Rgb6 ColourValueToRgb6(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  return Rgb6{static_cast<uint8_t>(bits & 63), static_cast<uint8_t>((bits >> 8) & 63),
              static_cast<uint8_t>((bits >> 16) & 63)};
}

}  // namespace platform
