// The built-in bitmap font: the packed records and the adapter's font must both hold exactly
// the glyphs drawn in font/font8x16.txt, the glyphs must survive the 14-row cells of the
// graphics screens, box-drawing characters must meet their neighbours, and the generator must
// refuse a damaged source instead of building a broken font.

#include "font/builtin_font.h"

#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "platform/machine/rom_font.h"
#include "tests/support/read_file.h"

namespace {

constexpr int kGlyphCount = 256;
constexpr int kRows = 16;
constexpr int kFontBytes = kGlyphCount * kRows;

const std::string kSourcePath = std::string(TINTO_SOURCE_DIR) + "/font/font8x16.txt";
const std::string kGeneratorPath = std::string(TINTO_BINARY_DIR) + "/tools/fontgen";

using Glyph = std::array<uint8_t, kRows>;

// Reads the font source on its own terms (headers start with "code", rows are 8 characters
// of '#' and '.'), so that a generator which misreads the file does not also fool the test.
std::vector<Glyph> ReadSource() {
  std::ifstream in(kSourcePath);
  std::vector<Glyph> glyphs;
  std::string line;
  int row = kRows;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == ';') continue;
    if (line.rfind("code ", 0) == 0) {
      glyphs.push_back({});
      row = 0;
      continue;
    }
    if (glyphs.empty() || row >= kRows || line.size() != 8) {
      ADD_FAILURE() << "unexpected line in the font source: \"" << line << "\"";
      return {};
    }
    uint8_t bits = 0;
    for (int column = 0; column < 8; ++column) {
      if (line[column] == '#') bits |= static_cast<uint8_t>(0x80 >> column);
    }
    glyphs.back()[row++] = bits;
  }
  return glyphs;
}

const std::vector<Glyph>& SourceGlyphs() {
  static const std::vector<Glyph> glyphs = ReadSource();
  return glyphs;
}

// The code page 866 byte of a Cyrillic letter of А..я written in UTF-8.
uint8_t Cp866(const char* utf8_letter) {
  const auto first = static_cast<uint8_t>(utf8_letter[0]);
  const auto second = static_cast<uint8_t>(utf8_letter[1]);
  const int offset = ((first & 0x1F) << 6 | (second & 0x3F)) - 0x410;
  if (offset < 48) return static_cast<uint8_t>(128 + offset);  // А..Я, а..п
  return static_cast<uint8_t>(224 + offset - 48);              // р..я
}

TEST(BuiltinFontSource, HoldsAllCodesWithSixteenRowsEach) {
  std::ifstream in(kSourcePath);
  ASSERT_TRUE(in) << kSourcePath;
  std::string line;
  int headers = 0;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.rfind("code ", 0) == 0) {
      EXPECT_EQ(rows, headers * kRows) << "glyph before code " << headers;
      std::istringstream words(line.substr(5));
      int code = -1;
      words >> code;
      EXPECT_EQ(code, headers) << line;
      ++headers;
    } else if (!line.empty() && line[0] != ';') {
      ++rows;
    }
  }
  EXPECT_EQ(headers, kGlyphCount);
  EXPECT_EQ(rows, kFontBytes);
}

TEST(BuiltinFontRecords, ExpandToTheSourceGlyphs) {
  const std::vector<Glyph>& glyphs = SourceGlyphs();
  ASSERT_EQ(glyphs.size(), static_cast<size_t>(kGlyphCount));

  std::vector<uint8_t> expanded;
  for (size_t record = 0; record < font::kBuiltinFontRecords.size(); ++record) {
    const std::string_view units = font::kBuiltinFontRecords[record];
    EXPECT_FALSE(units.empty()) << "record " << record;
    ASSERT_EQ(units.size() % 2, 0u) << "record " << record << " ends in half a unit";
    for (size_t i = 0; i < units.size(); i += 2) {
      const uint16_t word = static_cast<uint16_t>(static_cast<uint8_t>(units[i]) |
                                                  static_cast<uint8_t>(units[i + 1]) << 8) ^
                            font::kBuiltinFontMask;
      const int count = word & 0xFF;
      const uint8_t value = static_cast<uint8_t>(word >> 8);
      // A record that runs past the font would overwrite memory in the loader: stop at once.
      ASSERT_LE(expanded.size() + count, static_cast<size_t>(kFontBytes))
          << "record " << record << " expands past 4096 bytes";
      expanded.insert(expanded.end(), count, value);
    }
  }
  ASSERT_EQ(expanded.size(), static_cast<size_t>(kFontBytes));
  for (int code = 0; code < kGlyphCount; ++code) {
    for (int row = 0; row < kRows; ++row) {
      ASSERT_EQ(expanded[code * kRows + row], glyphs[code][row])
          << "code " << code << " row " << row;
    }
  }
}

TEST(BuiltinFontRecords, AdapterFontHoldsTheSourceGlyphs) {
  const std::vector<Glyph>& glyphs = SourceGlyphs();
  ASSERT_EQ(glyphs.size(), static_cast<size_t>(kGlyphCount));
  for (int code = 0; code < kGlyphCount; ++code) {
    for (int row = 0; row < kRows; ++row) {
      ASSERT_EQ(platform::kRomFont8x16[code * kRows + row], glyphs[code][row])
          << "code " << code << " row " << row;
    }
  }
}

// Graphics screens draw 14 rows of every glyph. Only the shapes meant to fill the whole cell
// (the inverse bullet and circle, shades, blocks and box drawing) may use rows 14 and 15;
// ink there in any other glyph would be cut off on screen.
TEST(BuiltinFontGlyphs, FitTheFourteenRowCells) {
  const std::vector<Glyph>& glyphs = SourceGlyphs();
  ASSERT_EQ(glyphs.size(), static_cast<size_t>(kGlyphCount));
  for (int code = 0; code < kGlyphCount; ++code) {
    const bool fills_cell = code == 8 || code == 10 || (code >= 176 && code <= 223);
    if (fills_cell) continue;
    EXPECT_EQ(glyphs[code][14] | glyphs[code][15], 0) << "code " << code;
  }
}

// Two characters that look the same on screen cannot be told apart; only the blanks and the
// Latin and Cyrillic letters of one shape may share a glyph.
TEST(BuiltinFontGlyphs, DifferentCharactersLookDifferent) {
  const std::vector<Glyph>& glyphs = SourceGlyphs();
  ASSERT_EQ(glyphs.size(), static_cast<size_t>(kGlyphCount));
  std::set<std::pair<int, int>> alike = {{0, 32}, {0, 255}, {32, 255}};
  const std::string latin = "ABEKMHOPCTXaeopcyx";
  const char* const cyrillic[] = {"А", "В", "Е", "К", "М", "Н", "О", "Р", "С",
                                  "Т", "Х", "а", "е", "о", "р", "с", "у", "х"};
  for (size_t i = 0; i < latin.size(); ++i) {
    alike.insert({static_cast<uint8_t>(latin[i]), Cp866(cyrillic[i])});
  }
  for (int a = 0; a < kGlyphCount; ++a) {
    for (int b = a + 1; b < kGlyphCount; ++b) {
      if (glyphs[a] == glyphs[b]) {
        EXPECT_TRUE(alike.count({a, b})) << "codes " << a << " and " << b << " look the same";
      }
    }
  }
}

// Lines of box drawing must leave each cell at the same places on all four sides, so that
// any two neighbours meet: single lines at column 3 and row 7, double lines at columns 2 and
// 4 and rows 6 and 8. The bottom edge is checked at row 13 as well, where the 14-row cells of
// the graphics screens end.
TEST(BuiltinFontGlyphs, BoxDrawingMeetsTheCellEdges) {
  const std::vector<Glyph>& glyphs = SourceGlyphs();
  ASSERT_EQ(glyphs.size(), static_cast<size_t>(kGlyphCount));
  struct Arms {
    int code, up, down, left, right;  // 0 none, 1 single, 2 double
  };
  const Arms table[] = {
      {179, 1, 1, 0, 0}, {180, 1, 1, 1, 0}, {181, 1, 1, 2, 0}, {182, 2, 2, 1, 0}, {183, 0, 2, 1, 0},
      {184, 0, 1, 2, 0}, {185, 2, 2, 2, 0}, {186, 2, 2, 0, 0}, {187, 0, 2, 2, 0}, {188, 2, 0, 2, 0},
      {189, 2, 0, 1, 0}, {190, 1, 0, 2, 0}, {191, 0, 1, 1, 0}, {192, 1, 0, 0, 1}, {193, 1, 0, 1, 1},
      {194, 0, 1, 1, 1}, {195, 1, 1, 0, 1}, {196, 0, 0, 1, 1}, {197, 1, 1, 1, 1}, {198, 1, 1, 0, 2},
      {199, 2, 2, 0, 1}, {200, 2, 0, 0, 2}, {201, 0, 2, 0, 2}, {202, 2, 0, 2, 2}, {203, 0, 2, 2, 2},
      {204, 2, 2, 0, 2}, {205, 0, 0, 2, 2}, {206, 2, 2, 2, 2}, {207, 1, 0, 2, 2}, {208, 2, 0, 1, 1},
      {209, 0, 1, 2, 2}, {210, 0, 2, 1, 1}, {211, 2, 0, 0, 1}, {212, 1, 0, 0, 2}, {213, 0, 1, 0, 2},
      {214, 0, 2, 0, 1}, {215, 2, 2, 1, 1}, {216, 1, 1, 2, 2}, {217, 1, 0, 1, 0}, {218, 0, 1, 0, 1},
  };
  // Ink across a top or bottom edge, as a row byte; ink down a side, as a mask of rows.
  const uint8_t across[] = {0x00, 0x10, 0x28};
  const unsigned down[] = {0, 1u << 7, 1u << 6 | 1u << 8};
  auto column_rows = [](const Glyph& glyph, int column) {
    unsigned rows = 0;
    for (int row = 0; row < kRows; ++row) {
      if (glyph[row] & (0x80 >> column)) rows |= 1u << row;
    }
    return rows;
  };
  for (const Arms& arms : table) {
    const Glyph& glyph = glyphs[arms.code];
    EXPECT_EQ(glyph[0], across[arms.up]) << "top edge of code " << arms.code;
    EXPECT_EQ(glyph[13], across[arms.down]) << "row 13 of code " << arms.code;
    EXPECT_EQ(glyph[15], across[arms.down]) << "bottom edge of code " << arms.code;
    EXPECT_EQ(column_rows(glyph, 0), down[arms.left]) << "left edge of code " << arms.code;
    EXPECT_EQ(column_rows(glyph, 7), down[arms.right]) << "right edge of code " << arms.code;
  }
}

std::vector<std::string> SourceLines() {
  std::ifstream in(kSourcePath);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

int LineOfHeader(const std::vector<std::string>& lines, int code) {
  const std::string prefix = "code " + std::to_string(code) + " ";
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
  }
  return -1;
}

// Runs the generator on damaged copies of the source. It must fail, name the line at fault,
// and write nothing the build could pick up.
TEST(FontGenerator, RefusesADamagedSource) {
  const std::vector<std::string> good = SourceLines();
  const int header_65 = LineOfHeader(good, 65);
  ASSERT_GT(header_65, 0);
  ASSERT_TRUE(std::filesystem::exists(kGeneratorPath)) << kGeneratorPath;

  struct Case {
    const char* what;
    std::vector<std::string> lines;
    int line_number;  // 1-based number of the line the message must name
  };
  std::vector<Case> cases;
  auto damaged = [&](const char* what, int index, const std::string& replacement) {
    std::vector<std::string> lines = good;
    lines[index] = replacement;
    cases.push_back({what, lines, index + 1});
  };
  damaged("glyph out of order", header_65, "code 66 0x42 B");
  damaged("hex code that does not match", header_65, "code 65 0x46 A");
  damaged("short row", header_65 + 3, "#.....");
  damaged("long row", header_65 + 3, "#.......#");
  damaged("stray character in a row", header_65 + 3, "#..x...#");
  damaged("header missing", header_65, "........");
  {
    std::vector<std::string> lines(good.begin(), good.begin() + header_65 + 9);
    const int line_count = static_cast<int>(lines.size());
    cases.push_back({"source cut inside a glyph", lines, line_count});
  }
  {
    std::vector<std::string> lines = good;
    lines.push_back("........");
    const int line_count = static_cast<int>(lines.size());
    cases.push_back({"text after the last glyph", lines, line_count});
  }

  const std::filesystem::path work = std::filesystem::path(::testing::TempDir()) / "fontgen";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work / "out");
    const std::filesystem::path source = work / "font.txt";
    {
      std::ofstream out(source);
      for (const std::string& line : c.lines) out << line << "\n";
    }
    const std::filesystem::path messages = work / "messages.txt";
    const std::string command = "\"" + kGeneratorPath + "\" \"" + source.string() + "\" \"" +
                                (work / "out").string() + "\" 2>\"" + messages.string() + "\"";
    const int result = std::system(command.c_str());
    ASSERT_NE(result, -1);
    EXPECT_TRUE(WIFEXITED(result));
    EXPECT_NE(WEXITSTATUS(result), 0);
    const std::string message = testing_support::ReadFile(messages.string());
    EXPECT_NE(message.find(":" + std::to_string(c.line_number) + ":"), std::string::npos)
        << message;
    EXPECT_TRUE(std::filesystem::is_empty(work / "out"));
  }
  std::filesystem::remove_all(work);
}

}  // namespace
