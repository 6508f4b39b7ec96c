// Screenshots as indexed PNG files: the screen pixel for pixel with its own palette and the
// shape of its pixels recorded, and an enlarged copy in the proportions the screen is seen in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/frame.h"

namespace platform {

// A pixel's shape as a PNG pHYs chunk states it: pixels per unit across and down, in lowest
// terms. A pixel twice as tall as wide is {2, 1}.
struct PixelsPerUnit {
  uint32_t x = 1;
  uint32_t y = 1;
  bool operator==(const PixelsPerUnit&) const = default;
};

// The pixel shape of a frame shown on a 4:3 screen (640x350: 48:35, 320x200: 6:5, 640x480: 1:1);
// other aspects are taken as the nearest ratio of small whole numbers.
PixelsPerUnit FramePixelsPerUnit(const Frame& frame);

// The frame enlarged by nearest neighbour to 1280 pixels across (a whole multiple of its width)
// and as many down as its pixel aspect asks for, with square pixels: every screen of the program
// becomes 1280x960.
Frame EnlargeFrame(const Frame& frame);

// The frame as PNG bytes: colour type palette, 8 bits a pixel, the frame's 16 or 256 colours,
// and a pHYs chunk with `pixels_per_unit` (unit unknown). Returns false with a message when the
// frame has no pixels or the encoder fails.
bool EncodeIndexedPng(const Frame& frame, PixelsPerUnit pixels_per_unit, std::vector<uint8_t>& png,
                      std::string& error);
// The same file made by the program's own encoder, for builds without the compression library
// (the web page, whose EncodeIndexedPng is this one); its files are somewhat larger.
bool EncodeIndexedPngBuiltIn(const Frame& frame, PixelsPerUnit pixels_per_unit,
                             std::vector<uint8_t>& png, std::string& error);

// Writes the frame as tinto-<tag>-screen[-N].png and its enlargement beside it as
// tinto-<tag>-screen[-N]-WxH.png into `dir`, never over an existing file.
bool ExportScreenshot(const Frame& frame, const std::string& file_tag, const std::string& dir,
                      std::vector<std::string>& paths, std::string& error);

}  // namespace platform
