// The built-in font as the font loader reads it: 46 records of 2-byte units; each unit, taken
// as a little-endian word and combined by exclusive-or with kBuiltinFontMask, holds a repeat
// count in its low byte and a byte value in its high byte. Expanded in order, the records give
// the 4096 bytes of a 16-row font (16 bytes a glyph, codes 0..255). Generated at build time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace font {

constexpr int kBuiltinFontRecordCount = 46;
extern const uint16_t kBuiltinFontMask;
extern const std::array<std::string_view, kBuiltinFontRecordCount> kBuiltinFontRecords;

}  // namespace font
