// Code page 866, the program's character set, beside Unicode: its upper half (Cyrillic letters
// and box drawing), the graphic forms the display font gives the control codes, and conversion
// of whole strings both ways.
#include "platform/runtime/cp866.h"

namespace platform {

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

}  // namespace

// Picks the shortest UTF-8 form by range: one byte below 0x80, two below 0x800, three below
// 0x10000, four above that. Each following byte carries six bits under a 10 prefix. Example:
// U+00E9 takes two bytes, 0xC0|(0xE9>>6) = 0xC3 and 0x80|(0xE9&0x3F) = 0xA9.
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

// The order of the tests matters. The upper half comes from its table and codes 0..31 from the
// glyph table. Code 127 has its own glyph. Codes 32..126 mean the same in both sets, so the byte
// value itself is the code point.
char32_t UnicodeOfCp866(unsigned char code) {
  if (code >= 128) return kUpperHalf[code - 128];
  if (code < 32) return kControlGlyphs[code];
  if (code == 127) return 0x2302;
  return code;
}

// Each input byte becomes exactly one code point. Bytes above 127 and most control codes therefore
// grow to two or three UTF-8 bytes.
std::string Utf8FromCp866(const std::string& cp866) {
  std::string out;
  for (const char c : cp866) AppendUtf8(out, UnicodeOfCp866(static_cast<unsigned char>(c)));
  return out;
}

// Decodes one UTF-8 sequence at a time from its lead byte. It then looks the code point up in the
// upper half, then among the glyphs of 1..31, then at 127. The first match wins, so a code point
// listed more than once gets the code found first in that order.
std::string Cp866FromUtf8(const std::string& utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    char32_t cp = 0;
    std::size_t length = 1;
    // Plain ASCII bytes, control bytes included, pass through as themselves and not through the
    // glyph table.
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
      // A byte that cannot start a sequence becomes one '?', and decoding goes on with the next
      // byte.
      out += '?';
      ++i;
      continue;
    }
    // A sequence cut off by the end of the string gives a single '?' and ends the conversion. For
    // example, a lone trailing 0xD0 does this.
    if (i + length > utf8.size()) {
      out += '?';
      break;
    }
    for (std::size_t k = 1; k < length; ++k) {
      // Each following byte adds its low six bits. For example, C3 A9 gives (0x03<<6)|0x29 = 0xE9.
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    i += length;
    // Code points below 0x80 are the same in both sets and go out unchanged.
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    int found = -1;
    for (int code = 128; code < 256 && found < 0; ++code) {
      if (kUpperHalf[code - 128] == cp) found = code;
    }
    // The search starts at 1, so code 0 is never produced from a glyph.
    for (int code = 1; code < 32 && found < 0; ++code) {
      if (kControlGlyphs[code] == cp) found = code;
    }
    if (found < 0 && cp == 0x2302) found = 127;
    // Anything code page 866 has no code for becomes '?'.
    out += found >= 0 ? static_cast<char>(found) : '?';
  }
  return out;
}

}  // namespace platform
