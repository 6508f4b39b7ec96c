// The colour under the pointer as clipboard text: the four formats, and which colour a screen
// point has in the graphics screens and in the text mode.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/machine/display.h"
#include "platform/hosts/export/colour_text.h"
#include "platform/machine/machine.h"
#include "tests/support/test_machine.h"

namespace {

using platform::CopyFormat;
using platform::PointedColour;
using platform::Rgb6;

// Each case runs one colour through one format. The 8-bit values are the 6-bit ones widened: 21
// gives 21 << 2 | 21 >> 4 = 84 | 1 = 85, shown as 0x55 in hex, and 63 gives 252 | 3 = 255.
TEST(ExportColour, WritesEachFormat) {
  struct Case {
    const char* name;
    PointedColour colour;
    CopyFormat format;
    const char* text;
  };
  // The fields are the attribute, its palette entry, and the 6-bit red, green and blue that entry
  // shows. This entry is the EGA colour number 61.
  const PointedColour ega_pink{5, 61, Rgb6{63, 21, 63}};
  // A VGA entry packs red in the low byte, green times 256 and blue times 65536. Here that is 1 +
  // 512 + 196608 = 197121, which the number format prints unchanged.
  const PointedColour vga_dark{1, 1 + 256 * 2 + 65536 * 3, Rgb6{1, 2, 3}};
  const PointedColour white{15, 63 + 256 * 63 + 65536 * 63, Rgb6{63, 63, 63}};
  const PointedColour black{0, 0, Rgb6{0, 0, 0}};
  const Case cases[] = {
      {"EGA colour as a web colour", ega_pink, CopyFormat::kHashHex, "#FF55FF"},
      {"EGA colour in 8 bits", ega_pink, CopyFormat::kRgb8, "255,85,255"},
      {"EGA colour in 6 bits", ega_pink, CopyFormat::kRgb6, "63,21,63"},
      {"EGA colour by its number", ega_pink, CopyFormat::kProgramNumber, "61"},
      // Small 6-bit values show whether the widening shifts (v << 2 | v >> 4) or multiplies.
      {"dark VGA colour as a web colour", vga_dark, CopyFormat::kHashHex, "#04080C"},
      {"dark VGA colour in 8 bits", vga_dark, CopyFormat::kRgb8, "4,8,12"},
      {"dark VGA colour in 6 bits", vga_dark, CopyFormat::kRgb6, "1,2,3"},
      {"VGA colour value", vga_dark, CopyFormat::kProgramNumber, "197121"},
      {"white reaches 255", white, CopyFormat::kHashHex, "#FFFFFF"},
      {"white in 8 bits", white, CopyFormat::kRgb8, "255,255,255"},
      {"white's colour value", white, CopyFormat::kProgramNumber, "4144959"},
      {"black keeps its zeros", black, CopyFormat::kHashHex, "#000000"},
      {"black in 6 bits", black, CopyFormat::kRgb6, "0,0,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::ColourText(c.colour, c.format), c.text);
  }
}

// Four NextCopyFormat steps from the hash form must pass four distinct formats with four distinct
// labels and land back on the hash form.
TEST(ExportColour, CyclesThroughEveryFormatWithItsOwnLabel) {
  CopyFormat format = CopyFormat::kHashHex;
  std::set<CopyFormat> seen;
  std::set<std::string> labels;
  for (int step = 0; step < 4; ++step) {
    seen.insert(format);
    labels.insert(platform::CopyFormatLabel(format));
    format = platform::NextCopyFormat(format);
  }
  EXPECT_EQ(format, CopyFormat::kHashHex);
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(labels.size(), 4u);
}

// In each graphics mode the attribute's entry is set and the bottom-right pixel is drawn with it.
// ColourAt must then report the attribute, the entry and the 6-bit colour the entry shows.
TEST(ExportColour, ReadsThePixelAndThePaletteEntryBehindIt) {
  testing_support::TestMachine machine;
  platform::DisplayAdapter& adapter = platform::Pc().adapter();
  struct Case {
    const char* name;
    int mode;
    int attribute;
    int32_t entry;
    Rgb6 rgb;
  };
  const Case cases[] = {
      {"EGA: an EGA colour", 9, 5, 61, Rgb6{63, 21, 63}},
      {"VGA: a colour value", 12, 9, 10 + 256 * 20 + 65536 * 30, Rgb6{10, 20, 30}},
      {"256: an entry above 15", 13, 200, 63 + 65536 * 7, Rgb6{63, 0, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::SetScreenMode(c.mode);
    platform::SetPaletteEntry(c.attribute, c.entry);
    // Using the last column and row puts x + 1 just past the screen's right edge.
    const int x = adapter.mode().width - 1;
    const int y = adapter.mode().height - 1;
    adapter.SetPixel(x, y, static_cast<uint8_t>(c.attribute));
    const std::optional<PointedColour> colour = platform::ColourAt(adapter, x, y);
    ASSERT_TRUE(colour);
    EXPECT_EQ(*colour, (PointedColour{c.attribute, c.entry, c.rgb}));
    // The pixel beside it still has the background's colour.
    EXPECT_EQ(platform::ColourAt(adapter, x - 1, y)->attribute, 0);
    // Points off the screen, one past the width or at a negative y, give no colour at all.
    EXPECT_FALSE(platform::ColourAt(adapter, x + 1, y));
    EXPECT_FALSE(platform::ColourAt(adapter, 0, -1));
  }
}

TEST(ExportColour, TakesALettersInkAndABlankCellsBackground) {
  testing_support::TestMachine machine;
  platform::SetScreenMode(0);
  platform::DisplayAdapter& adapter = platform::Pc().adapter();
  // Yellow (14) on blue (1) in row 2; the text mode's cells are 8 by 16 pixels.
  adapter.SetCell(3, 2, 'A', 0x1E);
  // In 0x1E the high nibble 1 is the blue background and the low nibble 0xE = 14 is the yellow
  // ink.
  adapter.SetCell(4, 2, ' ', 0x1E);
  // Every pixel of the letter's cell gives the ink, even one between its strokes.
  EXPECT_EQ(platform::ColourAt(adapter, 3 * 8, 2 * 16)->attribute, 14);
  EXPECT_EQ(platform::ColourAt(adapter, 3 * 8 + 7, 2 * 16 + 15)->attribute, 14);
  // Pixel (35, 40) lies in the blank cell 4, which has no ink, so its background 1 is reported.
  EXPECT_EQ(platform::ColourAt(adapter, 4 * 8 + 3, 2 * 16 + 8)->attribute, 1);
  const std::optional<PointedColour> ink = platform::ColourAt(adapter, 3 * 8 + 4, 2 * 16 + 8);
  ASSERT_TRUE(ink);
  // The entry and the shown colour are compared with the adapter's own palette for attribute 14.
  EXPECT_EQ(ink->entry, adapter.PaletteEntry(14));
  EXPECT_EQ(ink->rgb, adapter.DisplayedColour(14));
}

}  // namespace
