// The glyph side of the stroke text: the stroke-font file reader, the unpacking of the file's
// 5-bit codes and of the built-in table's 4-bit codes into turtle commands, and the drawing of
// one glyph at the pen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace grap {

// Command characters of the 5-bit codes of a stroke-font file; '\0' marks a code that is not
// allowed (0 and 26..30). Code 31 is a blank, which the turtle skips.
extern const std::array<char, 32> StrokeCodes;
// Command characters of the 4-bit codes of the built-in glyphs; all sixteen are valid.
extern const std::array<char, 16> NibbleCodes;

// The command string of a file glyph record: each little-endian word gives the characters of
// its bits 0-4, 5-9 and 10-14 (bit 15 is ignored). Nothing when a code is not allowed or the
// record has an odd length (half a word cannot be decoded).
std::optional<std::string> UnpackStrokeRecord(std::string_view record);
// The command string of a built-in entry: two characters a byte, high four bits first.
std::string UnpackNibbles(std::string_view entry);

// Why a stroke-font file cannot be used; the values are the status codes the caller returns.
enum class StrokeFontFault : int16_t { kTooShort = 3, kBadData = 4 };

// A stroke-font file open for one call of DrawVectorText: the header's 258 words are held, the
// records are read afresh for every character drawn. The file is closed on every way out.
class StrokeFontFile {
 public:
  StrokeFontFile() = default;
  ~StrokeFontFile();
  StrokeFontFile(const StrokeFontFile&) = delete;
  StrokeFontFile& operator=(const StrokeFontFile&) = delete;

  // Opens the file and checks its header; on a fault the file is closed again.
  std::optional<StrokeFontFault> Open(const std::string& name);
  void Close();

  int cell_width() const { return cell_width_; }
  int cell_height() const { return cell_height_; }

  // The command string of character `code` (possibly empty), or nothing when its record is
  // unusable: a negative length, an odd length, a start before the file or an end past it, or
  // a code that is not allowed.
  std::optional<std::string> CommandString(uint8_t code);

 private:
  static constexpr int kHeaderWords = 258;

  int number_ = 0;
  bool open_ = false;
  int64_t length_ = 0;
  std::array<int16_t, kHeaderWords> header_{};
  int cell_width_ = 0;
  int cell_height_ = 0;
};

// Places the graphics cursor at the pen without changing the screen, then, unless `commands` is
// empty, runs the glyph there in `colour`, scaled by `scale` (a whole number of quarters) and
// turned by `angle_degrees`.
void DrawGlyphAt(const std::string& commands, float pen_x, float pen_y, int colour, float scale,
                 int angle_degrees);

}  // namespace grap
