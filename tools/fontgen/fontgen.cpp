// Turns the readable 8x16 font source into the two data files the program is built with:
//
//   rom_font.cpp               the display adapter's own 8x16 font, 16 plain bytes a glyph;
//   builtin_font_records.cpp   the same 4096 bytes as the font loader keeps them: runs of
//                              (count, value) units, masked, divided into 46 records.
//
// Usage: fontgen <font source> <output folder>
//
// The source lists the codes 0..255 in order. Each glyph starts with a header line
// "code <decimal> 0x<hex> <free text>" and is followed by 16 rows of exactly 8 characters,
// '#' for ink and '.' for paper, top row first. Empty lines and lines starting with ';' are
// ignored everywhere. Anything else is an error, reported with its line number, so that a slip
// in the font never reaches the program quietly.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kGlyphCount = 256;
constexpr int kRowsPerGlyph = 16;
constexpr int kFontBytes = kGlyphCount * kRowsPerGlyph;
constexpr int kRecordCount = 46;
constexpr int kMaxRunLength = 255;

// The mask the loader combines with every unit. Any fixed value works; this one sets bits in
// both bytes so that a unit read without it gives obviously wrong counts and values.
constexpr uint16_t kUnitMask = 0x5AC3;

using FontBytes = std::array<uint8_t, kFontBytes>;

struct Run {
  int count = 0;
  uint8_t value = 0;
};

[[noreturn]] void Fail(const std::string& path, int line_number, const std::string& message) {
  std::cerr << path << ":" << line_number << ": error: " << message << "\n";
  std::exit(1);
}

bool IsSkipped(const std::string& line) {
  return line.empty() || line[0] == ';';
}

// Strips a trailing carriage return so that a source saved with DOS line ends still reads.
std::string WithoutLineEnd(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void ParseHeader(const std::string& path, int line_number, const std::string& line,
                 int expected_code) {
  std::istringstream words(line);
  std::string keyword;
  std::string decimal;
  std::string hex;
  words >> keyword >> decimal >> hex;
  if (keyword != "code") {
    Fail(path, line_number,
         "expected the header \"code " + std::to_string(expected_code) +
             " ...\" of the next glyph, found \"" + line + "\"");
  }
  char expected_hex[16];
  std::snprintf(expected_hex, sizeof expected_hex, "0x%02X", expected_code);
  if (decimal != std::to_string(expected_code)) {
    Fail(path, line_number,
         "glyphs must come in code order: expected code " + std::to_string(expected_code) +
             ", found \"" + decimal + "\"");
  }
  if (hex != expected_hex) {
    Fail(path, line_number,
         "the hex code \"" + hex + "\" does not match " + std::string(expected_hex));
  }
}

uint8_t ParseRow(const std::string& path, int line_number, const std::string& line) {
  if (line.size() != 8) {
    Fail(path, line_number,
         "a glyph row must be exactly 8 characters of '#' and '.', found \"" + line + "\"");
  }
  uint8_t row = 0;
  for (int column = 0; column < 8; ++column) {
    const char c = line[column];
    if (c == '#') {
      row |= static_cast<uint8_t>(0x80 >> column);
    } else if (c != '.') {
      Fail(path, line_number,
           std::string("a glyph row may hold only '#' and '.', found '") + c + "'");
    }
  }
  return row;
}

FontBytes ReadFont(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << path << ": error: cannot open the font source\n";
    std::exit(1);
  }
  FontBytes font{};
  int line_number = 0;
  int code = 0;
  int row = -1;  // -1 while a header is expected.
  std::string line;
  while (std::getline(in, line)) {
    ++line_number;
    line = WithoutLineEnd(line);
    if (IsSkipped(line)) continue;
    if (code == kGlyphCount) {
      Fail(path, line_number, "text after the last glyph (code 255): \"" + line + "\"");
    }
    if (row < 0) {
      ParseHeader(path, line_number, line, code);
      row = 0;
      continue;
    }
    font[code * kRowsPerGlyph + row] = ParseRow(path, line_number, line);
    if (++row == kRowsPerGlyph) {
      row = -1;
      ++code;
    }
  }
  if (code != kGlyphCount || row >= 0) {
    Fail(path, line_number,
         "the source ends inside glyph " + std::to_string(code) +
             ": all 256 codes of 16 rows each are needed");
  }
  return font;
}

std::vector<Run> MakeRuns(const FontBytes& font) {
  std::vector<Run> runs;
  for (const uint8_t value : font) {
    if (!runs.empty() && runs.back().value == value && runs.back().count < kMaxRunLength) {
      ++runs.back().count;
    } else {
      runs.push_back({1, value});
    }
  }
  return runs;
}

std::string EscapedUnit(const Run& run) {
  const uint16_t word = static_cast<uint16_t>((run.value << 8) | run.count) ^ kUnitMask;
  char text[16];
  // Little-endian: the low byte comes first in memory.
  std::snprintf(text, sizeof text, "\\x%02X\\x%02X", word & 0xFF, word >> 8);
  return text;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    std::cerr << path << ": error: cannot write the generated file\n";
    std::exit(1);
  }
}

std::string RomFontSource(const FontBytes& font) {
  std::ostringstream out;
  out << "// Generated by fontgen from font/font8x16.txt. Do not edit.\n"
         "#include \"platform/machine/rom_font.h\"\n\n"
         "namespace platform {\n\n"
         "const uint8_t kRomFont8x16[256 * 16] = {\n";
  for (int code = 0; code < kGlyphCount; ++code) {
    out << "   ";
    for (int row = 0; row < kRowsPerGlyph; ++row) {
      char byte[8];
      std::snprintf(byte, sizeof byte, " 0x%02X,", font[code * kRowsPerGlyph + row]);
      out << byte;
    }
    out << "  // " << code << "\n";
  }
  out << "};\n\n}  // namespace platform\n";
  return out.str();
}

std::string RecordsSource(const std::vector<Run>& runs) {
  std::ostringstream out;
  char mask[16];
  std::snprintf(mask, sizeof mask, "0x%04X", kUnitMask);
  out << "// Generated by fontgen from font/font8x16.txt. Do not edit.\n"
         "#include \"font/builtin_font.h\"\n\n"
         "namespace font {\n\n"
         "using std::string_view_literals::operator\"\"sv;\n\n"
         "const uint16_t kBuiltinFontMask = "
      << mask
      << ";\n\n"
         "const std::array<std::string_view, kBuiltinFontRecordCount> kBuiltinFontRecords = {\n";
  // The runs are shared out as evenly as they go, so every record holds at least one unit and
  // the records have about the same length.
  const size_t total = runs.size();
  size_t next = 0;
  for (int record = 0; record < kRecordCount; ++record) {
    const size_t end = total * (record + 1) / kRecordCount;
    out << "    // Record " << record << ".\n";
    int on_line = 0;
    out << "    \"";
    for (; next < end; ++next) {
      if (on_line == 12) {
        out << "\"\n    \"";
        on_line = 0;
      }
      out << EscapedUnit(runs[next]);
      ++on_line;
    }
    out << "\"sv,\n";
  }
  out << "};\n\n}  // namespace font\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: fontgen <font source> <output folder>\n";
    return 2;
  }
  const std::string source_path = argv[1];
  const std::string output_dir = argv[2];
  const FontBytes font = ReadFont(source_path);
  const std::vector<Run> runs = MakeRuns(font);
  if (runs.size() < static_cast<size_t>(kRecordCount)) {
    std::cerr << source_path << ": error: the font packs into " << runs.size()
              << " runs, fewer than the " << kRecordCount << " records to fill\n";
    return 1;
  }
  WriteFile(output_dir + "/rom_font.cpp", RomFontSource(font));
  WriteFile(output_dir + "/builtin_font_records.cpp", RecordsSource(runs));
  return 0;
}
