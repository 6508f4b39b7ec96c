// PrintText: one line of text, through the video BIOS in the colour text mode or drawn pixel by
// pixel from the shared font bitmap in the graphics modes.
#include "anvo/print_text.h"

#include <array>
#include <cstdint>
#include <string>

#include "font/load_text_font.h"
#include "platform/machine/display.h"
#include "platform/machine/interrupts.h"
#include "platform/runtime/memory.h"

namespace anvo {

namespace {

constexpr int64_t kNeededFarMemory = 4096;
constexpr int64_t kNeededStringSpace = 1024;
constexpr int kVideoBios = 0x10;
constexpr int kTextVideoMode = 3;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 14;
// Only the first 14 rows (7 words) of a glyph fit a graphics cell, whatever the font height.
constexpr int kDrawnWordsPerGlyph = 7;
constexpr uint8_t kBlank = 32;

// The manner of drawing in the graphics modes follows from the background argument.
enum class Manner { kOpaque, kBehindCharacters, kExclusiveOr, kTransparent };

Manner MannerOf(int background) {
  if (background >= 0) return Manner::kOpaque;
  if (background >= -16) return Manner::kBehindCharacters;
  if (background >= -32) return Manner::kExclusiveOr;
  return Manner::kTransparent;
}

// The colour painted behind a character: the background itself, or for -16..-1 its magnitude
// folded into 0..15 (so -16 paints colour 0). Negative means no cell is painted.
int EffectiveBackground(int background) {
  if (background >= -16 && background <= -1) return (-background) % 16;
  return background;
}

int CurrentVideoMode() {
  platform::Registers in;
  platform::Registers out;
  in.ax = platform::Hex(0x0F00);
  platform::CallInterrupt(kVideoBios, in, out);
  return platform::Low(out.ax);
}

void SetCursor(int page, int row, int column) {
  platform::Registers in;
  platform::Registers out;
  in.ax = platform::Hex(0x0200);
  in.bx = platform::Word(static_cast<unsigned>(page), 0);
  in.dx = platform::Word(static_cast<unsigned>(row), static_cast<unsigned>(column));
  platform::CallInterrupt(kVideoBios, in, out);
}

void WriteCharacter(int page, uint8_t code, int attribute) {
  platform::Registers in;
  platform::Registers out;
  in.ax = platform::Word(0x09, code);
  in.bx = platform::Word(static_cast<unsigned>(page), static_cast<unsigned>(attribute));
  in.cx = 1;
  platform::CallInterrupt(kVideoBios, in, out);
}

// Draws the 14 visible rows of glyph `code` with its top-left pixel at (x, y).
void DrawGlyph(uint8_t code, int x, int y, int foreground, Manner manner,
               const std::array<int, 8>& mask) {
  const int first_word = font::WordsPerGlyph * code;
  for (int k = 0; k < kDrawnWordsPerGlyph; ++k) {
    const auto word = static_cast<uint16_t>(font::FontBitmap(first_word + k));
    const std::array<int, 2> row_bytes = {word & 0xFF, word >> 8};
    for (int half = 0; half < 2; ++half) {
      const int py = y + 2 * k + half;
      for (int j = 0; j < 8; ++j) {
        if ((row_bytes[half] & mask[7 - j]) == 0) continue;
        const int px = x + j;
        if (manner == Manner::kExclusiveOr) {
          // Off the screen ReadPixel answers -1; the plot there draws nothing either way, so
          // the plain foreground stands in for the colour that cannot be read.
          const int present = platform::ReadPixel(px, py);
          platform::PlotPixel(px, py, present < 0 ? foreground : (present ^ foreground));
        } else {
          platform::PlotPixel(px, py, foreground);
        }
      }
    }
  }
}

}  // namespace

void PrintText(const std::string& text, const int16_t& row, const int16_t& column,
               const int16_t& foreground, const int16_t& background, const int16_t& page,
               int16_t& status) {
  status = 0;
  std::array<int, 8> mask{};
  for (int k = 0; k < 8; ++k) mask[k] = 1 << k;

  if (platform::FreeFarMemory() < kNeededFarMemory ||
      platform::FreeStringSpace() < kNeededStringSpace) {
    return;
  }
  if (font::FontBitmap.LowerBound() != 0 || font::FontBitmap.UpperBound() != 2047) {
    status = 5;
    return;
  }
  // The length is counted in a wide integer: a text longer than 32767 characters is simply too
  // long for the line, never a negative count.
  const int64_t n = static_cast<int64_t>(text.size());
  if (n < 1) {
    status = -1;
    return;
  }

  const bool text_mode = CurrentVideoMode() == kTextVideoMode;
  if (text_mode ? (page < 0 || page > 3) : (page >= 0)) {
    status = 1;
    return;
  }

  // Positions are worked out in 32 bits so that extreme rows and columns are refused by the
  // limit test instead of wrapping round into the screen.
  int first = 0;   // text row r0, or the cell's left pixel x
  int second = 0;  // text column c0, or the cell's top pixel y
  int first_limit = 0;
  int second_limit = 0;
  if (page >= 0) {
    first = row - 1;
    second = column - 1;
    first_limit = 24;
    second_limit = 79;
  } else if (page >= -9) {
    first = kCellWidth * column - kCellWidth;
    second = kCellHeight * row - kCellHeight;
    first_limit = 632;
    second_limit = 466;
  } else {
    first = row - 3;
    second = column - 7;
    first_limit = 635;
    second_limit = 473;
  }
  if (first < 0 || second < 0 || first > first_limit || second > second_limit) {
    status = 2;
    return;
  }

  if (page >= -9) {
    if (column + n > 81) {
      status = 3;
      return;
    }
  } else if (static_cast<double>(n) + static_cast<double>(first) / kCellWidth > 80.0) {
    status = 3;
    return;
  }

  if (foreground < 0 || foreground > 15 || background > 15 || (background < -16 && page >= 0)) {
    status = 4;
    return;
  }

  const Manner manner = MannerOf(background);
  if (text_mode) {
    SetCursor(page, first, second);
  } else if (manner == Manner::kOpaque) {
    const int width = kCellWidth * static_cast<int>(n);
    platform::DrawLine(first, second, first + width - 1, second + kCellHeight - 1, background,
                       platform::LineKind::kFilledBox);
  }

  const int eb = EffectiveBackground(background);
  int x = first;
  int c0 = second;
  for (const char ch : text) {
    const auto code = static_cast<uint8_t>(ch);
    if (!text_mode) {
      if (code != kBlank) {
        if (eb >= 0) {
          platform::DrawLine(x, second, x + kCellWidth - 1, second + kCellHeight - 1, eb,
                             platform::LineKind::kFilledBox);
        }
        DrawGlyph(code, x, second, foreground, manner, mask);
      }
      x += kCellWidth;
    } else {
      if (background >= 0 || code != kBlank) WriteCharacter(page, code, eb * 16 + foreground);
      ++c0;
      SetCursor(page, first, c0);
    }
  }
  status = -1;
}

}  // namespace anvo
