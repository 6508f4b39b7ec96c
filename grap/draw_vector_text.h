// Module GRAP: stroke text at any real position, scaled in quarter steps and turned by whole
// degrees, optionally on a filled background frame that follows the turn.
#pragma once

#include <cstdint>
#include <string>

namespace grap {

// font_file "" uses the built-in glyphs (cell 6x8 units); otherwise a stroke-font file.
// background < 0: no frame. status: 0 memory, -1 empty text, 2 name too long, 5 colour,
// 6 angle or scale, 1 text mode, 3 file too short, 4 bad file or glyph, -1 done.
void DrawVectorText(const std::string& font_file, const std::string& text, const float& x,
                    const float& y, const int16_t& colour, const int16_t& background,
                    const float& scale, const float& angle, int16_t& status);

}  // namespace grap
