/*
 * Implements the program's string and number built-ins over std::string and double: character
 * codes, substrings, number-to-text and text-to-number conversion, rounding and two-byte packing.
 * Negative counts, code values outside 0 to 255 and positions below 1 go to RaiseError with
 * kIllegalArgument. Where a length or position merely runs past the string, Right, Mid and
 * MidAssign clamp it instead.
 */
#include "platform/runtime/basic.h"

#include <cctype>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/runtime/errors.h"

namespace platform {

std::string Chr(int code) {
  if (code < 0 || code > 255) RaiseError(kIllegalArgument, "character code out of range");
  return std::string(1, static_cast<char>(code));
}

int Asc(const std::string& s) {
  if (s.empty()) RaiseError(kIllegalArgument, "code of an empty string");
  return static_cast<unsigned char>(s[0]);
}

std::string Spaces(int count) {
  if (count < 0) RaiseError(kIllegalArgument, "negative count of spaces");
  return std::string(static_cast<std::size_t>(count), ' ');
}

std::string Left(const std::string& s, int count) {
  if (count < 0) RaiseError(kIllegalArgument, "negative length");
  return s.substr(0, static_cast<std::size_t>(count));
}

std::string Right(const std::string& s, int count) {
  if (count < 0) RaiseError(kIllegalArgument, "negative length");
  const auto n = static_cast<std::size_t>(count);
  // A count at or beyond the length gives the whole string, so Right("abc", 5) is "abc".
  return n >= s.size() ? s : s.substr(s.size() - n);
}

std::string Mid(const std::string& s, int start, int count) {
  if (start < 1) RaiseError(kIllegalArgument, "string position below 1");
  // Positions are 1-based; a start past the end gives an empty string rather than an error, and a
  // negative count means the rest of the string.
  const auto first = static_cast<std::size_t>(start - 1);
  if (first >= s.size()) return "";
  if (count < 0) return s.substr(first);
  return s.substr(first, static_cast<std::size_t>(count));
}

void MidAssign(std::string& target, int start, const std::string& replacement) {
  if (start < 1) RaiseError(kIllegalArgument, "string position below 1");
  const auto first = static_cast<std::size_t>(start - 1);
  if (first >= target.size()) RaiseError(kIllegalArgument, "string position beyond the end");
  // The replacement is cut to the room left, so the target never grows: "abcde" at position 4 with
  // "XYZ" becomes "abcXY".
  const std::size_t n = std::min(replacement.size(), target.size() - first);
  target.replace(first, n, replacement, 0, n);
}

std::string Str(int64_t value) {
  std::string text = std::to_string(value);
  // Non-negative numbers get a leading space where a minus sign would stand, so Str(5) is " 5" and
  // Str(-5) is "-5".
  if (value >= 0) text.insert(text.begin(), ' ');
  return text;
}

std::string Str(double value) {
  // Whole values below 1e15 in magnitude print as integers, so 3.0 becomes " 3" with no point or
  // exponent.
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
    return Str(static_cast<int64_t>(value));
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.7G", value);
  std::string text = buffer;
  // Written the way the program's numbers have always looked: no leading zero before the point.
  if (text.rfind("0.", 0) == 0) text.erase(0, 1);
  // For negatives only the zero after the sign goes, so "-0.5" becomes "-.5".
  if (text.rfind("-0.", 0) == 0) text.erase(1, 1);
  if (value >= 0) text.insert(text.begin(), ' ');
  return text;
}

std::string StrTrimmed(int64_t value) {
  return std::to_string(value);
}

namespace {

int DigitValue(char c, int radix) {
  int digit = -1;
  if (c >= '0' && c <= '9') digit = c - '0';
  if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
  return digit >= 0 && digit < radix ? digit : -1;
}

// &H and &O numbers: up to four digits are a 16-bit integer and up to eight a 32-bit one, with
// the sign their top bit gives; longer ones keep their plain value.
double RadixNumber(const std::string& text, std::size_t pos, int radix) {
  uint64_t value = 0;
  int digits = 0;
  while (pos < text.size() && DigitValue(text[pos], radix) >= 0) {
    // Once value reaches 2^60 further digits are still counted but no longer added, which keeps
    // the product from overflowing.
    if (value < (uint64_t{1} << 60)) value = value * radix + DigitValue(text[pos], radix);
    ++digits;
    ++pos;
  }
  // A prefix with no digits after it reads as 0.
  if (digits == 0) return 0;
  // Hex is sized by digit count and octal by value: &HFFFF has four digits and gives -1, while
  // &H0FFFF has five and gives 65535 as a 32-bit value.
  const bool short_form = radix == 16 ? digits <= 4 : value <= 0xFFFF;
  const bool long_form = radix == 16 ? digits <= 8 : value <= 0xFFFFFFFFull;
  if (short_form && value <= 0xFFFF) return static_cast<int16_t>(static_cast<uint16_t>(value));
  if (long_form && value <= 0xFFFFFFFFull) {
    return static_cast<int32_t>(static_cast<uint32_t>(value));
  }
  return static_cast<double>(value);
}

}  // namespace

double Val(const std::string& text) {
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n')) ++pos;
  if (pos < text.size() && text[pos] == '&') {
    ++pos;
    if (pos < text.size() && (text[pos] == 'H' || text[pos] == 'h')) {
      return RadixNumber(text, pos + 1, 16);
    }
    // The O is optional, so "&17" reads as octal 15.
    if (pos < text.size() && (text[pos] == 'O' || text[pos] == 'o')) ++pos;
    return RadixNumber(text, pos, 8);
  }
  std::string number;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) number += text[pos++];
  bool any_digit = false;
  while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
    number += text[pos++];
    any_digit = true;
  }
  if (pos < text.size() && text[pos] == '.') {
    number += text[pos++];
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
      number += text[pos++];
      any_digit = true;
    }
  }
  // A sign or point with no digits, as in "-." or "abc", reads as 0.
  if (!any_digit) return 0;
  // D is taken as an exponent letter like E; a letter with no digits after it is ignored, so "12E"
  // reads as 12.
  if (pos < text.size() &&
      (text[pos] == 'E' || text[pos] == 'e' || text[pos] == 'D' || text[pos] == 'd')) {
    std::string exponent = "e";
    std::size_t p = pos + 1;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) exponent += text[p++];
    bool exponent_digits = false;
    while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p]))) {
      exponent += text[p++];
      exponent_digits = true;
    }
    if (exponent_digits) number += exponent;
  }
  // A number too large for a double reads as an infinity of its sign, never as 0: whoever
  // converts it further sees that it fits nowhere, as with any other number out of its range.
  return std::strtod(number.c_str(), nullptr);
}

std::optional<int32_t> RoundToInt32(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double rounded = std::nearbyint(value);  // the default rounding mode: ties to even
  // NaN, infinities and results outside int32 give no value rather than wrapping; ties go to even,
  // so 2.5 rounds to 2 and 3.5 to 4.
  if (rounded < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
      rounded > static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::nullopt;
  }
  return static_cast<int32_t>(rounded);
}

int RoundToPixel(double value) {
  // Infinities map to plus or minus 2^28, NaN to the negative end, and finite values are clamped
  // to 1e8 either way before rounding, so any input yields an int without overflow.
  if (!std::isfinite(value)) return value > 0 ? 1 << 28 : -(1 << 28);
  const double limited = std::fmax(-1e8, std::fmin(1e8, value));
  return static_cast<int>(std::nearbyint(limited));
}

std::string IntToTwoBytes(int16_t value) {
  const auto bits = static_cast<uint16_t>(value);
  // The low byte comes first, so -2 (0xFFFE) becomes the bytes FE then FF.
  return std::string{static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
}

int16_t TwoBytesToInt(const std::string& two_bytes) {
  // Only the first two bytes are read; anything longer is accepted and the rest ignored.
  if (two_bytes.size() < 2) RaiseError(kIllegalArgument, "two-byte string too short");
  const auto low = static_cast<unsigned char>(two_bytes[0]);
  const auto high = static_cast<unsigned char>(two_bytes[1]);
  return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

}  // namespace platform
