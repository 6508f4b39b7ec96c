// Module FONT: the shared 8-pixel-wide font bitmap and LoadTextFont, which fills it from the
// built-in font or a text-mode font file and, in the 80x25 colour text mode, installs it in the
// display adapter through the video BIOS.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/array.h"

namespace font {

// The glyph rows of the current font: 2048 words, glyph c from word WordsPerGlyph * c; each word
// holds row 2j in its low byte and row 2j + 1 in its high byte; bit 7 is the leftmost pixel.
// Allocated (0..2047) by the program at start-up; read by PrintText and MouseSetup.
extern platform::Array<int16_t> FontBitmap;
// 7 for 14-row glyphs, 8 for 16-row glyphs; 0 until the first load that gets past validation.
extern int16_t WordsPerGlyph;

// kind 9: load 14-row glyphs; 12: 16-row glyphs; -9 / -12: select the adapter's ROM 8x14 / 8x16
// font. font_file "" is the built-in font. status: 0 not enough memory, 1 bad kind, 3 name too
// long, 2 FontBitmap not 0..2047, 4 file too short, -1 done.
void LoadTextFont(const std::string& font_file, const int32_t& offset, const int16_t& kind,
                  int16_t& status);

}  // namespace font
