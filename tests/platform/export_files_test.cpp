// Palette and screenshot files as other programs read them, and the rule that a new file never
// replaces an old one: the files are written to a scratch folder and read back.
#include "platform/hosts/export/export_files.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/hosts/export/palette_files.h"
#include "platform/hosts/export/screenshot_png.h"
#include "platform/machine/display.h"
#include "platform/machine/frame.h"
#include "platform/machine/machine.h"
#include "tests/support/read_file.h"
#include "tests/support/test_machine.h"

namespace {

using platform::FileToWrite;
using platform::Frame;
using platform::PixelsPerUnit;

// Gives each test its own new folder and deletes it with all its contents when the object goes out
// of scope. If creation fails, path() is empty, and the tests assert against that before they use
// it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = ::testing::TempDir() + "tinto_export_XXXXXX";
    // mkdtemp fills in the XXXXXX of the buffer in place, so path_ is set only when the folder
    // really exists.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    // The empty check stops a failed creation from running rm on an empty path.
    if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
  }
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

using testing_support::ReadFile;

bool Exists(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}

// Splits on a separator of any length and always keeps the piece after the last one. So "a\nb\n"
// gives {"a", "b", ""}, which is why the tests expect one more line than the text has and check
// that the last line is empty.
std::vector<std::string> Lines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(end, start)) != std::string::npos; start = at + end.size()) {
    lines.push_back(text.substr(start, at - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

// What libpng itself makes of a file: header, palette, pHYs and the palette indices.
struct PngContents {
  // colour_type and phys_unit start at -1, which libpng never reports, so a field that was never
  // filled in cannot pass as a real value.
  uint32_t width = 0, height = 0;
  int bit_depth = 0, colour_type = -1;
  std::vector<png_color> palette;
  bool has_phys = false;
  uint32_t phys_x = 0, phys_y = 0;
  int phys_unit = -1;
  std::vector<uint8_t> indices;
};

// Reads the whole file with libpng and returns false if the file cannot be opened or libpng
// reports an error. The caller's PngContents may then be partly filled.
bool ReadPng(const std::string& path, PngContents& out) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows;
  // libpng jumps back here on any read error, so this branch frees libpng's structures, closes the
  // file and reports failure.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  out.width = png_get_image_width(png, info);
  out.height = png_get_image_height(png, info);
  out.bit_depth = png_get_bit_depth(png, info);
  out.colour_type = png_get_color_type(png, info);
  png_colorp palette = nullptr;
  int count = 0;
  // png_get_PLTE returns nonzero only when the file has a palette chunk; otherwise palette stays
  // empty.
  if (png_get_PLTE(png, info, &palette, &count) != 0) out.palette.assign(palette, palette + count);
  png_uint_32 x = 0, y = 0;
  int unit = 0;
  out.has_phys = png_get_pHYs(png, info, &x, &y, &unit) != 0;
  out.phys_x = x;
  out.phys_y = y;
  out.phys_unit = unit;
  // The size is widened to size_t before multiplying, so 1280 * 960 and larger products are
  // computed in the wider type.
  out.indices.assign(static_cast<std::size_t>(out.width) * out.height, 0);
  rows.resize(out.height);
  for (uint32_t row = 0; row < out.height; ++row) {
    // Each row pointer points into indices, width bytes apart. An 8-bit indexed image therefore
    // lands as one palette index per byte, in the same layout as Frame::pixels, and the two can be
    // compared directly.
    rows[row] = &out.indices[static_cast<std::size_t>(row) * out.width];
  }
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return true;
}

// The palette of the EGA screen with entry 1 set to EGA colour 61 (63, 21, 63 in 6 bits).
platform::PaletteSnapshot EgaPalette() {
  platform::SetScreenMode(9);
  platform::SetPaletteEntry(1, 61);
  return platform::SnapshotPalette(platform::Pc().adapter());
}

// There are four header lines, 16 entries and the empty piece after the final line feed. Each
// entry has three width-3 numbers, a tab, and the entry and colour numbers. Entry 1's 63, 21, 63
// widens to 255, 85, 255.
TEST(ExportPalette, WritesAGimpPalette) {
  testing_support::TestMachine machine;
  const std::vector<std::string> lines = Lines(platform::GimpPaletteText(EgaPalette()), "\n");
  ASSERT_EQ(lines.size(), 4u + 16u + 1u);
  EXPECT_EQ(lines[0], "GIMP Palette");
  EXPECT_EQ(lines[1], "Name: TINTO EGA 640x350");
  EXPECT_EQ(lines[2], "Columns: 16");
  EXPECT_EQ(lines[3], "#");
  EXPECT_EQ(lines[4], "  0   0   0\tEntry 0, colour 0");
  EXPECT_EQ(lines[5], "255  85 255\tEntry 1, colour 61");
  EXPECT_EQ(lines[19], "255 255 255\tEntry 15, colour 63");
  EXPECT_EQ(lines[20], "");  // the last line ends too
}

// JASC has three header lines: the magic, the version and the count of 16 entries. After them come
// the entries, and the trailing empty piece shows that the last line also ends in CRLF.
TEST(ExportPalette, WritesAJascPaletteWithCrLfLineEnds) {
  testing_support::TestMachine machine;
  const std::string text = platform::JascPaletteText(EgaPalette());
  const std::vector<std::string> lines = Lines(text, "\r\n");
  ASSERT_EQ(lines.size(), 3u + 16u + 1u);
  EXPECT_EQ(lines[0], "JASC-PAL");
  EXPECT_EQ(lines[1], "0100");
  EXPECT_EQ(lines[2], "16");
  EXPECT_EQ(lines[3], "0 0 0");
  EXPECT_EQ(lines[4], "255 85 255");
  EXPECT_EQ(lines[18], "255 255 255");
  EXPECT_EQ(lines[19], "");
  // No bare line feed anywhere: every one belongs to a CRLF.
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    // This guards text[at - 1]: a line feed as the very first byte cannot have a carriage return
    // before it.
    ASSERT_GT(at, 0u);
    EXPECT_EQ(text[at - 1], '\r');
  }
}

// In mode 13 every palette has 256 entries. Entry 255 is set to 197121, which is 1, 2, 3 in 6
// bits, so it widens to 04080C in the hex list and to 4, 8, 12 in the GIMP list.
TEST(ExportPalette, WritesAHexListOfAll256ColoursOfThe256Screen) {
  testing_support::TestMachine machine;
  platform::SetScreenMode(13);
  platform::SetPaletteEntry(255, 1 + 256 * 2 + 65536 * 3);
  const platform::PaletteSnapshot palette = platform::SnapshotPalette(platform::Pc().adapter());
  const std::vector<std::string> lines = Lines(platform::HexPaletteText(palette), "\n");
  ASSERT_EQ(lines.size(), 257u);
  EXPECT_EQ(lines[255], "04080C");
  EXPECT_EQ(lines[256], "");
  const std::vector<std::string> gimp = Lines(platform::GimpPaletteText(palette), "\n");
  ASSERT_EQ(gimp.size(), 4u + 256u + 1u);
  EXPECT_EQ(gimp[1], "Name: TINTO 256 320x200");
  // The GIMP list has four header lines, so entry 255 is at index 4 + 255.
  EXPECT_EQ(gimp[4 + 255], "  4   8  12\tEntry 255, colour 197121");
  EXPECT_EQ(Lines(platform::JascPaletteText(palette), "\r\n")[2], "256");
}

TEST(ExportPalette, SavesThreeFilesNamedAfterTheScreenAndNeverReplacesOne) {
  testing_support::TestMachine machine;
  ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty());
  platform::SetScreenMode(12);
  const platform::PaletteSnapshot palette = platform::SnapshotPalette(platform::Pc().adapter());
  std::vector<std::string> paths;
  std::string error;
  // The three files are written in GIMP, JASC, hex order, and their names come from the screen
  // (mode 12 is named vga). Each file's bytes must equal the text functions' output exactly.
  ASSERT_TRUE(platform::ExportPalette(palette, folder.path(), paths, error)) << error;
  EXPECT_EQ(paths, (std::vector<std::string>{folder.File("tinto-vga-palette.gpl"),
                                             folder.File("tinto-vga-palette.pal"),
                                             folder.File("tinto-vga-palette.hex")}));
  EXPECT_EQ(ReadFile(paths[0]), platform::GimpPaletteText(palette));
  EXPECT_EQ(ReadFile(paths[1]), platform::JascPaletteText(palette));
  EXPECT_EQ(ReadFile(paths[2]), platform::HexPaletteText(palette));
  // rfind with position 0 returns 0 only if the text starts with the header, so no bytes may come
  // before it.
  EXPECT_EQ(ReadFile(paths[0]).rfind("GIMP Palette\n", 0), 0u) << "no byte-order mark";

  // The first set stays as it is; a changed palette goes to the next number.
  platform::SetPaletteEntry(0, 63);
  const std::string first_gimp = ReadFile(paths[0]);
  std::vector<std::string> second;
  ASSERT_TRUE(platform::ExportPalette(platform::SnapshotPalette(platform::Pc().adapter()),
                                      folder.path(), second, error))
      << error;
  // Once the unnumbered names are taken, the next set is numbered 2; there is no -1.
  EXPECT_EQ(second[0], folder.File("tinto-vga-palette-2.gpl"));
  EXPECT_EQ(ReadFile(paths[0]), first_gimp);
  EXPECT_NE(ReadFile(second[0]), first_gimp);
}

// set.b rules out set 1 and set-2.a rules out set 2, so both files move to set 3 together even
// though set.a was free.
TEST(ExportFiles, MovesTheWholeSetOnWhenAnyOfItsNamesIsTaken) {
  ScratchFolder folder;
  ASSERT_FALSE(folder.path().empty());
  // Only the second name of set 1 and the first of set 2 are taken.
  std::ofstream(folder.File("set.b")) << "someone else's";
  std::ofstream(folder.File("set-2.a")) << "someone else's too";
  // Each FileToWrite pairs a name suffix with the bytes to write, so ".a" with {'A'} becomes a
  // file holding "A".
  const std::vector<FileToWrite> files = {{".a", {'A'}}, {".b", {'B'}}};
  std::vector<std::string> paths;
  std::string error;
  ASSERT_TRUE(platform::WriteNumberedFiles(folder.path(), "set", files, paths, error)) << error;
  EXPECT_EQ(paths, (std::vector<std::string>{folder.File("set-3.a"), folder.File("set-3.b")}));
  EXPECT_EQ(ReadFile(folder.File("set-3.a")), "A");
  EXPECT_EQ(ReadFile(folder.File("set.b")), "someone else's");
  EXPECT_EQ(ReadFile(folder.File("set-2.a")), "someone else's too");
  // The names claimed on the way and given up are not left behind as empty files.
  EXPECT_FALSE(Exists(folder.File("set.a")));
  EXPECT_FALSE(Exists(folder.File("set-2.b")));
}

// Writing into a folder that does not exist must fail, name the full path of the first file it
// tried, and return no paths.
TEST(ExportFiles, SaysWhyAndLeavesNothingWhenTheFolderIsMissing) {
  ScratchFolder folder;
  const std::string missing = folder.File("no such folder");
  std::vector<std::string> paths;
  std::string error;
  EXPECT_FALSE(platform::WriteNumberedFiles(missing, "set", {{".a", {'A'}}}, paths, error));
  EXPECT_NE(error.find(missing + "/set.a"), std::string::npos) << error;
  EXPECT_TRUE(paths.empty());
}

// PixelsPerUnit is {across, down}. Mode 9 shows 640x350 as 4:3, so each pixel is 480/350 = 48/35
// as tall as it is wide, giving {48, 35}. Modes 13, 7 and 0 give {6, 5}, and mode 12 has square
// pixels.
TEST(ExportScreenshot, RecordsThePixelShapeOfEachScreen) {
  testing_support::TestMachine machine;
  struct Case {
    int mode;
    PixelsPerUnit expected;
  };
  // A pixel that is taller than wide has more pixels per unit across than down.
  const Case cases[] = {{9, {48, 35}}, {12, {1, 1}}, {13, {6, 5}}, {7, {6, 5}}, {0, {6, 5}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    platform::SetScreenMode(c.mode);
    Frame frame;
    platform::Pc().adapter().RenderFrame(frame);
    EXPECT_EQ(platform::FramePixelsPerUnit(frame), c.expected);
  }
  Frame odd;
  odd.pixel_aspect = 1.5;
  // An aspect of 1.5 comes out as the reduced ratio {3, 2}.
  EXPECT_EQ(platform::FramePixelsPerUnit(odd), (PixelsPerUnit{3, 2}));
}

// A screen with a one-pixel mark in each corner and a one-pixel column, to follow through the
// files.
Frame MarkedScreen(int mode, int colour) {
  platform::SetScreenMode(mode);
  platform::DisplayAdapter& adapter = platform::Pc().adapter();
  const int width = adapter.mode().width;
  const int height = adapter.mode().height;
  // The column is at x = 5, clear of both corner marks, and is drawn before them. The corners use
  // colours 1 and 2, which differ from the column's last palette entry and from the background.
  for (int y = 0; y < height; ++y) adapter.SetPixel(5, y, static_cast<uint8_t>(colour));
  adapter.SetPixel(0, 0, 1);
  adapter.SetPixel(width - 1, height - 1, 2);
  Frame frame;
  adapter.RenderFrame(frame);
  return frame;
}

TEST(ExportScreenshot, SavesTheScreenAsAnIndexedPngAndAnEnlargedCopy) {
  testing_support::TestMachine machine;
  struct Case {
    const char* tag;
    int mode;
    int colours;
    uint32_t width, height, phys_x, phys_y;
  };
  const Case cases[] = {
      {"ega", 9, 16, 640, 350, 48, 35},
      {"vga", 12, 16, 640, 480, 1, 1},
      {"256", 13, 256, 320, 200, 6, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    ScratchFolder folder;
    ASSERT_FALSE(folder.path().empty());
    // The column uses the last entry, 15 or 255, so it cannot be confused with background 0 or the
    // corner colours 1 and 2.
    const int column_colour = c.colours - 1;
    platform::SetScreenMode(c.mode);
    // Mode 9 takes an EGA colour number. The other modes take the packed 1, 2, 3, which must
    // appear as 4, 8, 12 in the file's palette.
    platform::SetPaletteEntry(column_colour, c.mode == 9 ? 61 : 1 + 256 * 2 + 65536 * 3);
    const Frame frame = MarkedScreen(c.mode, column_colour);
    std::vector<std::string> paths;
    std::string error;
    ASSERT_TRUE(platform::ExportScreenshot(frame, c.tag, folder.path(), paths, error)) << error;
    const std::string stem = std::string("tinto-") + c.tag + "-screen";
    ASSERT_EQ(paths, (std::vector<std::string>{folder.File(stem + ".png"),
                                               folder.File(stem + "-1280x960.png")}));

    PngContents raw;
    ASSERT_TRUE(ReadPng(paths[0], raw));
    EXPECT_EQ(raw.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(raw.bit_depth, 8);
    EXPECT_EQ(raw.width, c.width);
    EXPECT_EQ(raw.height, c.height);
    ASSERT_EQ(raw.palette.size(), static_cast<std::size_t>(c.colours));
    const png_color shown = raw.palette[static_cast<std::size_t>(column_colour)];
    if (c.mode == 9) {
      EXPECT_EQ((std::vector<int>{shown.red, shown.green, shown.blue}),
                (std::vector<int>{255, 85, 255}));
    } else {
      EXPECT_EQ((std::vector<int>{shown.red, shown.green, shown.blue}),
                (std::vector<int>{4, 8, 12}));
    }
    EXPECT_TRUE(raw.has_phys);
    EXPECT_EQ(raw.phys_x, c.phys_x);
    EXPECT_EQ(raw.phys_y, c.phys_y);
    EXPECT_EQ(raw.phys_unit, PNG_RESOLUTION_UNKNOWN);
    // The first file must hold the frame's indices unchanged, with no colour conversion or
    // resizing.
    EXPECT_EQ(raw.indices, frame.pixels);

    PngContents large;
    ASSERT_TRUE(ReadPng(paths[1], large));
    EXPECT_EQ(large.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(large.width, 1280u);
    EXPECT_EQ(large.height, 960u);
    EXPECT_EQ(large.palette.size(), raw.palette.size());
    EXPECT_TRUE(large.has_phys);
    // The enlarged copy already has its pixel shape applied, so its pHYs ratio is square.
    EXPECT_EQ(large.phys_x, large.phys_y);
    // The one-pixel column is equally wide all the way down, and the corner marks stay in
    // the corners.
    const uint32_t factor = 1280 / c.width;
    int narrow_rows = 0;
    for (uint32_t y = 0; y < large.height; ++y) {
      const uint8_t* row = &large.indices[static_cast<std::size_t>(y) * large.width];
      int column_width = 0;
      for (uint32_t x = 0; x < large.width; ++x) column_width += row[x] == column_colour;
      // A row counts as narrow if it has the wrong number of column pixels or if the column does
      // not start at 5 * factor. The bool adds as 0 or 1.
      narrow_rows += column_width != static_cast<int>(factor) || row[5 * factor] != column_colour;
    }
    EXPECT_EQ(narrow_rows, 0);
    EXPECT_EQ(large.indices.front(), 1);
    EXPECT_EQ(large.indices.back(), 2);
  }
}

// Every source row must become a band of output rows, the bands must come in order, and each
// band's height must be the floor or the ceiling of 960 / height.
TEST(ExportScreenshot, EnlargesEveryRowIntoABandOfNearlyEqualHeight) {
  struct Case {
    int width, height;
    double pixel_aspect;
  };
  const Case cases[] = {{640, 350, 480.0 / 350}, {320, 200, 1.2}, {640, 400, 1.2}, {640, 480, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // Each row carries its own number in its first two pixels.
    Frame frame;
    frame.width = c.width;
    frame.height = c.height;
    frame.pixel_aspect = c.pixel_aspect;
    frame.pixels.assign(static_cast<std::size_t>(c.width) * c.height, 0);
    for (int y = 0; y < c.height; ++y) {
      // Low byte first and high byte second, so row numbers up to 479 fit in two pixels.
      frame.pixels[static_cast<std::size_t>(y) * c.width] = static_cast<uint8_t>(y & 0xFF);
      frame.pixels[static_cast<std::size_t>(y) * c.width + 1] = static_cast<uint8_t>(y >> 8);
    }
    const Frame large = platform::EnlargeFrame(frame);
    ASSERT_EQ(large.width, 1280);
    ASSERT_EQ(large.height, 960);
    const int factor = 1280 / c.width;
    std::vector<int> band_height(static_cast<std::size_t>(c.height), 0);
    int previous = 0;
    for (int y = 0; y < large.height; ++y) {
      const uint8_t* row = &large.pixels[static_cast<std::size_t>(y) * large.width];
      // The first pixel of the screen is repeated across the first `factor` pixels.
      const int source = row[factor - 1] | row[factor] << 8;
      // Non-decreasing source numbers keep the bands in order. A skipped source row would leave a
      // band of 0, which the loop below rejects.
      ASSERT_GE(source, previous) << "row " << y;
      ASSERT_LT(source, c.height);
      previous = source;
      ++band_height[static_cast<std::size_t>(source)];
    }
    const int shortest = 960 / c.height;
    // For 350 rows, 960 / 350 gives 2 and 3. Bands of only those heights summing to 960 means 260
    // bands of 3 and 90 of 2. For 480 rows both bounds are 2.
    const int tallest = (960 + c.height - 1) / c.height;
    for (int y = 0; y < c.height; ++y) {
      const int band = band_height[static_cast<std::size_t>(y)];
      EXPECT_TRUE(band == shortest || band == tallest) << "screen row " << y << ": " << band;
    }
  }
}

TEST(ExportScreenshot, RefusesAPictureWithoutPixels) {
  std::vector<uint8_t> png;
  std::string error;
  // A default Frame has no pixels, and both encoders must refuse it, give a reason and leave the
  // output buffer empty.
  EXPECT_FALSE(platform::EncodeIndexedPng(Frame{}, PixelsPerUnit{}, png, error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(png.empty());
  error.clear();
  EXPECT_FALSE(platform::EncodeIndexedPngBuiltIn(Frame{}, PixelsPerUnit{}, png, error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(png.empty());
}

// The encoder of the builds without the compression library: the screen and its enlargement,
// whose repeats reach across rows and to the farthest distance, must read back pixel for pixel.
TEST(ExportScreenshot, TheBuiltInEncodersPixelsReadBackAsTheyWere) {
  testing_support::TestMachine machine;
  platform::SetScreenMode(13);
  platform::SetPaletteEntry(255, 1 + 256 * 2 + 65536 * 3);
  const Frame screen = MarkedScreen(13, 255);
  // Every byte value, in runs of every length up to past the longest repeat, some of them copies
  // of runs far back: all literal and length codes and many distances.
  Frame mixed = screen;
  // This linear congruential generator gives a fixed, repeatable sequence, so a failure can be
  // reproduced.
  uint32_t seed = 12345;
  for (std::size_t at = 0; at < mixed.pixels.size();) {
    seed = seed * 1103515245u + 12345u;
    // Runs of 1 to 300 reach past deflate's longest match of 258.
    const std::size_t run = 1 + (seed >> 16) % 300;
    const auto value = static_cast<uint8_t>(seed >> 8);
    // About one run in four copies from 32000 bytes back, inside deflate's 32768-byte window. The
    // at > 40000 condition keeps at - 32000 on pixels already written.
    const bool copy = (seed >> 30) == 0 && at > 40000;
    for (std::size_t i = 0; i < run && at < mixed.pixels.size(); ++i, ++at) {
      mixed.pixels[at] = copy ? mixed.pixels[at - 32000] : value;
    }
  }
  for (const Frame& frame : {screen, platform::EnlargeFrame(screen), mixed}) {
    SCOPED_TRACE(frame.width);
    std::vector<uint8_t> png;
    std::string error;
    // {6, 5} is passed explicitly, and the read-back pHYs must match it.
    ASSERT_TRUE(platform::EncodeIndexedPngBuiltIn(frame, PixelsPerUnit{6, 5}, png, error)) << error;
    ScratchFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string path = folder.File("built-in.png");
    {
      // The stream is closed at the end of this block, so the bytes are on disk before ReadPng
      // opens the file.
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(png.data()),
                static_cast<std::streamsize>(png.size()));
    }
    PngContents read;
    ASSERT_TRUE(ReadPng(path, read));
    EXPECT_EQ(read.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(read.width, static_cast<uint32_t>(frame.width));
    EXPECT_EQ(read.height, static_cast<uint32_t>(frame.height));
    ASSERT_EQ(read.palette.size(), 256u);
    EXPECT_EQ(
        (std::vector<int>{read.palette[255].red, read.palette[255].green, read.palette[255].blue}),
        (std::vector<int>{4, 8, 12}));
    EXPECT_TRUE(read.has_phys);
    EXPECT_EQ(read.phys_x, 6u);
    EXPECT_EQ(read.phys_y, 5u);
    // Pixel-for-pixel equality is the check that the built-in compressor's output decodes with
    // libpng to the same indices.
    EXPECT_EQ(read.indices, frame.pixels);
  }
}

}  // namespace
