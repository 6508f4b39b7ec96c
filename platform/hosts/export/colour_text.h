// The colour under the mouse pointer as text for the clipboard, in the forms people paste into
// other programs: a web colour, 8-bit or 6-bit components, or the palette editor's own colour
// number, which is what its help tells users to write down.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/machine/adapter.h"
#include "platform/machine/frame.h"

namespace platform {

enum class CopyFormat {
  kHashHex,        // #RRGGBB, 8-bit components
  kRgb8,           // R,G,B with components 0..255
  kRgb6,           // R,G,B with components 0..63, as the adapter holds them
  kProgramNumber,  // the palette entry's value: an EGA colour, or R + 256*G + 65536*B
};

// The format after `format`, round the four.
CopyFormat NextCopyFormat(CopyFormat format);
// A short name of the format for the window title and the host-key list.
std::string CopyFormatLabel(CopyFormat format);

// One colour of the picture: the attribute a pixel holds, the palette entry behind it as the
// program set it, and the colour that entry shows.
struct PointedColour {
  int attribute = 0;
  int32_t entry = 0;
  Rgb6 rgb;
  bool operator==(const PointedColour&) const = default;
};

std::string ColourText(const PointedColour& colour, CopyFormat format);

// The colour at screen pixel (x, y) of the adapter's picture as the program drew it (neither the
// mouse pointer nor the text cursor, which the host only draws over a copy). In the text mode
// the pixel's character cell decides: the character's ink where it shows any, else the cell's
// background, so that pointing anywhere at a letter gives the letter's colour. Nothing for a
// point off the screen.
std::optional<PointedColour> ColourAt(const DisplayAdapter& adapter, int x, int y);

}  // namespace platform
