/*
 * Builds palette files from the adapter's current screen. SnapshotPalette copies the displayed
 * colours, the program's palette entries and the screen's names. The three text renderers each
 * turn that snapshot into one file format. ExportPalette writes all three as one numbered set
 * through WriteNumberedFiles.
 */
#include "platform/hosts/export/palette_files.h"

#include <cstdio>

#include "platform/hosts/export/export_files.h"

namespace platform {

namespace {

struct Rgb8 {
  int r, g, b;
};

// Components are kept as int so they go straight to the %d and %X conversions of snprintf.
Rgb8 ToRgb8(const Rgb6& colour) {
  return Rgb8{Expand6To8(colour.r), Expand6To8(colour.g), Expand6To8(colour.b)};
}

std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace

PaletteSnapshot SnapshotPalette(const DisplayAdapter& adapter) {
  PaletteSnapshot palette;
  const ModeInfo& mode = adapter.mode();
  palette.file_tag = ScreenFileTag(mode);
  // Palette files are read by programs that may not expect UTF-8, so the name inside keeps to
  // ASCII.
  palette.screen_name = ScreenAsciiName(mode);
  palette.colours = adapter.DisplayedPalette();
  // One entry is read for each displayed colour, so entries[i] belongs to colours[i].
  for (int i = 0; i < static_cast<int>(palette.colours.size()); ++i) {
    palette.entries.push_back(adapter.PaletteEntry(i));
  }
  return palette;
}

std::string GimpPaletteText(const PaletteSnapshot& palette) {
  std::string text = "GIMP Palette\nName: TINTO " + palette.screen_name + "\nColumns: 16\n#\n";
  for (std::size_t i = 0; i < palette.colours.size(); ++i) {
    const Rgb8 c = ToRgb8(palette.colours[i]);
    // A snapshot built elsewhere may hold fewer entries than colours; those lines then report
    // colour 0.
    const long entry = i < palette.entries.size() ? static_cast<long>(palette.entries[i]) : 0;
    char line[96];
    std::snprintf(line, sizeof line, "%3d %3d %3d\tEntry %zu, colour %ld\n", c.r, c.g, c.b, i,
                  entry);
    text += line;
  }
  return text;
}

std::string JascPaletteText(const PaletteSnapshot& palette) {
  // The count line is the number of colours, e.g. "16" for an EGA screen or "256" for the
  // 256-colour screen.
  std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(palette.colours.size()) + "\r\n";
  for (const Rgb6& colour : palette.colours) {
    const Rgb8 c = ToRgb8(colour);
    text += std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + "\r\n";
  }
  return text;
}

std::string HexPaletteText(const PaletteSnapshot& palette) {
  std::string text;
  for (const Rgb6& colour : palette.colours) {
    const Rgb8 c = ToRgb8(colour);
    char line[16];
    // Six hex digits, a newline and the terminator fit easily, since each component is at most
    // 255.
    std::snprintf(line, sizeof line, "%02X%02X%02X\n", c.r, c.g, c.b);
    text += line;
  }
  return text;
}

bool ExportPalette(const PaletteSnapshot& palette, const std::string& dir,
                   std::vector<std::string>& paths, std::string& error) {
  const std::vector<FileToWrite> files = {
      {".gpl", Bytes(GimpPaletteText(palette))},
      {".pal", Bytes(JascPaletteText(palette))},
      {".hex", Bytes(HexPaletteText(palette))},
  };
  // The stem becomes, for example, "tinto-vga-palette", and the three suffixes share whichever
  // number is free.
  return WriteNumberedFiles(dir, "tinto-" + palette.file_tag + "-palette", files, paths, error);
}

}  // namespace platform
