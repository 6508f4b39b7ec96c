// LoadTextFont: the order of its refusals, loads from font files at an offset, the built-in font
// in both heights, and what reaches the adapter in the text mode and what does not in graphics.
#include "font/load_text_font.h"

#include <cstdint>
#include <string>

#include "platform/machine/display.h"
#include "platform/runtime/memory.h"
#include "platform/machine/rom_font.h"
#include "tests/text/text_fixture.h"

namespace {

using text_test::TempFolder;

constexpr int kTextMode = 0;
constexpr int kVgaMode = 12;

// Byte `index` of the bitmap in memory order: the low byte of each word comes first.
uint8_t BitmapByte(int index) {
  const auto word = static_cast<uint16_t>(font::FontBitmap(index / 2));
  return static_cast<uint8_t>(index % 2 == 0 ? word & 0xFF : word >> 8);
}

// A 4096-byte font whose every byte tells where it lies: record c, row r holds (c * 7 + r) & 255
// with the rows 14 and 15 marked apart, so misplaced or borrowed bytes show.
std::string PatternFont() {
  std::string bytes(4096, '\0');
  for (int c = 0; c < 256; ++c) {
    for (int r = 0; r < 16; ++r) {
      const int value = r >= 14 ? 0xEE : (c * 7 + r) & 0xFF;
      bytes[static_cast<std::size_t>(16 * c + r)] = static_cast<char>(value);
    }
  }
  return bytes;
}

uint8_t PatternByte(int c, int r) {
  return static_cast<uint8_t>((c * 7 + r) & 0xFF);
}

void FillBitmap(int16_t value) {
  for (int i = 0; i <= 2047; ++i) font::FontBitmap(i) = value;
}

class LoadTextFontTest : public text_test::TextTest {
 protected:
  int16_t Load(const std::string& file, int32_t offset, int16_t kind) {
    int16_t status = 99;
    font::LoadTextFont(file, offset, kind, status);
    return status;
  }
};

TEST_F(LoadTextFontTest, RefusalsComeInTheirOrder) {
  const std::string long_name(128, 'f');
  struct Case {
    const char* what;
    int64_t far_bytes;
    int64_t string_bytes;
    int lower, upper;  // bounds of the font bitmap
    std::string file;
    int16_t kind;
    int16_t expected;
  };
  const Case cases[] = {
      {"far memory short", 16383, -1, 0, 2047, long_name, 0, 0},
      {"string space short", -1, 5119, 0, 2047, long_name, 0, 0},
      {"memory exactly enough", 16384, 5120, 0, 2047, "", 0, 1},
      {"kind 0", -1, -1, 1, 2048, long_name, 0, 1},
      {"kind 10", -1, -1, 0, 2047, "", 10, 1},
      {"kind -1", -1, -1, 0, 2047, "", -1, 1},
      {"kind -32768", -1, -1, 0, 2047, "", -32768, 1},
      {"long name, positive kind", -1, -1, 1, 2048, long_name, 12, 3},
      {"long name, kind 9", -1, -1, 0, 2047, long_name, 9, 3},
      {"long name, negative kind", -1, -1, 0, 2047, long_name, -12, -1},
      {"bitmap from 1", -1, -1, 1, 2048, "", 12, 2},
      {"bitmap too short", -1, -1, 0, 2046, "", -9, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::SetFreeMemoryForTesting(c.far_bytes, c.string_bytes);
    font::FontBitmap.Allocate(c.lower, c.upper);
    font::WordsPerGlyph = 0;
    EXPECT_EQ(Load(c.file, 0, c.kind), c.expected);
    // Every refusal before the file test leaves the glyph height alone.
    if (c.expected != -1) {
      EXPECT_EQ(font::WordsPerGlyph, 0);
    }
  }
}

TEST_F(LoadTextFontTest, NameOf127CharactersIsAccepted) {
  TempFolder folder;
  const std::string prefix = folder.path().string() + "/";
  ASSERT_LT(prefix.size(), 120U);
  const std::string name(127 - prefix.size(), 'n');
  const std::string path = folder.Write(name, PatternFont());
  ASSERT_EQ(path.size(), 127U);
  EXPECT_EQ(Load(path, 0, 12), -1);
  EXPECT_EQ(BitmapByte(16 * 65 + 3), PatternByte(65, 3));
}

TEST_F(LoadTextFontTest, SixteenRowFileAtAnOffset) {
  TempFolder folder;
  // 100 bytes of something else before the font and none after it: offset + 4096 is the length.
  const std::string path = folder.Write("font.bin", std::string(100, '\x55') + PatternFont());
  EXPECT_EQ(Load(path, 100, 12), -1);
  EXPECT_EQ(font::WordsPerGlyph, 8);
  for (const int c : {0, 1, 65, 200, 255}) {
    for (int r = 0; r < 16; ++r) {
      const uint8_t expected = r >= 14 ? 0xEE : PatternByte(c, r);
      EXPECT_EQ(BitmapByte(16 * c + r), expected) << "glyph " << c << " row " << r;
    }
  }
}

TEST_F(LoadTextFontTest, FileTooShortForTheOffset) {
  TempFolder folder;
  const std::string path = folder.Write("font.bin", std::string(100, '\x55') + PatternFont());
  struct Case {
    const char* what;
    std::string file;
    int32_t offset;
  };
  const Case cases[] = {
      {"one byte past the end", path, 101},
      {"offset far past the end", path, 2147483647},
      {"negative offset", path, -1},
      {"most negative offset", path, -2147483647 - 1},
      {"missing file", (folder.path() / "absent.bin").string(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FillBitmap(0x1234);
    font::WordsPerGlyph = 0;
    EXPECT_EQ(Load(c.file, c.offset, 9), 4);
    // The height is already taken when the file turns out short; the glyphs are not touched.
    EXPECT_EQ(font::WordsPerGlyph, 7);
    EXPECT_EQ(font::FontBitmap(0), 0x1234);
    EXPECT_EQ(font::FontBitmap(2047), 0x1234);
  }
  // A missing font file is not created by looking for it.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "absent.bin"));
}

TEST_F(LoadTextFontTest, FourteenRowFileSkipsTheLastTwoRowsAndKeepsTheTail) {
  TempFolder folder;
  const std::string path = folder.Write("font.bin", PatternFont());
  FillBitmap(0x4321);
  EXPECT_EQ(Load(path, 0, 9), -1);
  EXPECT_EQ(font::WordsPerGlyph, 7);
  for (const int c : {0, 65, 255}) {
    for (int r = 0; r < 14; ++r) {
      EXPECT_EQ(BitmapByte(14 * c + r), PatternByte(c, r)) << "glyph " << c << " row " << r;
    }
  }
  EXPECT_EQ(font::FontBitmap(1791), platform::Word(PatternByte(255, 13), PatternByte(255, 12)));
  for (const int word : {1792, 1900, 2047}) EXPECT_EQ(font::FontBitmap(word), 0x4321);
}

TEST_F(LoadTextFontTest, BuiltinFontIsTheFontOfTheAdapterRom) {
  EXPECT_EQ(Load("", 0, 12), -1);
  EXPECT_EQ(font::WordsPerGlyph, 8);
  for (int i = 0; i < 4096; ++i) {
    ASSERT_EQ(BitmapByte(i), platform::kRomFont8x16[i]) << "byte " << i;
  }
}

TEST_F(LoadTextFontTest, FourteenRowBuiltinAfterSixteenRows) {
  EXPECT_EQ(Load("", 0, 12), -1);
  std::vector<int16_t> sixteen(2048);
  for (int i = 0; i < 2048; ++i) sixteen[static_cast<std::size_t>(i)] = font::FontBitmap(i);

  EXPECT_EQ(Load("", 0, 9), -1);
  EXPECT_EQ(font::WordsPerGlyph, 7);
  // Glyph c now starts at byte 14c (word 7c) and holds rows 0..13 of the 16-row glyph.
  for (int c = 0; c < 256; ++c) {
    for (int r = 0; r < 14; ++r) {
      ASSERT_EQ(BitmapByte(14 * c + r), platform::kRomFont8x16[16 * c + r])
          << "glyph " << c << " row " << r;
    }
  }
  // The words past the 14-row glyphs still hold the 16-row load.
  for (int word = 1792; word < 2048; ++word) {
    ASSERT_EQ(font::FontBitmap(word), sixteen[static_cast<std::size_t>(word)]) << word;
  }
}

TEST_F(LoadTextFontTest, TextModeLoadsTheAdapter) {
  platform::SetScreenMode(kTextMode);
  TempFolder folder;
  const std::string path = folder.Write("font.bin", PatternFont());

  EXPECT_EQ(Load(path, 0, 9), -1);
  EXPECT_EQ(adapter().glyph_height(), 14);
  for (const int c : {0, 66, 255}) {
    for (int r = 0; r < 14; ++r) EXPECT_EQ(adapter().Glyph(c)[r], PatternByte(c, r));
  }

  EXPECT_EQ(Load("", 0, 12), -1);
  EXPECT_EQ(adapter().glyph_height(), 16);
  for (const int c : {0, 66, 255}) {
    for (int r = 0; r < 16; ++r) EXPECT_EQ(adapter().Glyph(c)[r], BitmapByte(16 * c + r));
  }
}

TEST_F(LoadTextFontTest, RomKindsSelectTheAdapterFontAndLeaveTheBitmap) {
  platform::SetScreenMode(kTextMode);
  TempFolder folder;
  EXPECT_EQ(Load(folder.Write("font.bin", PatternFont()), 0, 12), -1);
  ASSERT_EQ(adapter().Glyph(66)[0], PatternByte(66, 0));

  FillBitmap(0x0F0F);
  EXPECT_EQ(Load("", 0, -12), -1);
  EXPECT_EQ(font::WordsPerGlyph, 8);
  EXPECT_EQ(adapter().glyph_height(), 16);
  for (int r = 0; r < 16; ++r)
    EXPECT_EQ(adapter().Glyph(66)[r], platform::kRomFont8x16[16 * 66 + r]);
  EXPECT_EQ(Load("", 0, -9), -1);
  EXPECT_EQ(font::WordsPerGlyph, 7);
  EXPECT_EQ(adapter().glyph_height(), 14);
  for (const int word : {0, 1000, 2047}) EXPECT_EQ(font::FontBitmap(word), 0x0F0F);
}

TEST_F(LoadTextFontTest, GraphicsModesFillTheBitmapOnly) {
  platform::SetScreenMode(kTextMode);
  TempFolder folder;
  EXPECT_EQ(Load(folder.Write("font.bin", PatternFont()), 0, 12), -1);
  platform::SetScreenMode(kVgaMode);
  const int height_before = adapter().glyph_height();
  std::vector<uint8_t> glyph_before(adapter().Glyph(66), adapter().Glyph(66) + 16);

  EXPECT_EQ(Load("", 0, 12), -1);
  EXPECT_EQ(BitmapByte(16 * 66 + 5), platform::kRomFont8x16[16 * 66 + 5]);
  FillBitmap(0x0F0F);
  for (const int16_t kind : {-9, -12, 9}) {
    EXPECT_EQ(Load("", 0, kind), -1) << kind;
    EXPECT_EQ(font::WordsPerGlyph, kind == -12 ? 8 : 7) << kind;
  }
  EXPECT_EQ(font::FontBitmap(2047), 0x0F0F);  // after the 14-row load
  EXPECT_EQ(adapter().glyph_height(), height_before);
  EXPECT_EQ(std::vector<uint8_t>(adapter().Glyph(66), adapter().Glyph(66) + 16), glyph_before);
}

}  // namespace
