// DrawVectorText and its stroke glyphs: the order of the refusals, the angle and scale rules,
// the turned background frame, glyphs from small stroke-font files (good and damaged) and the
// built-in glyphs.
#include "grap/draw_vector_text.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "grap/stroke_glyphs.h"
#include "platform/machine/display.h"
#include "platform/runtime/memory.h"
#include "tests/text/text_fixture.h"

namespace {

using text_test::TempFolder;

constexpr int kTextMode = 0;
constexpr int kEgaMode = 9;
constexpr int kVgaMode = 12;

// The 5-bit code of each command character of a stroke-font file, written out as a file maker
// would: codes 1..25 in this order, 31 a blank.
int CodeOf(char command) {
  static const std::string kCommands = "0123456789+,-UDRLFEGHMBNP";
  if (command == ' ') return 31;
  const std::size_t at = kCommands.find(command);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// Packs commands three to a little-endian word, padding the last word with blanks.
std::string Record(const std::string& commands) {
  std::string bytes;
  for (std::size_t i = 0; i < commands.size(); i += 3) {
    unsigned word = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      const int code = i + k < commands.size() ? CodeOf(commands[i + k]) : 31;
      word |= static_cast<unsigned>(code) << (5 * k);
    }
    bytes.push_back(static_cast<char>(word & 0xFF));
    bytes.push_back(static_cast<char>(word >> 8));
  }
  return bytes;
}

std::string Words(const std::vector<unsigned>& words) {
  std::string bytes;
  for (const unsigned word : words) {
    bytes.push_back(static_cast<char>(word & 0xFF));
    bytes.push_back(static_cast<char>((word >> 8) & 0xFF));
  }
  return bytes;
}

// A stroke-font file: the cell word, a record per character (empty unless given), and the
// header words that a test wants to spoil after the offsets were laid out.
struct StrokeFont {
  int cell_word = 5 * 64 + 7;  // 6 x 8 units
  std::map<int, std::string> records;
  std::map<int, int> header_overrides;
  std::string trailer;  // bytes after the last record

  std::string Bytes() const {
    std::vector<int> header(258, 0);
    std::string body;
    header[0] = cell_word;
    for (int c = 0; c < 256; ++c) {
      header[static_cast<std::size_t>(c) + 1] = 516 + static_cast<int>(body.size());
      const auto found = records.find(c);
      if (found != records.end()) body += found->second;
    }
    header[257] = 516 + static_cast<int>(body.size());
    for (const auto& [index, value] : header_overrides) {
      header[static_cast<std::size_t>(index)] = value;
    }
    std::string bytes;
    for (const int word : header) {
      bytes.push_back(static_cast<char>(word & 0xFF));
      bytes.push_back(static_cast<char>((word >> 8) & 0xFF));
    }
    return bytes + body + trailer;
  }
};

// A font whose letters are all empty records, so that a call draws its frame alone. One record
// of a control character keeps the file above the 516 bytes of a bare header.
StrokeFont EmptyLetterFont() {
  StrokeFont font;
  font.records[1] = Record("U");
  return font;
}

class DrawVectorTextTest : public text_test::TextTest {
 protected:
  DrawVectorTextTest() { platform::SetScreenMode(kVgaMode); }

  int16_t Draw(const std::string& file, const std::string& text, float x, float y, int colour,
               int background, float scale, float angle) {
    int16_t status = 99;
    grap::DrawVectorText(file, text, x, y, static_cast<int16_t>(colour),
                         static_cast<int16_t>(background), scale, angle, status);
    return status;
  }

  // Whether exactly the pixels of the rectangle [x1, x2] x [y1, y2] are in `colour` and every
  // other pixel of the screen is 0.
  void ExpectOnlyRectangle(int x1, int y1, int x2, int y2, int colour) {
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const bool inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
        ASSERT_EQ(adapter().Pixel(x, y), inside ? colour : 0) << "pixel (" << x << ", " << y << ")";
      }
    }
  }

  TempFolder folder;
};

TEST_F(DrawVectorTextTest, RefusalsComeInTheirOrder) {
  StrokeFont good;
  good.records['A'] = Record("R4");
  const std::string good_file = folder.Write("good.fnt", good.Bytes());
  const std::string short_file = folder.Write("short.fnt", good.Bytes().substr(0, 516));
  const std::string missing_file = (folder.path() / "missing.fnt").string();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  const std::string long_name(128, 'f');
  struct Case {
    const char* what;
    int64_t far_bytes;
    int64_t string_bytes;
    std::string file;
    std::string text;
    int colour, background;
    float scale, angle;
    int16_t expected;
  };
  const Case cases[] = {
      {"far memory short", 16383, -1, long_name, "", -1, 99, 0, 999, 0},
      {"string space short", -1, 5119, long_name, "", -1, 99, 0, 999, 0},
      {"empty text", 16384, 5120, long_name, "", -1, 99, 0, 999, -1},
      {"long name", -1, -1, long_name, "A", -1, 99, 0, 999, 2},
      {"colour -1", -1, -1, missing_file, "A", -1, 0, 0, 999, 5},
      {"colour 16", -1, -1, missing_file, "A", 16, 0, 0, 999, 5},
      {"background 16", -1, -1, missing_file, "A", 7, 16, 0, 999, 5},
      {"angle 361", -1, -1, missing_file, "A", 7, -1, 1, 361, 6},
      {"angle below -720", -1, -1, missing_file, "A", 7, -1, 1, -720.5F, 6},
      {"angle NaN", -1, -1, missing_file, "A", 7, -1, 1, nan, 6},
      {"scale 0", -1, -1, missing_file, "A", 7, -1, 0, 0, 6},
      {"scale 0.3", -1, -1, missing_file, "A", 7, -1, 0.3F, 0, 6},
      {"scale -1", -1, -1, missing_file, "A", 7, -1, -1, 0, 6},
      {"scale 64", -1, -1, missing_file, "A", 7, -1, 64, 0, 6},
      {"scale infinite", -1, -1, missing_file, "A", 7, -1, infinity, 0, 6},
      {"missing file", -1, -1, missing_file, "A", 7, -1, 1, 0, 3},
      {"516-byte file", -1, -1, short_file, "A", 7, -1, 1, 0, 3},
      {"good file", -1, -1, good_file, "A", 7, -1, 1, 0, -1},
      {"built-in", -1, -1, "", "A", 7, -100, 1, 0, -1},
      {"scale 0.25", -1, -1, "", "A", 7, -1, 0.25F, 0, -1},
      {"scale 63.75", -1, -1, "", "A", 7, -1, 63.75F, 0, -1},
      {"angle 360.9", -1, -1, "", "A", 7, -1, 1, 360.9F, -1},
      {"angle -720", -1, -1, "", "A", 7, -1, 1, -720, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::SetFreeMemoryForTesting(c.far_bytes, c.string_bytes);
    EXPECT_EQ(Draw(c.file, c.text, 100, 100, c.colour, c.background, c.scale, c.angle), c.expected);
  }
  EXPECT_FALSE(std::filesystem::exists(missing_file));
}

TEST_F(DrawVectorTextTest, TextModeIsRefusedAfterTheArguments) {
  platform::SetScreenMode(kTextMode);
  EXPECT_EQ(Draw("", "A", 10, 10, 7, -1, 0.3F, 0), 6);
  EXPECT_EQ(Draw("", "A", 10, 10, 7, -1, 1, 0), 1);
}

TEST_F(DrawVectorTextTest, NameOf127CharactersReachesTheFile) {
  const std::string prefix = folder.path().string() + "/";
  ASSERT_LT(prefix.size(), 120U);
  StrokeFont font;
  font.records['A'] = Record("R4");
  const std::string path = folder.Write(std::string(127 - prefix.size(), 'n'), font.Bytes());
  ASSERT_EQ(path.size(), 127U);
  EXPECT_EQ(Draw(path, "A", 100, 100, 7, -1, 1, 0), -1);
  EXPECT_EQ(adapter().Pixel(102, 100), 7);
}

TEST_F(DrawVectorTextTest, DamagedHeadersAreRefusedBeforeDrawing) {
  struct Case {
    const char* what;
    int cell_word;
    std::map<int, int> overrides;
    int16_t expected;
  };
  const Case cases[] = {
      {"record table not at 516", 327, {{1, 518}}, 4},
      {"negative cell word", -1, {}, 4},
      {"cell 65 wide", 64 * 64 + 7, {}, 4},
      {"cell 1 x 64", 63, {}, -1},
      {"cell 64 x 64", 63 * 64 + 63, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::SetScreenMode(kEgaMode);
    platform::SetScreenMode(kVgaMode);
    StrokeFont font;
    font.cell_word = c.cell_word;
    font.header_overrides = c.overrides;
    font.records['A'] = Record("R4");
    const std::string path = folder.Write("header.fnt", font.Bytes());
    EXPECT_EQ(Draw(path, "A", 100, 100, 7, 2, 1, 0), c.expected);
    if (c.expected != -1) {
      EXPECT_EQ(CountColour(0), 640 * 480);
    }
  }
}

TEST_F(DrawVectorTextTest, OneCharacterFrameAtTheFourTurns) {
  // One character of an empty glyph in a 6 x 8 cell at scale 1 from (100, 50): the frame alone.
  const std::string path = folder.Write("empty.fnt", EmptyLetterFont().Bytes());
  struct Case {
    float angle;
    int x1, y1, x2, y2;
  };
  const Case cases[] = {
      {0, 97, 46, 106, 54},    // half a cell behind, one cell ahead, half a height each way
      {90, 96, 44, 104, 53},   // the text runs upwards
      {180, 94, 46, 103, 54},  // the text runs to the left
      {-90, 96, 47, 104, 56},  // taken as 270: the text runs downwards
      {360.9F, 97, 46, 106, 54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    platform::SetScreenMode(kEgaMode);
    platform::SetScreenMode(kVgaMode);
    EXPECT_EQ(Draw(path, "A", 100, 50, 15, 4, 1, c.angle), -1);
    ExpectOnlyRectangle(c.x1, c.y1, c.x2, c.y2, 4);
  }
}

TEST_F(DrawVectorTextTest, FrameFillCoversWhatWasInside) {
  // Stripes in the text colour and in the background colour inside the frame would stop a
  // single flood fill; the three passes replace them all, and nothing outside the frame moves.
  const std::string path = folder.Write("empty.fnt", EmptyLetterFont().Bytes());
  for (int y = 0; y < 480; y += 2) {
    platform::DrawLine(0, y, 639, y, (y / 2) % 2 == 0 ? 15 : 4, platform::LineKind::kLine);
  }
  const std::vector<uint8_t> before = Screen();
  EXPECT_EQ(Draw(path, "AB", 100, 50, 15, 4, 2, 0), -1);
  // Scale 2, two characters: x from 100 - 6 to 100 + 24, y from 50 - 8 to 50 + 8.
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool inside = x >= 94 && x <= 124 && y >= 42 && y <= 58;
      const uint8_t expected = inside ? 4 : before[static_cast<std::size_t>(640 * y + x)];
      ASSERT_EQ(adapter().Pixel(x, y), expected) << "pixel (" << x << ", " << y << ")";
    }
  }
}

TEST_F(DrawVectorTextTest, NegativeBackgroundDrawsNoFrame) {
  const std::string path = folder.Write("empty.fnt", EmptyLetterFont().Bytes());
  for (const int background : {-1, -15, -16}) {
    EXPECT_EQ(Draw(path, "AAA", 100, 50, 15, background, 1, 0), -1);
    EXPECT_EQ(CountColour(0), 640 * 480) << background;
  }
}

TEST_F(DrawVectorTextTest, AngleDropsItsFraction) {
  // A long stroke shows a turn of one degree: 216 pixels at scale 8.
  StrokeFont font;
  font.records['A'] = Record("R9R9R9");
  const std::string path = folder.Write("line.fnt", font.Bytes());
  const auto screen_at = [&](float angle) {
    platform::SetScreenMode(kEgaMode);
    platform::SetScreenMode(kVgaMode);
    EXPECT_EQ(Draw(path, "A", 300, 300, 7, -1, 8, angle), -1) << angle;
    return Screen();
  };
  EXPECT_EQ(screen_at(44.9F), screen_at(44));
  EXPECT_NE(screen_at(44.9F), screen_at(45));
  EXPECT_EQ(screen_at(-90), screen_at(270));
  EXPECT_EQ(screen_at(-0.5F), screen_at(359));
  EXPECT_EQ(screen_at(360.9F), screen_at(0));

  // -90 runs the stroke downwards from the pen; 0 runs it to the right.
  screen_at(-90);
  EXPECT_EQ(adapter().Pixel(300, 400), 7);
  EXPECT_EQ(adapter().Pixel(400, 300), 0);
  screen_at(360.9F);
  EXPECT_EQ(adapter().Pixel(400, 300), 7);
}

TEST_F(DrawVectorTextTest, GlyphsAdvanceByTheCellOfTheFile) {
  // Cell 10 units wide at scale 4: 40 pixels from one pen to the next; each glyph a 16-pixel
  // stroke to the right. The empty record of 'Z' draws nothing but still takes its cell.
  StrokeFont font;
  font.cell_word = 9 * 64 + 7;
  font.records['A'] = Record("R4");
  font.records['D'] = Record("D4");
  const std::string path = folder.Write("wide.fnt", font.Bytes());
  EXPECT_EQ(Draw(path, "AZAD", 100, 100, 14, -1, 4, 0), -1);
  for (const int x : {100, 116, 180, 196}) EXPECT_EQ(adapter().Pixel(x, 100), 14) << x;
  for (const int x : {117, 140, 150, 179, 197}) EXPECT_EQ(adapter().Pixel(x, 100), 0) << x;
  EXPECT_EQ(adapter().Pixel(220, 116), 14);  // 'D' goes down from its pen at 220
  EXPECT_EQ(CountColour(14), 17 + 17 + 17);
}

TEST_F(DrawVectorTextTest, RecordsThatDecodeAlike) {
  // Bit 15 set in every word, and blanks (code 31) after the commands, change nothing.
  const unsigned r4 = 16 | (5 << 5) | (31 << 10);  // "R", "4", blank
  StrokeFont font;
  font.records['A'] = Words({r4});
  font.records['B'] = Words({r4 | 0x8000});
  font.records['C'] = Words({r4, 31 | (31 << 5) | (31 << 10)});
  const std::string path = folder.Write("alike.fnt", font.Bytes());
  std::vector<std::vector<uint8_t>> screens;
  for (const std::string text : {"A", "B", "C"}) {
    platform::SetScreenMode(kEgaMode);
    platform::SetScreenMode(kVgaMode);
    EXPECT_EQ(Draw(path, text, 50, 60, 9, -1, 2, 30), -1) << text;
    screens.push_back(Screen());
  }
  EXPECT_LT(CountColour(0), 640 * 480);
  EXPECT_EQ(screens[1], screens[0]);
  EXPECT_EQ(screens[2], screens[0]);
}

TEST_F(DrawVectorTextTest, DamagedRecordsStopTheStringWhereTheyAre) {
  // 'A' is a good glyph; the second character's record is damaged in one way per case. The
  // frame and the first glyph stay, the status is 4, and nothing after the damage is drawn.
  struct Case {
    const char* what;
    std::string record;
    std::map<int, int> overrides;
  };
  const Case cases[] = {
      {"code 0 mid-record", Record("R4") + Words({16 | (0 << 5) | (5 << 10)}), {}},
      {"code 26", Words({26}), {}},
      {"code 30", Words({16 | (30 << 10)}), {}},
      {"odd length", Record("R4") + "\x10", {}},
      {"negative length", Record("R4"), {{'X' + 1, 600}}},
      {"start before the file", Record("R4"), {{'X' + 1, -2}, {'X' + 2, 2}}},
      {"end past the file", Record("R4"), {{'X' + 2, 4000}}},
      {"move without numbers", Record("M"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::SetScreenMode(kEgaMode);
    platform::SetScreenMode(kVgaMode);
    StrokeFont font;
    font.records['A'] = Record("R4");
    font.records['X'] = c.record;
    font.header_overrides = c.overrides;
    const std::string path = folder.Write("damaged.fnt", font.Bytes());
    EXPECT_EQ(Draw(path, "AXA", 100, 100, 14, 1, 4, 0), 4);
    EXPECT_EQ(adapter().Pixel(100, 100), 14);  // the first glyph
    EXPECT_EQ(adapter().Pixel(116, 100), 14);
    EXPECT_EQ(adapter().Pixel(100, 90), 1);   // the frame
    EXPECT_EQ(adapter().Pixel(148, 100), 1);  // the third pen: nothing drawn there
  }
}

// A record of a few hundred bytes of fills in two colours repaints the whole screen with every
// fill; it is refused with the status of a damaged record instead of running for seconds a
// character (a 32 KB one ran for half a minute).
TEST_F(DrawVectorTextTest, GlyphsThatWorkWithoutEndAreRefused) {
  std::string fills;
  for (int i = 0; i < 100; ++i) fills += "P1,2P2,1";
  StrokeFont font;
  font.records['A'] = Record("R4");
  font.records['X'] = Record(fills);
  const std::string path = folder.Write("fills.fnt", font.Bytes());
  EXPECT_EQ(Draw(path, "XA", 100, 100, 14, -1, 4, 0), 4);
  // The string ends at the refused glyph: the pen position of the next one is untouched by ink.
  EXPECT_NE(adapter().Pixel(124, 100), 14);
}

TEST_F(DrawVectorTextTest, TheSameCharacterTwice) {
  StrokeFont font;
  font.records['A'] = Record("U4");
  const std::string path = folder.Write("twice.fnt", font.Bytes());
  EXPECT_EQ(Draw(path, "AA", 100, 100, 12, -1, 4, 0), -1);
  EXPECT_EQ(adapter().Pixel(100, 84), 12);
  EXPECT_EQ(adapter().Pixel(124, 84), 12);
  EXPECT_EQ(CountColour(12), 2 * 17);
}

TEST_F(DrawVectorTextTest, PenOffTheScreenIsNoError) {
  StrokeFont font;
  font.records['A'] = Record("R9");
  const std::string path = folder.Write("line.fnt", font.Bytes());
  // The first pen lies left of the screen; its stroke is clipped and the next glyph lands whole.
  EXPECT_EQ(Draw(path, "AA", -20, 100, 10, -1, 4, 0), -1);
  EXPECT_EQ(adapter().Pixel(0, 100), 10);
  EXPECT_EQ(adapter().Pixel(4, 100), 10);
  EXPECT_EQ(adapter().Pixel(40, 100), 10);
  EXPECT_EQ(Draw("", "AB", -5000, 1e6F, 10, 3, 1, 0), -1);
}

TEST_F(DrawVectorTextTest, BuiltinGlyphs) {
  const auto screen_of = [&](const std::string& text, int colour) {
    platform::SetScreenMode(kEgaMode);
    platform::SetScreenMode(kVgaMode);
    EXPECT_EQ(Draw("", text, 200, 200, colour, -1, 4, 0), -1);
    return Screen();
  };
  // 0, 32 and 255 share one glyph.
  const std::vector<uint8_t> blank = screen_of(" ", 7);
  EXPECT_EQ(screen_of(std::string(1, '\0'), 7), blank);
  EXPECT_EQ(screen_of("\xFF", 7), blank);
  // A letter draws in its colour only, within a few cells of its pen.
  screen_of("A", 13);
  const int ink = CountColour(13);
  EXPECT_GT(ink, 20);
  EXPECT_EQ(ink + CountColour(0), 640 * 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (adapter().Pixel(x, y) != 0) {
        ASSERT_LE(std::abs(x - 200), 48) << x;
        ASSERT_LE(std::abs(y - 200), 48) << y;
      }
    }
  }
}

TEST(StrokeCodesTest, FileWordsUnpackLowCodeFirst) {
  // "R" (16), "4" (5), "," (12) in bits 0-4, 5-9, 10-14.
  const std::string record =
      Words({16 | (5 << 5) | (12 << 10), 0x8000 | 22 | (2 << 5) | (31 << 10)});
  EXPECT_EQ(grap::UnpackStrokeRecord(record), std::optional<std::string>("R4,M1 "));
  EXPECT_EQ(grap::UnpackStrokeRecord(""), std::optional<std::string>(""));
  EXPECT_EQ(grap::UnpackStrokeRecord(Words({25 | (26 << 5)})), std::nullopt);
}

TEST(StrokeCodesTest, BuiltinBytesUnpackHighNibbleFirst) {
  EXPECT_EQ(grap::UnpackNibbles("\x1D\x50\xFE"), "B7RNHG");
  EXPECT_EQ(grap::UnpackNibbles(""), "");
}

}  // namespace
