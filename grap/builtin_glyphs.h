// The built-in stroke glyphs: one packed command string per character code (two 4-bit codes a
// byte, high nibble first; codes 0, 32 and 255 share one entry), cell 6 x 8 units. Generated at
// build time from readable command text.
#pragma once

#include <array>
#include <string_view>

namespace grap {

extern const std::array<std::string_view, 256> BuiltinGlyphs;

}  // namespace grap
