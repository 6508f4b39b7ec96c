// tinto-fontsheet OUTDIR: renders both built-in fonts as sheets of all 256 codes, through the
// same text procedures the program uses, and writes each sheet as a PNG picture. The sheets are
// for looking at the glyphs; they test nothing by themselves.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "anvo/print_text.h"
#include "font/load_text_font.h"
#include "grap/draw_vector_text.h"
#include "platform/basic.h"
#include "platform/display.h"
#include "platform/errors.h"
#include "platform/headless/headless_host.h"
#include "platform/machine.h"

namespace {

constexpr int kTextMode = 0;
constexpr int kVgaMode = 12;
constexpr int16_t kGlyphColour = 15;
constexpr int16_t kLabelColour = 11;
constexpr int16_t kMarkColour = 12;
constexpr int16_t kNoBackground = -1;

const char kHexDigits[] = "0123456789ABCDEF";

std::string HexDigit(int value) { return std::string(1, kHexDigits[value & 15]); }

// Which font height the bitmap sheet loads; the printer shows only the top 14 rows either way.
enum class BitmapRows { k14 = 9, k16 = 12 };

struct Sheets {
  std::filesystem::path folder;
  int failures = 0;

  void Write(const std::string& name) {
    const std::string path = (folder / name).string();
    std::string error;
    if (platform::WriteScreenPng(path, error)) {
      std::printf("wrote %s\n", path.c_str());
    } else {
      std::fprintf(stderr, "tinto-fontsheet: %s: %s\n", path.c_str(), error.c_str());
      ++failures;
    }
  }
};

void Report(const char* what, int16_t status) {
  if (status != -1) std::fprintf(stderr, "tinto-fontsheet: %s gave status %d\n", what, status);
}

void LoadBitmapFont(BitmapRows rows) {
  int16_t status = 0;
  const int32_t offset = 0;
  const auto kind = static_cast<int16_t>(rows);
  font::LoadTextFont("", offset, kind, status);
  Report("LoadTextFont", status);
}

void Print(const std::string& text, int row, int column, int16_t colour, int page) {
  int16_t status = 0;
  anvo::PrintText(text, static_cast<int16_t>(row), static_cast<int16_t>(column), colour,
                  kNoBackground, static_cast<int16_t>(page), status);
  Report("PrintText", status);
}

// The bitmap font in the 640x480 graphics mode: a 16 x 16 grid of text cells with the high
// hexadecimal digit of the code down the left and the low digit along the top.
void BitmapSheet(Sheets& sheets, BitmapRows rows, const std::string& name) {
  platform::SetScreenMode(kVgaMode);
  LoadBitmapFont(rows);
  const int page = -1;
  const std::string title = rows == BitmapRows::k16 ? "8x16 font, top 14 rows shown in 8x14 cells"
                                                    : "8x14 font in 8x14 cells";
  Print(title, 1, 2, kLabelColour, page);
  for (int low = 0; low < 16; ++low) Print(HexDigit(low), 2, 8 + 4 * low, kLabelColour, page);
  for (int high = 0; high < 16; ++high) {
    const int row = 3 + 2 * high;
    Print(HexDigit(high) + "x", row, 2, kLabelColour, page);
    for (int low = 0; low < 16; ++low) {
      Print(platform::Chr(16 * high + low), row, 8 + 4 * low, kGlyphColour, page);
    }
  }
  sheets.Write(name);
}

// The bitmap font as the text mode shows it: loaded into the adapter, all 16 rows of a glyph.
void TextModeSheet(Sheets& sheets) {
  platform::SetScreenMode(kTextMode);
  LoadBitmapFont(BitmapRows::k16);
  const int page = 0;
  Print("8x16 font in the text mode", 1, 2, kLabelColour, page);
  for (int low = 0; low < 16; ++low) Print(HexDigit(low), 3, 8 + 4 * low, kLabelColour, page);
  for (int high = 0; high < 16; ++high) {
    const int row = 4 + high;
    Print(HexDigit(high) + "x", row, 2, kLabelColour, page);
    for (int low = 0; low < 16; ++low) {
      Print(platform::Chr(16 * high + low), row, 8 + 4 * low, kGlyphColour, page);
    }
  }
  sheets.Write(name_of_text_sheet);
}

}  // namespace
