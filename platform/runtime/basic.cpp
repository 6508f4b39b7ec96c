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
  return n >= s.size() ? s : s.substr(s.size() - n);
}

std::string Mid(const std::string& s, int start, int count) {
  if (start < 1) RaiseError(kIllegalArgument, "string position below 1");
  const auto first = static_cast<std::size_t>(start - 1);
  if (first >= s.size()) return "";
  if (count < 0) return s.substr(first);
  return s.substr(first, static_cast<std::size_t>(count));
}

void MidAssign(std::string& target, int start, const std::string& replacement) {
  if (start < 1) RaiseError(kIllegalArgument, "string position below 1");
  const auto first = static_cast<std::size_t>(start - 1);
  if (first >= target.size()) RaiseError(kIllegalArgument, "string position beyond the end");
  const std::size_t n = std::min(replacement.size(), target.size() - first);
  target.replace(first, n, replacement, 0, n);
}

std::string Str(int64_t value) {
  std::string text = std::to_string(value);
  if (value >= 0) text.insert(text.begin(), ' ');
  return text;
}

std::string Str(double value) {
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
    return Str(static_cast<int64_t>(value));
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.7G", value);
  std::string text = buffer;
  // Written the way the program's numbers have always looked: no leading zero before the point.
  if (text.rfind("0.", 0) == 0) text.erase(0, 1);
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
    if (value < (uint64_t{1} << 60)) value = value * radix + DigitValue(text[pos], radix);
    ++digits;
    ++pos;
  }
  if (digits == 0) return 0;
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
  if (!any_digit) return 0;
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
  if (rounded < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
      rounded > static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::nullopt;
  }
  return static_cast<int32_t>(rounded);
}

int32_t RoundToInt32OrRaise(double value) {
  const auto result = RoundToInt32(value);
  if (!result) RaiseError(kIllegalArgument, "number out of range");
  return *result;
}

int RoundToPixel(double value) {
  if (!std::isfinite(value)) return value > 0 ? 1 << 28 : -(1 << 28);
  const double limited = std::fmax(-1e8, std::fmin(1e8, value));
  return static_cast<int>(std::nearbyint(limited));
}

std::string IntToTwoBytes(int16_t value) {
  const auto bits = static_cast<uint16_t>(value);
  return std::string{static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
}

int16_t TwoBytesToInt(const std::string& two_bytes) {
  if (two_bytes.size() < 2) RaiseError(kIllegalArgument, "two-byte string too short");
  const auto low = static_cast<unsigned char>(two_bytes[0]);
  const auto high = static_cast<unsigned char>(two_bytes[1]);
  return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

namespace {

// Code page 866 codes 128..255.
constexpr char32_t kUpperHalf[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433,
    0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F, 0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0};

// The graphic forms the display font gives codes 1..31.
constexpr char32_t kControlGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

char32_t UnicodeOfCp866(unsigned char code) {
  if (code >= 128) return kUpperHalf[code - 128];
  if (code < 32) return kControlGlyphs[code];
  if (code == 127) return 0x2302;
  return code;
}

std::string Utf8FromCp866(const std::string& cp866) {
  std::string out;
  for (const char c : cp866) AppendUtf8(out, UnicodeOfCp866(static_cast<unsigned char>(c)));
  return out;
}

std::string Cp866FromUtf8(const std::string& utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    char32_t cp = 0;
    std::size_t length = 1;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      cp = lead & 0x1F;
      length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
      cp = lead & 0x0F;
      length = 3;
    } else if ((lead & 0xF8) == 0xF0) {
      cp = lead & 0x07;
      length = 4;
    } else {
      out += '?';
      ++i;
      continue;
    }
    if (i + length > utf8.size()) {
      out += '?';
      break;
    }
    for (std::size_t k = 1; k < length; ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    i += length;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    int found = -1;
    for (int code = 128; code < 256 && found < 0; ++code) {
      if (kUpperHalf[code - 128] == cp) found = code;
    }
    for (int code = 1; code < 32 && found < 0; ++code) {
      if (kControlGlyphs[code] == cp) found = code;
    }
    if (found < 0 && cp == 0x2302) found = 127;
    out += found >= 0 ? static_cast<char>(found) : '?';
  }
  return out;
}

}  // namespace platform
