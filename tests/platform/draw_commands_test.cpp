// The drawing-command interpreter: every command, scaling and turning with the pixel aspect,
// prefixes, sub-strings and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "platform/machine/display.h"
#include "platform/machine/machine.h"
#include "platform/runtime/basic.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/memory.h"
#include "tests/support/error_of.h"

namespace {

using platform::Pc;
using Point = std::pair<int, int>;

using testing_support::ErrorOf;

Point Cursor() {
  const auto& adapter = Pc().adapter();
  return {platform::RoundToPixel(adapter.graphics_cursor_fixed().x / 256.0),
          platform::RoundToPixel(adapter.graphics_cursor_fixed().y / 256.0)};
}

int CountPixels(int attribute) {
  const auto& mode = Pc().adapter().mode();
  int count = 0;
  for (int y = 0; y < mode.height; ++y) {
    for (int x = 0; x < mode.width; ++x) count += platform::ReadPixel(x, y) == attribute;
  }
  return count;
}

class DrawCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(12, 100, 100); }
  // A fresh screen of `mode` with the turtle at (x, y).
  void Start(int mode, int x, int y) {
    Pc().Reset();
    platform::SetScreenMode(mode);
    platform::PlotPixel(x, y, 0);
  }
};

TEST_F(DrawCommandsTest, EachCommandMovesAndDraws) {
  struct Case {
    const char* commands;
    Point end;
    int drawn;  // pixels of `colour` afterwards
    int colour = 15;
  };
  const Case cases[] = {
      {"U5", {100, 95}, 6},
      {"D5", {100, 105}, 6},
      {"L3", {97, 100}, 4},
      {"R3", {103, 100}, 4},
      {"E2", {102, 98}, 3},
      {"F2", {102, 102}, 3},
      {"G2", {98, 102}, 3},
      {"H2", {98, 98}, 3},
      {"U", {100, 99}, 2},
      {"u-5", {100, 105}, 6},      // lower case, and a sign reverses the move
      {" r\t+2 ", {102, 100}, 3},  // blanks and tabs between commands and numbers
      {"M110,90", {110, 90}, 11},
      {"m +10 , -10", {110, 90}, 11},
      {"M-5,+5", {95, 105}, 6},
      {"BU5", {100, 95}, 0},
      {"NU5", {100, 100}, 6},
      {"BNU5R1", {101, 100}, 2},
      {"BC4R3", {103, 100}, 0},  // the prefix waits for the next move
      {"B", {100, 100}, 0},      // a prefix at the very end is ignored
      {"R2N", {102, 100}, 3},
      {"A1R10", {100, 90}, 11},
      {"A2R10", {90, 100}, 11},
      {"A3R10", {100, 110}, 11},
      {"TA90R10", {100, 90}, 11},
      {"TA-90R10", {100, 110}, 11},
      {"S8R5", {110, 100}, 11},
      {"S2R3", {101, 100}, 2},  // 3 * 2 / 4 truncated
      {"S3R-3", {98, 100}, 3},  // -9 / 4 truncated toward zero
      {"S1R3", {100, 100}, 1},
      {"C4R3", {103, 100}, 4, 4},
      {"C4C20R3", {103, 100}, 4, 15},  // limited to the highest attribute
      {"C4C-1R3", {103, 100}, 4, 15},  // -1 is the foreground colour
      {"C4R10D10L10U10BF1P2,4", {101, 101}, 81, 2},
      {"C2R10D10L10U10BF1P2,-1", {101, 101}, 121, 2},  // border -1: the paint colour
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commands);
    Start(12, 100, 100);
    platform::RunDrawCommands(c.commands);
    EXPECT_EQ(Cursor(), c.end);
    EXPECT_EQ(CountPixels(c.colour), c.drawn);
  }
}

TEST_F(DrawCommandsTest, MalformedOrOutOfRangeCommandsAreRefused) {
  const char* const cases[] = {
      "Q",   ";",   "U5;", "M10", "M10,",          "M,5",    "S0", "S256", "S",
      "S-4", "A4",  "A-1", "A",   "TA361",         "TA-361", "T5", "TB",   "C",
      "P1",  "P1,", "U+",  "R-",  "R 99999999999", "X",      "XR", "\x01", "\xE0",
  };
  for (const char* commands : cases) {
    Start(12, 100, 100);
    EXPECT_EQ(ErrorOf([&] { platform::RunDrawCommands(commands); }), 5) << commands;
  }
  for (const char* commands : {"S1", "S255", "TA-360", "TA360", "A0", "A3", "C-5", ""}) {
    EXPECT_EQ(ErrorOf([&] { platform::RunDrawCommands(commands); }), 0) << commands;
  }
}

TEST_F(DrawCommandsTest, ANegativeTurnIsTheSameAsItsPositiveComplement) {
  for (const int mode : {9, 12, 13}) {
    Start(mode, 150, 100);
    platform::RunDrawCommands("TA-90 BR20 BU7");
    const Point negative = Cursor();
    Start(mode, 150, 100);
    platform::RunDrawCommands("TA270 BR20 BU7");
    EXPECT_EQ(Cursor(), negative) << mode;
    EXPECT_NE(negative, (Point{150, 100})) << mode;
  }
}

TEST_F(DrawCommandsTest, TurnsCorrectForThePixelAspectOfEachMode) {
  struct Case {
    int mode;
    Point after_right;  // "TA90 BR100" from (160, 100)
    Point after_up;     // "TA90 BU100" from (160, 100)
  };
  const Case cases[] = {
      {9, {160, 27}, {23, 100}},  // 100 * 187/256 = 73.05 up; 100 * 256/187 = 136.9 left
      {12, {160, 0}, {60, 100}},
      {13, {160, 17}, {40, 100}},  // 100 * 213/256 = 83.2; 100 * 256/213 = 120.2
      {7, {160, 17}, {40, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Start(c.mode, 160, 100);
    platform::RunDrawCommands("TA90 BR100");
    EXPECT_EQ(Cursor(), c.after_right);
    Start(c.mode, 160, 100);
    platform::RunDrawCommands("TA90 BU100");
    EXPECT_EQ(Cursor(), c.after_up);
  }
}

TEST_F(DrawCommandsTest, TurnedMovesKeepTheirFractions) {
  // Each step is (0.707, -0.707) pixels: rounded one by one, ten steps would reach (110, 90).
  platform::RunDrawCommands("TA45");
  for (int i = 0; i < 10; ++i) platform::RunDrawCommands("BR1");
  EXPECT_EQ(Cursor(), (Point{107, 93}));

  Start(12, 100, 100);
  platform::RunDrawCommands("TA45 BR1BR1BR1BR1BR1BR1BR1BR1BR1BR1");
  EXPECT_EQ(Cursor(), (Point{107, 93}));

  // Whole-pixel positions from the other primitives start a fresh count.
  platform::PlotPixel(0, 0, 0);
  platform::RunDrawCommands("BR1");
  EXPECT_EQ(Cursor(), (Point{1, -1}));
}

TEST_F(DrawCommandsTest, AbsoluteMovesAreNeitherScaledNorTurned) {
  platform::RunDrawCommands("S8 TA45 M10,20");
  EXPECT_EQ(Cursor(), (Point{10, 20}));
  Start(12, 100, 100);
  platform::RunDrawCommands("S8 M+5,-5");
  EXPECT_EQ(Cursor(), (Point{110, 90}));
  Start(12, 100, 100);
  platform::RunDrawCommands("A1 BM+10,0");
  EXPECT_EQ(Cursor(), (Point{100, 90}));
}

TEST_F(DrawCommandsTest, SettingsLastUntilTheNextModeSet) {
  platform::RunDrawCommands("S8 C4");
  platform::RunDrawCommands("R1");
  EXPECT_EQ(Cursor(), (Point{102, 100}));
  EXPECT_EQ(platform::ReadPixel(102, 100), 4);
  platform::SetScreenMode(9);
  platform::SetScreenMode(12);
  platform::PlotPixel(100, 100, 0);
  platform::RunDrawCommands("R1");
  EXPECT_EQ(Cursor(), (Point{101, 100}));
  EXPECT_EQ(platform::ReadPixel(101, 100), 15);
}

TEST_F(DrawCommandsTest, SubStringsRunThroughReferences) {
  const std::string right = platform::StringReference("R5");
  platform::RunDrawCommands("X" + right + "D5");
  EXPECT_EQ(Cursor(), (Point{105, 105}));

  // A prefix left at the end of a sub-string does not reach the next move outside it.
  Start(12, 100, 100);
  const std::string padded = platform::StringReference("R2B");
  platform::RunDrawCommands("X " + padded + "R2");
  EXPECT_EQ(CountPixels(15), 5);

  // References nest, but not without end.
  auto chain = [](int depth) {
    std::string commands = "R1";
    for (int i = 0; i < depth; ++i) commands = "X" + platform::StringReference(commands);
    return commands;
  };
  Start(12, 100, 100);
  EXPECT_EQ(ErrorOf([&] { platform::RunDrawCommands(chain(10)); }), 0);
  EXPECT_EQ(Cursor(), (Point{101, 100}));
  EXPECT_EQ(ErrorOf([&] { platform::RunDrawCommands(chain(40)); }), 5);

  for (const std::string& bad :
       {std::string("X\x03\x00\x00", 4), std::string("X\x04", 2) + right.substr(1),
        right.substr(0, 2), std::string("X") + right.substr(0, 2)}) {
    EXPECT_EQ(ErrorOf([&] { platform::RunDrawCommands(bad); }), 5);
  }
}

// A string's work is bounded, sub-strings included: strings that call one another twice on every
// level would otherwise run 2^levels moves, and a string of fills repaints the whole screen once
// a command. Past the bound the string is refused as a malformed one is; ordinary strings, long
// ones included, run to their end.
TEST_F(DrawCommandsTest, WorkWithoutEndIsRefused) {
  // Work is counted in commands, pixel steps of lines and pixels filled.
  EXPECT_EQ(platform::RunDrawCommands("R10"), 1 + 11);
  EXPECT_EQ(platform::RunDrawCommands("BR10"), 2);
  Start(12, 100, 100);
  EXPECT_EQ(platform::RunDrawCommands("P3,3"), 1 + 640 * 480);

  auto doubling = [](int levels) {
    std::string commands = "R1L1";
    for (int i = 0; i < levels; ++i) {
      const std::string reference = platform::StringReference(commands);
      commands = "X" + reference + "X" + reference;
    }
    return commands;
  };
  Start(12, 100, 100);
  EXPECT_EQ(ErrorOf([&] { platform::RunDrawCommands(doubling(10)); }), 0);
  EXPECT_EQ(ErrorOf([&] { platform::RunDrawCommands(doubling(28)); }), 5);

  std::string fills;
  for (int i = 0; i < 100; ++i) fills += "P1,2P2,1";
  for (const int mode : {9, 12, 13}) {
    SCOPED_TRACE(mode);
    Start(mode, 100, 100);
    EXPECT_EQ(ErrorOf([&] { platform::RunDrawCommands(fills); }), 5);
  }

  std::string long_walk;
  for (int i = 0; i < 20000; ++i) long_walk += "R1L1";
  Start(12, 100, 100);
  EXPECT_EQ(ErrorOf([&] { platform::RunDrawCommands(long_walk); }), 0);
  EXPECT_EQ(Cursor(), (Point{100, 100}));
}

}  // namespace
