// Packs the readable stroke-glyph source into the built-in glyph table.
//
// Usage: strokegen SOURCE.txt OUTPUT.cpp
//
// The source has one line per character code 0..255, in ascending order:
//
//   CODE  CHARACTER  COMMANDS  # optional comment
//
// CODE is decimal, CHARACTER is one blank-free token that only documents the line (the
// Unicode character, or a name such as <sp> for an invisible one), and COMMANDS is the turtle
// text of the glyph; blanks inside it only group strokes for the reader and are dropped. Lines
// that are empty or start with '#' are comments.
//
// Each command character becomes one 4-bit code, two to a byte, high nibble first. Only the
// sixteen characters that have a code can appear: the moves U D L R E F G H, the prefixes B
// (move without drawing) and N (draw, then return), and the digits 2 to 7.
//
// Padding: a glyph with an odd number of command characters gets one more so that it fills
// whole bytes. Rather than leave a dangling prefix at the end, which would rest on how
// leniently the interpreter treats a prefix with no move, the packer puts an "N" before the
// glyph's last move. That move still draws exactly the same line; only the turtle's final
// position changes, and the renderer places every glyph from its own running pen and never
// looks at where the turtle stopped. A glyph whose last move already carries a prefix cannot
// be padded this way and is refused, so the designer rewrites it.
//
// The codes 0, 32 and 255 must have the same commands; they share one entry in the table.

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kNibbleCodes = "NB2UDRL3456FE7GH";
constexpr int kMaxEntryBytes = 38;
constexpr std::array<int, 3> kBlankCodes = {0, 32, 255};

struct GlyphLine {
  int line_number = 0;
  std::string character;
  std::string commands;
};

class PackError {
 public:
  explicit PackError(std::string message) : message_(std::move(message)) {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

bool IsMove(char c) {
  return std::string_view("UDLREFGH").find(c) != std::string_view::npos;
}
bool IsPrefix(char c) {
  return c == 'B' || c == 'N';
}
bool IsDigit(char c) {
  return c >= '2' && c <= '7';
}

std::string Where(const std::string& source_name, int line_number, int code) {
  std::ostringstream out;
  out << source_name << ":" << line_number << ": code " << code << ": ";
  return out.str();
}

// Checks that the text is a sequence of commands the turtle understands: an optional single
// prefix, a move letter, then an optional number. Returns the index of the last move letter.
size_t CheckCommands(const std::string& text, const std::string& where) {
  if (text.empty()) throw PackError(where + "empty glyph (write e.g. \"BU\" for a blank one)");
  size_t last_move = std::string::npos;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (kNibbleCodes.find(c) == std::string_view::npos) {
      throw PackError(where + "character '" + std::string(1, c) +
                      "' has no 4-bit code (allowed: U D L R E F G H B N and digits 2-7)");
    }
    if (IsPrefix(c)) {
      if (i + 1 >= text.size() || !IsMove(text[i + 1])) {
        throw PackError(where + "prefix '" + std::string(1, c) + "' is not followed by a move");
      }
      ++i;
      continue;
    }
    if (IsDigit(c)) throw PackError(where + "number without a move before it");
    last_move = i;
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
  }
  return last_move;
}

// Returns the packed bytes of one glyph, padded to whole bytes as described above.
std::string PackGlyph(const std::string& commands, const std::string& where) {
  std::string text = commands;
  const size_t last_move = CheckCommands(text, where);
  if (text.size() % 2 != 0) {
    if (last_move > 0 && IsPrefix(text[last_move - 1])) {
      throw PackError(where +
                      "odd number of commands and the last move has a prefix, so it cannot be "
                      "padded; end the glyph with a plain move");
    }
    text.insert(last_move, 1, 'N');
  }
  if (text.size() / 2 > kMaxEntryBytes) {
    throw PackError(where + std::to_string(text.size() / 2) + " bytes, more than " +
                    std::to_string(kMaxEntryBytes));
  }
  std::string bytes;
  for (size_t i = 0; i < text.size(); i += 2) {
    const auto high = static_cast<unsigned>(kNibbleCodes.find(text[i]));
    const auto low = static_cast<unsigned>(kNibbleCodes.find(text[i + 1]));
    bytes.push_back(static_cast<char>((high << 4) | low));
  }
  return bytes;
}

std::string StripBlanks(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\r') out.push_back(c);
  }
  return out;
}

std::array<std::optional<GlyphLine>, 256> ReadSource(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw PackError(path + ": cannot open");
  std::array<std::optional<GlyphLine>, 256> glyphs;
  std::string line;
  int line_number = 0;
  int expected_code = 0;
  while (std::getline(in, line)) {
    ++line_number;
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream fields(line);
    std::string code_text;
    std::string character;
    fields >> code_text >> character;
    const std::string where_line = path + ":" + std::to_string(line_number) + ": ";
    int code = -1;
    try {
      size_t used = 0;
      code = std::stoi(code_text, &used);
      if (used != code_text.size()) code = -1;
    } catch (const std::exception&) {
      code = -1;
    }
    if (code < 0 || code > 255)
      throw PackError(where_line + "bad character code '" + code_text + "'");
    if (character.empty()) throw PackError(Where(path, line_number, code) + "missing character");
    if (code != expected_code) {
      throw PackError(Where(path, line_number, code) + "expected code " +
                      std::to_string(expected_code) + " (one line per code, in order)");
    }
    ++expected_code;
    // The comment starts at the first '#' after the character token, so '#' itself can be
    // listed as a character.
    std::string rest;
    std::getline(fields, rest);
    const size_t comment = rest.find('#');
    if (comment != std::string::npos) rest.erase(comment);
    glyphs[code] = GlyphLine{line_number, character, StripBlanks(rest)};
  }
  if (expected_code != 256) {
    throw PackError(path + ": code " + std::to_string(expected_code) + " is missing");
  }
  return glyphs;
}

std::string EscapeBytes(std::string_view bytes) {
  std::string out;
  char buffer[8];
  for (const char c : bytes) {
    std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<unsigned char>(c));
    out += buffer;
  }
  return out;
}

// Writes the table: every entry is a view into one array of bytes, and the blank codes point
// at the same bytes.
void WriteTable(const std::array<std::optional<GlyphLine>, 256>& glyphs,
                const std::array<std::string, 256>& packed, const std::string& source_name,
                const std::string& path) {
  std::ostringstream bytes_out;
  std::ostringstream table_out;
  std::array<size_t, 256> offsets{};
  size_t offset = 0;
  for (int code = 0; code < 256; ++code) {
    const bool shared = code == kBlankCodes[1] || code == kBlankCodes[2];
    if (shared) {
      offsets[code] = offsets[kBlankCodes[0]];
      continue;
    }
    offsets[code] = offset;
    // The character is bracketed so that a backslash cannot end the comment line.
    bytes_out << "    \"" << EscapeBytes(packed[code]) << "\"  // " << code << " ["
              << glyphs[code]->character << "]\n";
    offset += packed[code].size();
  }
  for (int code = 0; code < 256; ++code) {
    table_out << "    std::string_view(kGlyphBytes + " << offsets[code] << ", "
              << packed[code].size() << "),\n";
  }
  std::ofstream out(path);
  if (!out) throw PackError(path + ": cannot write");
  out << "// Generated by strokegen from " << source_name << "; edit the source, not this file.\n"
      << "#include \"grap/builtin_glyphs.h\"\n\n"
      << "namespace grap {\n\nnamespace {\n\n"
      << "// All packed glyphs back to back; the codes 0, 32 and 255 share the first entry.\n"
      << "constexpr char kGlyphBytes[] =\n"
      << bytes_out.str() << "    ;\n\n"
      << "}  // namespace\n\n"
      << "const std::array<std::string_view, 256> BuiltinGlyphs = {{\n"
      << table_out.str() << "}};\n\n"
      << "}  // namespace grap\n";
  if (!out) throw PackError(path + ": write failed");
}

void Run(const std::string& source_path, const std::string& output_path) {
  const auto glyphs = ReadSource(source_path);
  std::array<std::string, 256> packed;
  for (int code = 0; code < 256; ++code) {
    const GlyphLine& glyph = *glyphs[code];
    packed[code] = PackGlyph(glyph.commands, Where(source_path, glyph.line_number, code));
  }
  for (const int code : kBlankCodes) {
    const GlyphLine& glyph = *glyphs[code];
    if (glyph.commands != glyphs[kBlankCodes[0]]->commands) {
      throw PackError(Where(source_path, glyph.line_number, code) +
                      "must have the same commands as code 0, since they share one entry");
    }
  }
  WriteTable(glyphs, packed, std::filesystem::path(source_path).filename().string(), output_path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: strokegen SOURCE.txt OUTPUT.cpp\n";
    return 2;
  }
  try {
    Run(argv[1], argv[2]);
  } catch (const PackError& error) {
    std::cerr << "strokegen: " << error.message() << "\n";
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
