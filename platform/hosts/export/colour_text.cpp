/*
 * Turns the colour the user points at into clipboard text. ColourAt reads the adapter's own
 * picture and palette at one screen pixel and gives a PointedColour. ColourText renders it in the
 * chosen CopyFormat. NextCopyFormat steps through the four formats so a host key can cycle them.
 */
#include "platform/hosts/export/colour_text.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kCellWidth = 8;

}  // namespace

CopyFormat NextCopyFormat(CopyFormat format) {
  switch (format) {
    case CopyFormat::kHashHex:
      return CopyFormat::kRgb8;
    case CopyFormat::kRgb8:
      return CopyFormat::kRgb6;
    case CopyFormat::kRgb6:
      return CopyFormat::kProgramNumber;
    case CopyFormat::kProgramNumber:
      return CopyFormat::kHashHex;
  }
  // A value outside the four enumerators falls out of the switch and starts the round again at the
  // web colour.
  return CopyFormat::kHashHex;
}

std::string CopyFormatLabel(CopyFormat format) {
  switch (format) {
    case CopyFormat::kHashHex:
      return "#RRGGBB";
    case CopyFormat::kRgb8:
      return "R,G,B 0..255";
    case CopyFormat::kRgb6:
      return "R,G,B 0..63";
    case CopyFormat::kProgramNumber:
      return "colour number";
  }
  return "";
}

std::string ColourText(const PointedColour& colour, CopyFormat format) {
  // 6-bit components are widened as the window shows them. For example, 21 becomes (21<<2)|(21>>4)
  // = 85, so EGA dark grey 21,21,21 prints as #555555.
  const int r8 = Expand6To8(colour.rgb.r);
  const int g8 = Expand6To8(colour.rgb.g);
  const int b8 = Expand6To8(colour.rgb.b);
  char text[32];
  switch (format) {
    case CopyFormat::kHashHex:
      std::snprintf(text, sizeof text, "#%02X%02X%02X", r8, g8, b8);
      break;
    case CopyFormat::kRgb8:
      std::snprintf(text, sizeof text, "%d,%d,%d", r8, g8, b8);
      break;
    case CopyFormat::kRgb6:
      std::snprintf(text, sizeof text, "%d,%d,%d", colour.rgb.r & 63, colour.rgb.g & 63,
                    colour.rgb.b & 63);
      break;
    case CopyFormat::kProgramNumber:
      std::snprintf(text, sizeof text, "%ld", static_cast<long>(colour.entry));
      break;
  }
  return text;
}

std::optional<PointedColour> ColourAt(const DisplayAdapter& adapter, int x, int y) {
  const ModeInfo& mode = adapter.mode();
  if (x < 0 || y < 0 || x >= mode.width || y >= mode.height) return std::nullopt;
  int attribute = 0;
  if (mode.graphics) {
    // The picture's own pixel: the program's blinking cursor bar is not what the user points at.
    attribute = adapter.PixelWithoutBar(x, y);
  } else {
    // Each of the 25 text rows gets an equal share of the height: 350 lines give 14, so y = 349
    // falls in row 24. The clamps put any leftover pixels into the last column or row.
    const int cell_height = mode.height / kTextRows;
    if (cell_height <= 0) return std::nullopt;
    const int column = std::min(x / kCellWidth, kTextColumns - 1);
    const int row = std::min(y / cell_height, kTextRows - 1);
    const uint8_t cell_attribute = adapter.CellAttribute(column, row);
    const uint8_t* glyph = adapter.Glyph(adapter.CellCharacter(column, row));
    bool ink_shows = false;
    // Any non-zero glyph line counts as ink. A blank character such as a space therefore yields
    // the background, the cell attribute's high nibble. Otherwise the ink is the low nibble: 0x1E
    // gives 14 for ink, 1 for background.
    for (int line = 0; line < adapter.glyph_height(); ++line) ink_shows = ink_shows || glyph[line];
    attribute = ink_shows ? (cell_attribute & 0x0F) : (cell_attribute >> 4);
  }
  PointedColour colour;
  colour.attribute = attribute;
  colour.entry = adapter.PaletteEntry(attribute);
  colour.rgb = adapter.DisplayedColour(attribute);
  return colour;
}

}  // namespace platform
