// Module ANVO: one line of bitmap text in the text mode (through the video BIOS) or in the
// graphics modes (drawn from the shared font bitmap in cells of 8x14 pixels).
#pragma once

#include <cstdint>
#include <string>

namespace anvo {

// page 0..3: text-mode display page; -9..-1: graphics, text cells from row/column 1; -10 and
// below: graphics, pixel reference point (row = x, column = y). background 0..15 opaque,
// -16..-1 behind non-blank characters only, -32..-17 exclusive-or, below -32 transparent.
// status: 0 memory, 5 font bitmap, -1 empty text, 1 page, 2 position, 3 length, 4 colour,
// -1 done.
void PrintText(const std::string& text, const int16_t& row, const int16_t& column,
               const int16_t& foreground, const int16_t& background, const int16_t& page,
               int16_t& status);

}  // namespace anvo
