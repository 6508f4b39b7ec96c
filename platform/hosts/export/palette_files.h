// The palette on show as files that paint programs and palette tools read: a GIMP palette, a
// JASC palette and a plain list of hex colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/adapter.h"
#include "platform/machine/frame.h"

namespace platform {

// The palette of the current screen: its 16 or 256 displayed colours, the entries behind them as
// the program set them (EGA colours or colour values), and the screen's names.
struct PaletteSnapshot {
  std::string screen_name;  // "VGA 640x480": plain ASCII, for inside the files
  std::string file_tag;     // "vga"
  std::vector<Rgb6> colours;
  std::vector<int32_t> entries;
};

PaletteSnapshot SnapshotPalette(const DisplayAdapter& adapter);

// "GIMP Palette", "Name: TINTO <screen>", "Columns: 16", "#", then one "R G B<tab>name" line a
// colour with 8-bit components; LF line ends.
std::string GimpPaletteText(const PaletteSnapshot& palette);
// "JASC-PAL", "0100", the count, then one "R G B" line a colour; CRLF line ends, as the format's
// own writers use.
std::string JascPaletteText(const PaletteSnapshot& palette);
// One "RRGGBB" line a colour, LF line ends.
std::string HexPaletteText(const PaletteSnapshot& palette);

// Writes all three into `dir` as tinto-<tag>-palette[-N].{gpl,pal,hex}, never over an existing
// file.
bool ExportPalette(const PaletteSnapshot& palette, const std::string& dir,
                   std::vector<std::string>& paths, std::string& error);

}  // namespace platform
