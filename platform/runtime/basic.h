// String and number operations with the semantics the program was written against: 1-based
// string positions, decimal text with a sign space, number-from-text that stops at the first
// character not belonging to a number, and rounding half to even.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// One character from a code 0..255; any other code is an illegal argument.
std::string Chr(int code);
// Code of the first character; "" is an illegal argument.
int Asc(const std::string& s);
std::string Spaces(int count);
std::string Left(const std::string& s, int count);
std::string Right(const std::string& s, int count);
// 1-based start; a count beyond the end (or a negative count) takes the rest.
std::string Mid(const std::string& s, int start, int count = -1);
// Overwrites part of `target` from 1-based `start` without changing its length.
void MidAssign(std::string& target, int start, const std::string& replacement);

// Decimal text: " 42", "-5", " 2.5"; whole reals carry no decimal point.
std::string Str(double value);
std::string Str(int64_t value);
inline std::string Str(int value) {
  return Str(static_cast<int64_t>(value));
}
// Str without its leading sign space (negative numbers keep the minus sign).
std::string StrTrimmed(int64_t value);

// Number from text: leading blanks, tabs and line feeds skipped; decimal with optional sign,
// point and exponent (E or D), or &H hexadecimal, &O or & octal. Reading stops at the first
// character that does not fit; no number gives 0.
double Val(const std::string& text);

// Real to integer, ties to even. Values outside the signed 32-bit range give no result.
std::optional<int32_t> RoundToInt32(double value);
// Division rounded toward minus infinity: the quotient whose cell a negative position falls into,
// where the language's own division truncates toward zero.
template <typename Integer>
constexpr Integer FloorDiv(Integer value, Integer divisor) {
  const Integer quotient = value / divisor;
  return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? static_cast<Integer>(quotient - 1)
                                                                : quotient;
}

// Nearest pixel (ties to even) for the drawing primitives; saturates instead of failing.
int RoundToPixel(double value);

// Little-endian two-byte string <-> 16-bit integer.
std::string IntToTwoBytes(int16_t value);
int16_t TwoBytesToInt(const std::string& two_bytes);

}  // namespace platform
