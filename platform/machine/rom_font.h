// The display adapter's own 8x16 font (256 glyphs, 16 bytes each, bit 7 leftmost), generated at
// build time from the same readable font source as the program's built-in font.
#pragma once

#include <cstdint>

namespace platform {

extern const uint8_t kRomFont8x16[256 * 16];

}  // namespace platform
