/*
 * Checks the runtime's number and string helpers against fixed cases: reading numbers with Val,
 * rounding, Str formatting, one-based string slicing, byte and character codes, and conversion
 * between UTF-8 and code page 866. Each test compares calls with literal expected values, so a
 * change in any rule fails on a named case.
 */
#include "platform/runtime/basic.h"
#include "platform/runtime/cp866.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/runtime/errors.h"

namespace {

// Leading whitespace is skipped, D works like E, overflow gives ±HUGE_VAL and underflow gives 0.
// Reading stops at the first character that cannot continue the number ("12abc" gives 12, "1 2"
// gives 1, "3E" gives 3). &H reads hex, and &O or a bare & reads octal, so "&18" stops at 8 and
// gives 1. &HFFFF wraps to -1 while &H10000 stays 65536.
TEST(Val, ReadsNumbersTheWayTheProgramExpects) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"42", 42},
      {"  \t\n42", 42},
      {"-1", -1},
      {"+7", 7},
      {"2.5", 2.5},
      {".5", 0.5},
      {"1E3", 1000},
      {"1.5e-1", 0.15},
      {"9E9", 9e9},
      {"1E999", HUGE_VAL},
      {"-1D999", -HUGE_VAL},
      {"1E-999", 0},
      {"2D2", 200},
      {"12abc", 12},
      {"ab", 0},
      {"", 0},
      {"-", 0},
      {"&H3F", 63},
      {"&h3f", 63},
      {"&HFFFF", -1},
      {"&H10000", 65536},
      {"&O17", 15},
      {"&17", 15},
      {"&18", 1},
      {"&H", 0},
      {"1 2", 1},
      {"3E", 3},
      {"4144959", 4144959},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(platform::Val(c.text), c.value) << '"' << c.text << '"';
  }
}

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2. Values outside 32-bit
// range, NaN and infinity give an empty optional rather than a number.
TEST(RoundToInt32, RoundsHalfToEvenAndRefusesWhatDoesNotFit) {
  EXPECT_EQ(platform::RoundToInt32(2.5), 2);
  EXPECT_EQ(platform::RoundToInt32(3.5), 4);
  EXPECT_EQ(platform::RoundToInt32(-2.5), -2);
  EXPECT_EQ(platform::RoundToInt32(2147483647.0), 2147483647);
  EXPECT_FALSE(platform::RoundToInt32(9e9).has_value());
  EXPECT_FALSE(platform::RoundToInt32(NAN).has_value());
  EXPECT_FALSE(platform::RoundToInt32(HUGE_VAL).has_value());
  EXPECT_EQ(platform::RoundToPixel(0.5), 0);
  EXPECT_EQ(platform::RoundToPixel(1.5), 2);
}

// Str writes a space where a plus sign would go, drops the zero before the point, and writes no
// point for whole values. StrTrimmed leaves out that leading space.
TEST(Str, WritesASignSpaceAndNoPointForWholeNumbers) {
  EXPECT_EQ(platform::Str(42), " 42");
  EXPECT_EQ(platform::Str(-5), "-5");
  EXPECT_EQ(platform::Str(4.0), " 4");
  EXPECT_EQ(platform::Str(0.5), " .5");
  EXPECT_EQ(platform::Str(-0.25), "-.25");
  EXPECT_EQ(platform::StrTrimmed(42), "42");
}

// Positions are one-based. Mid clips a count that runs past the end and gives empty when the start
// lies past it. MidAssign overwrites in place without growing the string, so "abc" written at 4 in
// "12345" keeps only "ab". IntToTwoBytes puts the low byte first.
TEST(Strings, PartsAndCodesFollowOneBasedRules) {
  EXPECT_EQ(platform::Mid("abcdef", 2, 3), "bcd");
  EXPECT_EQ(platform::Mid("abc", 2, 99), "bc");
  EXPECT_EQ(platform::Mid("abc", 5, 1), "");
  EXPECT_EQ(platform::Left("abc", 5), "abc");
  EXPECT_EQ(platform::Right("abc", 2), "bc");
  std::string s = "12345";
  platform::MidAssign(s, 4, "abc");
  EXPECT_EQ(s, "123ab");
  EXPECT_EQ(platform::Asc("A"), 65);
  EXPECT_EQ(platform::Chr(255), "\xFF");
  EXPECT_THROW(platform::Chr(256), platform::RuntimeError);
  EXPECT_THROW(platform::Asc(""), platform::RuntimeError);
  EXPECT_EQ(platform::TwoBytesToInt(platform::IntToTwoBytes(-2)), -2);
  EXPECT_EQ(platform::IntToTwoBytes(0x1234), "\x34\x12");
}

// Text must survive the trip to code page 866 and back unchanged. A character that has no place in
// that page becomes "?".
TEST(CodePage866, RoundTripsTheProgramsCharacters) {
  const std::string utf8 = "кpасный │─┬─┘ √ ←→↑↓ Ёё ◘ HОМЕР";
  const std::string cp866 = platform::Cp866FromUtf8(utf8);
  EXPECT_EQ(cp866,
            "\xAA"
            "p"
            "\xA0\xE1\xAD\xEB\xA9 \xB3\xC4\xC2\xC4\xD9 \xFB \x1B\x1A\x18\x19 "
            "\xF0\xF1 \x08 H\x8E\x8C\x85\x90");
  EXPECT_EQ(platform::Utf8FromCp866(cp866), utf8);
  EXPECT_EQ(platform::Cp866FromUtf8("€"), "?");
}

}  // namespace
