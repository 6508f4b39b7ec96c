// The fixed tables: default palettes, the 256-colour base table by its formulas, and the text
// tables whose columns are mouse targets.
#include "tinto/tables.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "platform/runtime/basic.h"
#include "platform/runtime/cp866.h"
#include "tests/app/app_harness.h"
#include "tinto/program.h"
#include "tinto/state.h"

namespace {

using app_test::Cp;

// Each test gets freshly filled tables: SetUp clears the shared program state before filling, and
// TearDown clears it again, so no test sees tables left behind by another.
class TablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tinto::ResetProgramState();
    tinto::AllocateAndFillTables();
  }
  void TearDown() override { tinto::ResetProgramState(); }
  // A reference to the one program state that every assertion reads; it is bound when the fixture
  // is built, before SetUp fills it.
  tinto::ProgramState& s = tinto::State();
};

// Packs three components into one value, red lowest, blue highest: Rgb(42, 42, 0) = 42 + 10752 =
// 10794.
int32_t Rgb(int r, int g, int b) {
  return r + 256 * g + 65536 * b;
}

TEST_F(TablesTest, BaseTableEntriesAtTheEndsOfItsGroups) {
  // Group boundaries as packed values, for example entry 16 = 197379 = Rgb(3, 3, 3), entry 32 = 3
  // = Rgb(3, 0, 0), and entry 255 = 4144959 = Rgb(63, 63, 63).
  const std::pair<int, int32_t> cases[] = {
      {16, 197379},   {31, 4144959},  {32, 3},        {47, 63},       {48, 771},    {64, 768},
      {80, 197376},   {96, 196608},   {112, 196611},  {127, 4128831}, {128, 12304}, {159, 4399},
      {160, 3145744}, {191, 1114159}, {192, 3149824}, {223, 1126144}, {224, 5418},  {231, 10815},
      {239, 2752575}, {247, 2768640}, {248, 1381653}, {255, 4144959},
  };
  for (const auto& [entry, value] : cases) EXPECT_EQ(s.base_256(entry), value) << entry;
  // The first sixteen are the VGA defaults, grey 21 in entry 8 included.
  for (int entry = 0; entry <= 15; ++entry) EXPECT_EQ(s.base_256(entry), s.vga_default(entry));
  // 1381653 = 21 * (1 + 256 + 65536), the grey Rgb(21, 21, 21).
  EXPECT_EQ(s.base_256(8), 1381653);
}

TEST_F(TablesTest, EveryBaseColourIsAValidColourValue) {
  for (int entry = 0; entry <= 255; ++entry) {
    const int32_t c = s.base_256(entry);
    // Each component must fit in 0..63, and c >= 0 together with c / 65536 <= 63 rules out any
    // bits above blue.
    EXPECT_TRUE(c >= 0 && c % 256 <= 63 && (c / 256) % 256 <= 63 && c / 65536 <= 63) << entry;
  }
}

TEST_F(TablesTest, DefaultPalettes) {
  const int32_t ega[16] = {0, 1, 2, 3, 4, 5, 6, 7, 56, 9, 18, 27, 36, 45, 54, 63};
  const int32_t vga[16] = {0,       2752512, 10752, 2763264, 42, 2752554, 10794, 2763306,
                           1381653, 4128768, 16128, 4144896, 63, 4128831, 16191, 4144959};
  for (int entry = 0; entry <= 15; ++entry) {
    EXPECT_EQ(s.ega_default(entry), ega[entry]) << entry;
    EXPECT_EQ(s.vga_default(entry), vga[entry]) << entry;
  }
  // Checks the packed table value against its components, so a byte-order slip in the table would
  // show here.
  EXPECT_EQ(s.vga_default(6), Rgb(42, 42, 0));
  const int16_t interface_colours[7] = {13, 0, 15, 11, 12, 9, 14};
  for (int i = 0; i <= 6; ++i) EXPECT_EQ(s.interface_colours(i), interface_colours[i]);
  EXPECT_EQ(s.mouse_parameters(1), 16008);
  EXPECT_EQ(s.mouse_parameters(5), 48024);
  // The working table starts all zero after filling.
  for (int entry = 0; entry <= 255; ++entry) EXPECT_EQ(s.working_256(entry), 0);
  EXPECT_EQ(s.screen_save.size(), 160008u);
}

TEST_F(TablesTest, HelpLinesPutTheirArrowsWhereTheMouseLooks) {
  // Entry 0 only pads the array, because help lines are numbered from 1.
  const int lengths[12] = {0, 75, 78, 79, 72, 73, 76, 17, 47, 37, 49, 40};
  for (int line = 1; line <= 11; ++line) {
    EXPECT_EQ(s.main_help(line).size(), static_cast<std::size_t>(lengths[line])) << line;
  }
  // Columns count from 1.
  const auto at = [&](int line, int column) { return s.main_help(line)[column - 1]; };
  // Bytes 24 and 25 are the up and down arrow glyphs, and 27 and 26 are left and right; the mouse
  // code looks for them at these columns.
  EXPECT_EQ(at(2, 54), 24);
  EXPECT_EQ(at(2, 56), 25);
  EXPECT_EQ(at(3, 7), 27);
  EXPECT_EQ(at(3, 9), 26);
  EXPECT_EQ(at(3, 54), 27);
  EXPECT_EQ(at(3, 56), 26);
  // substr(46) starts at column 47 and runs to the end of the line.
  EXPECT_EQ(s.main_help(4).substr(46), "Ctrl+ Home -" + Cp("все на минимум"));
  EXPECT_EQ(s.main_help(5).substr(46), "Ctrl+  End -" + Cp("все на максимум"));
  EXPECT_EQ(s.main_help(6).substr(53), Cp("Esc -выход из пpогpаммы"));
  EXPECT_EQ(s.main_help(1).substr(4, 22), Cp("<Alt>+`E` - режим EGA;"));
  for (int line = 1; line <= 3; ++line) {
    // These are raw zero-based indexes, so [7] and [9] are columns 8 and 10.
    EXPECT_EQ(s.edit_help(line)[7], 27) << line;
    EXPECT_EQ(s.edit_help(line)[9], 26) << line;
    // Byte 179 is the box-drawing vertical bar. The cast is needed because char may be signed.
    EXPECT_EQ(s.legend_256(line)[0], static_cast<char>(179)) << line;
    EXPECT_EQ(s.legend_256(line)[8], 27) << line;
    EXPECT_EQ(s.legend_256(line)[10], 26) << line;
  }
  EXPECT_EQ(s.edit_help(6), std::string(80, ' '));
}

TEST_F(TablesTest, NamesAndHeaderKeepTheirLatinLetters) {
  // The heading's H and the p in "кpасный" are Latin letters, as the program always showed.
  EXPECT_EQ(s.table_header.size(), 71u);
  EXPECT_EQ(s.table_header[50], 'H');
  // The bytes are written out so that the Latin p between them stays visible.
  EXPECT_EQ(s.component_names(3),
            "\xAA"
            "p"
            "\xA0\xE1\xAD\xEB\xA9");
  // Names are padded to fixed widths: 7 bytes for components and 25 for mixtures.
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(s.component_names(k).size(), 7u) << k;
  for (int r = 1; r <= 7; ++r) EXPECT_EQ(s.mixture_names(r).size(), 25u) << r;
  EXPECT_EQ(s.mixture_names(7), Cp("синий + зеленый + кpасный"));
  // An index outside 1..7 yields an empty string.
  EXPECT_EQ(s.mixture_names(0), "");
}

// The words of a code page 866 text that mix Latin and Cyrillic letters.
std::set<std::string> MixedWords(const std::string& cp866) {
  // A word is a maximal run of letters; any other byte ends it.
  std::set<std::string> words;
  std::string word;
  bool latin = false;
  bool cyrillic = false;
  const auto flush = [&] {
    // Converted to UTF-8 so that it compares with the UTF-8 literals the test expects.
    if (latin && cyrillic) words.insert(platform::Utf8FromCp866(word));
    word.clear();
    latin = cyrillic = false;
  };
  for (const char c : cp866) {
    const unsigned char code = static_cast<unsigned char>(c);
    // The cast to unsigned char keeps isalpha defined for high bytes; in the default C locale only
    // ASCII letters pass.
    const bool is_latin = std::isalpha(code) != 0;
    // Code page 866 places Cyrillic letters at 128–175 and 224–241.
    const bool is_cyrillic = code >= 128 && (code <= 175 || (code >= 224 && code <= 241));
    if (!is_latin && !is_cyrillic) {
      flush();
      continue;
    }
    latin = latin || is_latin;
    cyrillic = cyrillic || is_cyrillic;
    word += c;
  }
  // Catches a word that runs up to the end of the text.
  flush();
  return words;
}

TEST_F(TablesTest, LatinLettersInsideRussianWordsAreKept) {
  // The program has always written these words with a Latin p or H in them; the screens show
  // them the same either way, so only the text itself can tell.
  std::set<std::string> words;
  const auto add = [&](const std::string& text) {
    const std::set<std::string> found = MixedWords(text);
    words.insert(found.begin(), found.end());
  };
  add(s.table_header);
  for (int i = 1; i <= 3; ++i) add(s.component_names(i));
  for (int i = 1; i <= 7; ++i) add(s.mixture_names(i));
  for (int i = 1; i <= 11; ++i) add(s.main_help(i));
  for (int i = 1; i <= 6; ++i) add(s.edit_help(i));
  for (int i = 1; i <= 3; ++i) add(s.legend_256(i));
  const std::set<std::string> expected = {
      "HОМЕР",     "кpасный",  "стандаpтную", "палитpу", "яpкость", "pедактиpовать", "номеpу",
      "пpогpаммы", "стpелках", "пpавая",      "кpасной", "номеp",   "pежима"};
  EXPECT_EQ(words, expected);
  // The help text is written with Cyrillic letters only.
  std::set<std::string> help_words;
  // Help lines are numbered 1 to 56.
  for (int line = 1; line <= 56; ++line) {
    const std::set<std::string> found = MixedWords(s.help_text(line));
    help_words.insert(found.begin(), found.end());
  }
  EXPECT_TRUE(help_words.empty());
}

TEST_F(TablesTest, HelpTextHasItsFiftySixLines) {
  EXPECT_EQ(s.help_text(0), "");
  EXPECT_EQ(s.help_text(57), "");
  EXPECT_EQ(s.help_text(2), "");
  EXPECT_EQ(s.help_text(10), "");
  for (int line = 1; line <= 31; ++line) EXPECT_LE(s.help_text(line).size(), 78u) << line;
  for (int line = 32; line <= 56; ++line) {
    EXPECT_LE(s.help_text(line).size(), 53u) << line;
    EXPECT_FALSE(s.help_text(line).empty()) << line;
  }
  EXPECT_EQ(s.help_text(1),
            Cp("        Эта программа предназначена для подбора цветов и их сочетаний."));
  EXPECT_EQ(s.help_text(31), Cp("что, впрочем, для глаза все равно незаметно)."));
  EXPECT_EQ(s.help_text(32), Cp("     На экран выведены 256  окошек  разного  размера,"));
  EXPECT_EQ(s.help_text(56), Cp("жить на 4 (и при желании прибавить 3)."));
  // No character fell outside code page 866 on the way.
  for (int line = 1; line <= 56; ++line) {
    EXPECT_EQ(s.help_text(line).find('?'), std::string::npos) << line;
  }
}

}  // namespace
