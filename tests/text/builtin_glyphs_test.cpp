// The built-in stroke glyphs: the packed table must unpack to exactly the commands written in
// grap/stroke_glyphs.txt, keep the blank codes on one shared entry, hold only command strings
// the turtle can run, keep every glyph inside its cell and let the box-drawing characters join
// their neighbours; and the packer must refuse a damaged source instead of building a broken
// table.

#include "grap/builtin_glyphs.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "grap/stroke_glyphs.h"
#include "gtest/gtest.h"
#include "platform/machine/display.h"
#include "platform/machine/machine.h"
#include "tests/support/read_file.h"

namespace {

constexpr int kGlyphCount = 256;
constexpr size_t kMaxEntryBytes = 38;
constexpr int kHalfWidth = 3;   // The cell spans x -3..+3 around the pen.
constexpr int kHalfHeight = 4;  // and y -4..+4.

const std::string kSourcePath = std::string(TINTO_SOURCE_DIR) + "/grap/stroke_glyphs.txt";
const std::string kPackerPath = std::string(TINTO_BINARY_DIR) + "/tools/strokegen";

bool IsMove(char c) {
  return std::string_view("UDLREFGH").find(c) != std::string_view::npos;
}

// Reads the glyph source on its own terms (code, character token, commands up to a '#',
// blanks dropped), so that a packer which misreads the file does not also fool the test.
std::vector<std::string> ReadSourceCommands() {
  std::ifstream in(kSourcePath);
  std::vector<std::string> commands;
  std::string line;
  while (std::getline(in, line)) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream fields(line);
    int code = -1;
    std::string character;
    fields >> code >> character;
    if (code != static_cast<int>(commands.size())) {
      ADD_FAILURE() << "unexpected line in the glyph source: \"" << line << "\"";
      return {};
    }
    std::string rest;
    std::getline(fields, rest);
    rest = rest.substr(0, rest.find('#'));
    std::string text;
    for (const char c : rest) {
      if (c != ' ' && c != '\t' && c != '\r') text.push_back(c);
    }
    commands.push_back(text);
  }
  return commands;
}

std::string Unpack(std::string_view entry) {
  std::string text;
  for (const char byte : entry) {
    const auto bits = static_cast<unsigned char>(byte);
    text.push_back(grap::NibbleCodes[bits >> 4]);
    text.push_back(grap::NibbleCodes[bits & 0x0f]);
  }
  return text;
}

struct Move {
  char prefix = 0;  // 0, 'B' or 'N'.
  int dx = 0;
  int dy = 0;
  int count = 1;
};

// Splits a glyph into moves; nothing when the text is not a sequence of an optional single
// prefix, a move letter and an optional number, which is all the glyphs may use.
std::optional<std::vector<Move>> ParseMoves(const std::string& text) {
  std::vector<Move> moves;
  size_t i = 0;
  while (i < text.size()) {
    Move move;
    if (text[i] == 'B' || text[i] == 'N') move.prefix = text[i++];
    if (i >= text.size() || !IsMove(text[i])) return std::nullopt;
    switch (text[i++]) {
      case 'U':
        move.dy = -1;
        break;
      case 'D':
        move.dy = 1;
        break;
      case 'L':
        move.dx = -1;
        break;
      case 'R':
        move.dx = 1;
        break;
      case 'E':
        move.dx = 1, move.dy = -1;
        break;
      case 'F':
        move.dx = 1, move.dy = 1;
        break;
      case 'G':
        move.dx = -1, move.dy = 1;
        break;
      default:
        move.dx = -1, move.dy = -1;
        break;
    }
    std::string digits;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') digits.push_back(text[i++]);
    if (!digits.empty()) move.count = std::stoi(digits);
    moves.push_back(move);
  }
  return moves;
}

using Pixel = std::pair<int, int>;  // (x, y) from the pen, y downwards.

// The pixels a glyph sets at scale 1 with the pen at (0, 0). Every move is straight or at 45
// degrees, so stepping one unit at a time gives exactly the line the screen shows.
std::set<Pixel> Ink(const std::vector<Move>& moves) {
  std::set<Pixel> ink;
  int x = 0;
  int y = 0;
  for (const Move& move : moves) {
    if (move.prefix != 'B') {
      for (int step = 0; step <= move.count; ++step) {
        ink.insert({x + step * move.dx, y + step * move.dy});
      }
    }
    if (move.prefix != 'N') {
      x += move.count * move.dx;
      y += move.count * move.dy;
    }
  }
  return ink;
}

std::set<Pixel> InkOf(const std::string& text) {
  const auto moves = ParseMoves(text);
  return moves ? Ink(*moves) : std::set<Pixel>{};
}

TEST(BuiltinGlyphs, UnpackToTheSourceCommands) {
  const std::vector<std::string> source = ReadSourceCommands();
  ASSERT_EQ(source.size(), static_cast<size_t>(kGlyphCount));
  for (int code = 0; code < kGlyphCount; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    const std::string& written = source[code];
    const std::string unpacked = Unpack(grap::BuiltinGlyphs[code]);
    std::string expected = written;
    if (expected.size() % 2 != 0) {
      // An odd glyph is filled up to whole bytes by an "N" before its last move.
      const auto last_move = std::find_if(expected.rbegin(), expected.rend(), IsMove);
      ASSERT_NE(last_move, expected.rend());
      expected.insert(std::prev(last_move.base()), 'N');
    }
    EXPECT_EQ(unpacked, expected);
    // Whatever filled the glyph up must not change what it draws.
    EXPECT_EQ(InkOf(unpacked), InkOf(written));
  }
}

TEST(BuiltinGlyphs, BlankCodesShareOneEntryAndEveryOtherCodeHasItsOwn) {
  const std::string_view blank = grap::BuiltinGlyphs[0];
  EXPECT_EQ(grap::BuiltinGlyphs[32].data(), blank.data());
  EXPECT_EQ(grap::BuiltinGlyphs[255].data(), blank.data());
  EXPECT_EQ(grap::BuiltinGlyphs[32].size(), blank.size());
  EXPECT_EQ(grap::BuiltinGlyphs[255].size(), blank.size());
  EXPECT_TRUE(InkOf(Unpack(blank)).empty()) << Unpack(blank);

  std::vector<std::pair<const char*, const char*>> ranges;
  for (int code = 0; code < kGlyphCount; ++code) {
    const std::string_view entry = grap::BuiltinGlyphs[code];
    EXPECT_GE(entry.size(), 1u) << "code " << code;
    EXPECT_LE(entry.size(), kMaxEntryBytes) << "code " << code;
    if (code == 32 || code == 255) continue;
    ranges.emplace_back(entry.data(), entry.data() + entry.size());
  }
  std::sort(ranges.begin(), ranges.end());
  for (size_t i = 1; i < ranges.size(); ++i) {
    EXPECT_LE(ranges[i - 1].second, ranges[i].first) << "two codes share or overlap bytes";
  }
}

TEST(BuiltinGlyphs, AreCommandsTheTurtleRuns) {
  for (int code = 0; code < kGlyphCount; ++code) {
    const std::string text = Unpack(grap::BuiltinGlyphs[code]);
    EXPECT_TRUE(ParseMoves(text).has_value()) << "code " << code << ": " << text;
  }
}

// Every built-in glyph, at the largest scale a call takes and in every graphics mode, straight
// and turned, does far less work than the bound that refuses runaway drawing strings.
TEST(BuiltinGlyphs, StayFarInsideTheDrawingWorkBound) {
  int64_t largest = 0;
  for (const int mode : {9, 12, 13}) {
    for (const char* turn : {"0", "30", "90"}) {
      for (int code = 0; code < kGlyphCount; ++code) {
        platform::Pc().Reset();
        platform::SetScreenMode(mode);
        platform::PlotPixel(160, 100, 0);
        platform::RunDrawCommands(std::string("C15S255TA") + turn);
        const std::string commands = Unpack(grap::BuiltinGlyphs[code]);
        largest = std::max(largest, platform::RunDrawCommands(commands));
      }
    }
  }
  ::testing::Test::RecordProperty("largest_glyph_work", std::to_string(largest));
  EXPECT_GT(largest, 0);
  EXPECT_LT(largest * 100, platform::kDrawCommandsWorkLimit) << "largest glyph work " << largest;
}

TEST(BuiltinGlyphs, StayInsideTheirCell) {
  for (int code = 0; code < kGlyphCount; ++code) {
    const std::string text = Unpack(grap::BuiltinGlyphs[code]);
    for (const auto& [x, y] : InkOf(text)) {
      EXPECT_TRUE(x >= -kHalfWidth && x <= kHalfWidth && y >= -kHalfHeight && y <= kHalfHeight)
          << "code " << code << " draws at (" << x << ", " << y << ")";
    }
  }
}

// Letters and digits keep off the cell's side columns, which the neighbouring cells share, so
// that the characters of a word never run together.
TEST(BuiltinGlyphs, LettersAndDigitsLeaveAGapToTheirNeighbours) {
  std::vector<int> codes;
  for (int code = '0'; code <= '9'; ++code) codes.push_back(code);
  for (int code = 'A'; code <= 'Z'; ++code) codes.push_back(code);
  for (int code = 'a'; code <= 'z'; ++code) codes.push_back(code);
  for (int code = 128; code <= 175; ++code) codes.push_back(code);
  for (int code = 224; code <= 241; ++code) codes.push_back(code);
  for (const int code : codes) {
    const std::set<Pixel> ink = InkOf(Unpack(grap::BuiltinGlyphs[code]));
    EXPECT_FALSE(ink.empty()) << "code " << code;
    for (const auto& [x, y] : ink) {
      EXPECT_LT(std::abs(x), kHalfWidth) << "code " << code << " touches column " << x;
    }
  }
}

enum class Line { kNone, kSingle, kDouble };

struct BoxCase {
  int code;
  Line up;
  Line down;
  Line left;
  Line right;
};

// Where a box-drawing line leaves the cell, the neighbour's line must start: a single line on
// the cell's middle row or column, a double line one unit either side of it, nothing else on
// that edge.
std::set<int> ExpectedCrossings(Line line) {
  switch (line) {
    case Line::kSingle:
      return {0};
    case Line::kDouble:
      return {-1, 1};
    default:
      return {};
  }
}

TEST(BuiltinGlyphs, BoxDrawingJoinsTheNeighbouringCells) {
  constexpr Line o = Line::kNone;
  constexpr Line s = Line::kSingle;
  constexpr Line d = Line::kDouble;
  const BoxCase cases[] = {
      // code, up, down, left, right
      {179, s, s, o, o}, {180, s, s, s, o}, {181, s, s, d, o}, {182, d, d, s, o}, {183, o, d, s, o},
      {184, o, s, d, o}, {185, d, d, d, o}, {186, d, d, o, o}, {187, o, d, d, o}, {188, d, o, d, o},
      {189, d, o, s, o}, {190, s, o, d, o}, {191, o, s, s, o}, {192, s, o, o, s}, {193, s, o, s, s},
      {194, o, s, s, s}, {195, s, s, o, s}, {196, o, o, s, s}, {197, s, s, s, s}, {198, s, s, o, d},
      {199, d, d, o, s}, {200, d, o, o, d}, {201, o, d, o, d}, {202, d, o, d, d}, {203, o, d, d, d},
      {204, d, d, o, d}, {205, o, o, d, d}, {206, d, d, d, d}, {207, s, o, d, d}, {208, d, o, s, s},
      {209, o, s, d, d}, {210, o, d, s, s}, {211, d, o, o, s}, {212, s, o, o, d}, {213, o, s, o, d},
      {214, o, d, o, s}, {215, d, d, s, s}, {216, s, s, d, d}, {217, s, o, s, o}, {218, o, s, o, s},
  };
  for (const BoxCase& box : cases) {
    SCOPED_TRACE("code " + std::to_string(box.code));
    std::set<int> top, bottom, left, right;
    for (const auto& [x, y] : InkOf(Unpack(grap::BuiltinGlyphs[box.code]))) {
      if (y == -kHalfHeight) top.insert(x);
      if (y == kHalfHeight) bottom.insert(x);
      if (x == -kHalfWidth) left.insert(y);
      if (x == kHalfWidth) right.insert(y);
    }
    EXPECT_EQ(top, ExpectedCrossings(box.up));
    EXPECT_EQ(bottom, ExpectedCrossings(box.down));
    EXPECT_EQ(left, ExpectedCrossings(box.left));
    EXPECT_EQ(right, ExpectedCrossings(box.right));
  }
}

struct DamagedSource {
  const char* fault;
  int code;              // The line of this code is replaced...
  const char* line;      // ...by this one (nullptr: the line is left out).
  const char* expected;  // A piece of the packer's message.
};

TEST(StrokePacker, RefusesADamagedSource) {
  ASSERT_TRUE(std::filesystem::exists(kPackerPath)) << kPackerPath;
  const std::string too_long = "65 A " + std::string(39, 'R') + std::string(39, 'L');
  const DamagedSource cases[] = {
      {"a letter without a 4-bit code", 65, "65 A M2", "code 65"},
      {"a digit without a 4-bit code", 66, "66 B D8", "code 66"},
      {"an entry over 38 bytes", 65, too_long.c_str(), "code 65"},
      {"an empty entry", 67, "67 C", "code 67"},
      {"a prefix with no move", 68, "68 D RB", "code 68"},
      {"an odd glyph ending in a prefixed move", 69, "69 E RBD", "code 69"},
      {"a blank code unlike the others", 255, "255 <nbsp> BD", "code 255"},
      {"a missing code", 70, nullptr, "code 70"},
  };
  const std::filesystem::path work = std::filesystem::path(::testing::TempDir()) / "strokegen";
  for (const DamagedSource& damaged : cases) {
    SCOPED_TRACE(damaged.fault);
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    const std::filesystem::path source = work / "glyphs.txt";
    const std::filesystem::path output = work / "glyphs.cpp";
    const std::filesystem::path messages = work / "messages.txt";
    int damaged_line = 0;
    {
      std::ofstream out(source);
      out << "# A small font: every glyph one stroke.\n";
      int line_number = 1;
      for (int code = 0; code < kGlyphCount; ++code) {
        const bool blank = code == 0 || code == 32 || code == 255;
        if (code == damaged.code) {
          if (damaged.line == nullptr) continue;
          out << damaged.line << "\n";
          damaged_line = ++line_number;
          continue;
        }
        out << code << " c" << code << " " << (blank ? "BU" : "R2D2") << "\n";
        ++line_number;
      }
    }
    const std::string command = "\"" + kPackerPath + "\" \"" + source.string() + "\" \"" +
                                output.string() + "\" 2> \"" + messages.string() + "\"";
    const int result = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(result));
    EXPECT_NE(WEXITSTATUS(result), 0);
    const std::string message = testing_support::ReadFile(messages.string());
    EXPECT_NE(message.find(damaged.expected), std::string::npos) << message;
    if (damaged_line > 0) {
      EXPECT_NE(message.find(":" + std::to_string(damaged_line) + ":"), std::string::npos)
          << message;
    }
    EXPECT_FALSE(std::filesystem::exists(output));
  }
  std::filesystem::remove_all(work);
}

}  // namespace
