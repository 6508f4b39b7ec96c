// Both built-in fonts as the program draws them, through PrintText and DrawVectorText: every
// two letters or digits must differ by enough pixels to be told apart at a glance, letters that
// are the same shape in Latin and Cyrillic must stay pixel for pixel the same, and the glyphs
// readers reported as unreadable (the dotted capitals, the star, the numero sign, j, ї, Ю, the
// filled symbols at larger scales) must keep the features that make them readable.
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "anvo/print_text.h"
#include "font/load_text_font.h"
#include "grap/draw_vector_text.h"
#include "platform/runtime/basic.h"
#include "platform/runtime/cp866.h"
#include "platform/machine/display.h"
#include "tests/text/text_fixture.h"

namespace {

constexpr int kVgaMode = 12;
constexpr int16_t kInk = 15;
constexpr int16_t kNoFrame = -1;
constexpr int kSixteenRowKind = 12;

// Where a glyph is drawn: a bitmap cell at the screen's corner, a stroke pen well inside it.
constexpr int kPenX = 40;
constexpr int kPenY = 40;
// The stroke cell spans 3 pixels either side of the pen and 4 above and below at scale 1; the
// window read back is larger so that a stray stroke outside the cell is seen too.
constexpr int kStrokeReach = 6;

using Pixels = std::set<std::pair<int, int>>;  // (x, y) from the cell's origin

Pixels ReadInk(int left, int top, int right, int bottom, int origin_x, int origin_y) {
  Pixels ink;
  platform::DisplayAdapter& adapter = platform::Pc().adapter();
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      if (adapter.Pixel(x, y) != 0) ink.insert({x - origin_x, y - origin_y});
    }
  }
  return ink;
}

// The 8x14 cell the graphics screens show of the built-in 8x16 font.
Pixels BitmapGlyph(const std::string& character) {
  platform::ClearScreen();
  int16_t status = 0;
  anvo::PrintText(character, 1, 1, kInk, 0, -1, status);
  EXPECT_EQ(status, -1);
  return ReadInk(0, 0, 7, 13, 0, 0);
}

Pixels StrokeGlyph(const std::string& character, float scale) {
  platform::ClearScreen();
  int16_t status = 0;
  const float x = kPenX;
  const float y = kPenY;
  grap::DrawVectorText("", character, x, y, kInk, kNoFrame, scale, 0.0F, status);
  EXPECT_EQ(status, -1);
  const int reach = kStrokeReach * static_cast<int>(scale);
  return ReadInk(kPenX - reach, kPenY - reach, kPenX + reach, kPenY + reach, kPenX, kPenY);
}

int Distance(const Pixels& a, const Pixels& b) {
  std::vector<std::pair<int, int>> differing;
  std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(),
                                std::back_inserter(differing));
  return static_cast<int>(differing.size());
}

// The letters and digits whose every pair is measured, in UTF-8.
std::vector<std::string> Characters() {
  std::vector<std::string> characters;
  for (char c = 'A'; c <= 'Z'; ++c) characters.emplace_back(1, c);
  for (char c = 'a'; c <= 'z'; ++c) characters.emplace_back(1, c);
  for (char c = '0'; c <= '9'; ++c) characters.emplace_back(1, c);
  const std::string cyrillic =
      "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюяЄєЇїЎў";
  for (std::size_t i = 0; i < cyrillic.size(); i += 2) characters.push_back(cyrillic.substr(i, 2));
  return characters;
}

// Latin and Cyrillic letters of one shape: they must be drawn identically.
const std::vector<std::pair<std::string, std::string>> kSameShape = {
    {"A", "А"}, {"B", "В"}, {"E", "Е"}, {"K", "К"}, {"M", "М"}, {"H", "Н"},
    {"O", "О"}, {"P", "Р"}, {"C", "С"}, {"T", "Т"}, {"X", "Х"}, {"a", "а"},
    {"e", "е"}, {"o", "о"}, {"p", "р"}, {"c", "с"}, {"y", "у"}, {"x", "х"},
};

// Letters that differ from another only by a diacritic or a tail: the mark is the difference.
const std::vector<std::pair<std::string, std::string>> kMarkOnly = {
    {"Е", "Ё"}, {"е", "ё"}, {"E", "Ё"}, {"e", "ё"}, {"И", "Й"}, {"и", "й"}, {"Ш", "Щ"},
    {"ш", "щ"}, {"I", "Ї"}, {"i", "ї"}, {"У", "Ў"}, {"у", "ў"}, {"y", "ў"},
};

struct Floors {
  int any_pair;
  std::vector<std::pair<std::string, std::string>> confused;  // pairs that need more
  int confused_pair;
};

// Measures every pair of different characters and returns the smallest distance found; a
// pair below its floor fails with its distance. A pair of same-shape letters stands for all
// the pairs its two members make with others, so a floor given for "c" and "o" holds for the
// Cyrillic "с" and "о" as well.
int CheckDistances(const std::map<std::string, Pixels>& glyphs, const Floors& floors) {
  std::map<std::string, std::string> shape_of;
  for (const auto& [latin, cyrillic] : kSameShape) shape_of[cyrillic] = latin;
  auto canonical = [&](const std::string& c) {
    const auto found = shape_of.find(c);
    return found == shape_of.end() ? c : found->second;
  };
  auto unordered = [](std::string a, std::string b) {
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
  };
  std::set<std::pair<std::string, std::string>> exempt;
  std::set<std::pair<std::string, std::string>> confused;
  for (const auto& [a, b] : kMarkOnly) exempt.insert(unordered(canonical(a), canonical(b)));
  for (const auto& [a, b] : floors.confused) confused.insert(unordered(canonical(a), canonical(b)));

  for (const auto& [latin, cyrillic] : kSameShape) {
    EXPECT_EQ(Distance(glyphs.at(latin), glyphs.at(cyrillic)), 0) << latin << " / " << cyrillic;
  }
  int smallest = 1 << 20;
  const std::vector<std::string> characters = Characters();
  for (std::size_t i = 0; i < characters.size(); ++i) {
    for (std::size_t j = i + 1; j < characters.size(); ++j) {
      const auto pair = unordered(canonical(characters[i]), canonical(characters[j]));
      if (pair.first == pair.second || exempt.count(pair) != 0) continue;
      const int distance = Distance(glyphs.at(characters[i]), glyphs.at(characters[j]));
      const int floor = confused.count(pair) != 0 ? floors.confused_pair : floors.any_pair;
      EXPECT_GE(distance, floor) << characters[i] << " / " << characters[j];
      smallest = std::min(smallest, distance);
    }
  }
  return smallest;
}

class FontLegibility : public text_test::TextTest {
 protected:
  FontLegibility() {
    platform::SetScreenMode(kVgaMode);
    int16_t status = 0;
    font::LoadTextFont("", 0, kSixteenRowKind, status);
    EXPECT_EQ(status, -1);
  }

  Pixels Stroke(const std::string& utf8, float scale = 1) {
    return StrokeGlyph(platform::Cp866FromUtf8(utf8), scale);
  }
};

TEST_F(FontLegibility, BitmapLettersAndDigitsAreFarEnoughApart) {
  std::map<std::string, Pixels> glyphs;
  for (const std::string& c : Characters()) glyphs[c] = BitmapGlyph(platform::Cp866FromUtf8(c));
  const int smallest =
      CheckDistances(glyphs, {3, {{"З", "Э"}, {"з", "э"}, {"8", "B"}, {"8", "В"}}, 4});
  RecordProperty("smallest_distance", smallest);
}

TEST_F(FontLegibility, StrokeLettersAndDigitsAreFarEnoughApart) {
  std::map<std::string, Pixels> glyphs;
  for (const std::string& c : Characters()) glyphs[c] = Stroke(c);
  const int smallest = CheckDistances(
      glyphs, {2, {{"с", "о"}, {"c", "o"}, {"I", "l"}, {"1", "l"}, {"n", "п"}, {"З", "Э"}}, 3});
  RecordProperty("smallest_distance", smallest);
}

Pixels Below(const Pixels& ink, int top_y) {
  Pixels part;
  for (const auto& pixel : ink) {
    if (pixel.second >= top_y) part.insert(pixel);
  }
  return part;
}

// The dotted capitals are their plain letters, full height, with the marks on the cell's top
// row; the small ї is the small i with two dots for one. Neither the marks nor anything else
// may leave the cell: lines of text are often only one cell apart.
TEST_F(FontLegibility, StrokeMarkedLettersKeepTheBodiesOfThePlainOnes) {
  const struct {
    const char* marked;
    const char* plain;
    int body_top_y;
  } cases[] = {
      {"Ё", "Е", -3}, {"Ї", "I", -3}, {"Й", "И", -2}, {"Ў", "У", -2}, {"ї", "i", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.marked);
    const Pixels marked = Stroke(c.marked);
    const Pixels plain = Stroke(c.plain);
    EXPECT_EQ(Below(marked, c.body_top_y), Below(plain, c.body_top_y));
    EXPECT_GT(marked.size(), plain.size());
    for (const auto& [x, y] : marked) {
      EXPECT_TRUE(x >= -3 && x <= 3 && y >= -4 && y <= 4) << x << ", " << y;
    }
  }
}

// The number of runs of inked columns with empty columns between them: one run means that the
// shapes of a glyph run together.
int SeparateParts(const Pixels& ink) {
  std::set<int> columns;
  for (const auto& pixel : ink) columns.insert(pixel.first);
  int parts = 0;
  int last = -100;
  for (const int x : columns) {
    if (x != last + 1) ++parts;
    last = x;
  }
  return parts;
}

TEST_F(FontLegibility, StrokeSignsAndLettersThatWereMisreadHaveTheirFeatures) {
  // The numero sign is an N and a small o with an empty column between them.
  EXPECT_EQ(SeparateParts(Stroke("№")), 2);
  // The star has six arms: three lines crossing at one point, not a double dagger's bars.
  const Pixels star = Stroke("*");
  for (const auto& arm : std::vector<std::pair<int, int>>{{-2, -3}, {2, -3}, {-2, 1}, {2, 1}}) {
    EXPECT_TRUE(star.count(arm)) << arm.first << ", " << arm.second;
  }
  // j reaches below the baseline, where the other descenders go.
  int lowest = -100;
  for (const auto& pixel : Stroke("j")) lowest = std::max(lowest, pixel.second);
  EXPECT_EQ(lowest, 4);
  // The stem of Ю and ю meets the bowl only through the bar: one pixel in the column between.
  for (const char* letter : {"Ю", "ю"}) {
    const Pixels ink = Stroke(letter);
    const auto between =
        std::count_if(ink.begin(), ink.end(), [](const auto& pixel) { return pixel.first == -1; });
    EXPECT_EQ(between, 1) << letter;
  }
}

// A filled symbol is drawn with strokes one glyph unit apart, which at scale 1 fill it. At
// scale 2 strokes in a single direction would leave every other pixel row empty: stripes.
// Crossing strokes must fill at least three quarters of the shape and leave no row of it
// empty.
TEST_F(FontLegibility, StrokeFilledSymbolsStayFilledWhenEnlarged) {
  for (const char* symbol : {"☻", "♥", "♦", "♣", "♠", "•", "◘", "◙", "►", "◄", "▬", "▲", "▼", "█",
                             "▄", "▌", "▐", "▀", "■"}) {
    SCOPED_TRACE(symbol);
    const Pixels small = Stroke(symbol);
    const Pixels large = Stroke(symbol, 2);
    // The shape at scale 2: every pixel between two neighbouring inked units of scale 1.
    Pixels shape;
    for (const auto& [x, y] : small) {
      shape.insert({2 * x, 2 * y});
      for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{{1, 0}, {0, 1}}) {
        if (small.count({x + dx, y + dy})) shape.insert({2 * x + dx, 2 * y + dy});
      }
    }
    int filled = 0;
    std::map<int, int> filled_in_row;
    for (const auto& pixel : shape) {
      const bool inked = large.count(pixel) != 0;
      filled += inked ? 1 : 0;
      filled_in_row[pixel.second] += inked ? 1 : 0;
    }
    EXPECT_GE(4 * filled, 3 * static_cast<int>(shape.size()));
    for (const auto& [y, count] : filled_in_row) EXPECT_GT(count, 0) << "row " << y;
  }
}

}  // namespace
