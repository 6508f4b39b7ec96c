// Module POIN: a one-line input field with insert and overwrite editing.
#pragma once

#include <cstdint>
#include <string>

namespace poin {

// width > 0 starts empty, < 0 starts with `text`. colour bit 4 hides the typed characters.
// status: 1 colour, 2 page, 3 width, -1 ended with Enter, -2 with Ctrl+Enter.
void EditField(std::string& text, const int16_t& row, const int16_t& column,
               const int16_t& width, const int16_t& colour, const int16_t& background,
               const int16_t& page, int16_t& status);

}  // namespace poin
