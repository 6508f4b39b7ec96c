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
#include "platform/hosts/headless/headless_host.h"
#include "platform/machine/display.h"
#include "platform/machine/machine.h"
#include "platform/runtime/basic.h"
#include "platform/runtime/cp866.h"
#include "platform/runtime/errors.h"

namespace {

constexpr int kTextMode = 0;
constexpr int kVgaMode = 12;
constexpr int16_t kGlyphColour = 15;
constexpr int16_t kLabelColour = 11;
constexpr int16_t kMarkColour = 12;
// The printer paints behind its characters for -16..-1; below -32 it draws the glyph pixels only.
constexpr int16_t kTransparent = -33;
constexpr int16_t kNoFrame = -1;

const char kHexDigits[] = "0123456789ABCDEF";

std::string HexDigit(int value) {
  return std::string(1, kHexDigits[value & 15]);
}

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
      // The message names the file already.
      std::fprintf(stderr, "tinto-fontsheet: %s\n", error.c_str());
      ++failures;
    }
  }
};

// Setting the mode that is already on keeps the screen, so each sheet clears it as well.
void FreshScreen(int mode) {
  platform::SetScreenMode(mode);
  platform::ClearScreen();
}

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
  // The text mode has no transparent manner: there the cells are written on black.
  const int16_t background = page >= 0 ? 0 : kTransparent;
  anvo::PrintText(text, static_cast<int16_t>(row), static_cast<int16_t>(column), colour, background,
                  static_cast<int16_t>(page), status);
  Report("PrintText", status);
}

// The bitmap font in the 640x480 graphics mode: a 16 x 16 grid of text cells with the high
// hexadecimal digit of the code down the left and the low digit along the top.
void BitmapSheet(Sheets& sheets, BitmapRows rows, const std::string& name) {
  FreshScreen(kVgaMode);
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
  FreshScreen(kTextMode);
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
  sheets.Write("bitmap_text_mode.png");
}

// A label centred on the pixel (x, y): the printer's pixel placement puts the reference point
// 3 pixels right of and 7 below a cell's corner, which is the middle of an 8x14 cell.
void Label(const std::string& text, int x, int y) {
  Print(text, x - 8 * (static_cast<int>(text.size()) - 1) / 2, y, kLabelColour, -10);
}

void Stroke(const std::string& text, float x, float y, int16_t background, float scale,
            float angle) {
  int16_t status = 0;
  grap::DrawVectorText("", text, x, y, kGlyphColour, background, scale, angle, status);
  Report("DrawVectorText", status);
}

// Marks a pen start with one red pixel, so that the sheets show where each glyph is anchored.
void MarkPen(float x, float y) {
  platform::PlotPixel(x, y, kMarkColour);
}

struct StrokeLayout {
  float scale = 1;
  float angle = 0;
  int pitch_x = 24;
  int pitch_y = 24;
  int first_code = 0;
  int rows = 16;
};

// Stroke glyphs in a grid of 16 columns: one glyph per cell, drawn on its own from a pen at the
// centre of the cell, where the built-in glyphs have their origin.
void StrokeSheet(Sheets& sheets, const StrokeLayout& layout, const std::string& title,
                 const std::string& name) {
  FreshScreen(kVgaMode);
  constexpr int kLeft = 40;
  constexpr int kTop = 40;
  Print(title, 1, 2, kLabelColour, -1);
  for (int low = 0; low < 16; ++low) {
    Label(HexDigit(low), kLeft + layout.pitch_x * low + layout.pitch_x / 2, kTop - 12);
  }
  for (int r = 0; r < layout.rows; ++r) {
    const int code_row = layout.first_code + 16 * r;
    const int centre_y = kTop + layout.pitch_y * r + layout.pitch_y / 2;
    Label(HexDigit(code_row / 16) + "x", 18, centre_y);
    for (int low = 0; low < 16; ++low) {
      const auto x = static_cast<float>(kLeft + layout.pitch_x * low + layout.pitch_x / 2);
      const auto y = static_cast<float>(centre_y);
      Stroke(platform::Chr(code_row + low), x, y, kNoFrame, layout.scale, layout.angle);
      MarkPen(x, y);
    }
  }
  sheets.Write(name);
}

// Lines of text on background frames at the turns where the frame changes its shape, to show
// how the frame follows the text.
void FrameSheet(Sheets& sheets) {
  FreshScreen(kVgaMode);
  struct Sample {
    float x, y, scale, angle;
    int16_t background;
  };
  const std::string text = platform::Cp866FromUtf8("Палитра 0..63");
  const Sample samples[] = {
      {30, 40, 2, 0, 1},     {30, 250, 2, 30, 4},   {610, 460, 2, 90, 2},
      {620, 120, 2, 180, 5}, {470, 170, 2, 270, 6}, {200, 460, 1, 45, 3},
      {440, 440, 1, 135, 1}, {420, 330, 1, 225, 8}, {230, 280, 1, 315, 9},
  };
  Print("Background frames at 0, 30, 90, 180, 270 (scale 2), 45, 135, 225, 315 (scale 1)", 34, 2,
        kLabelColour, -1);
  for (const Sample& sample : samples) {
    Stroke(text, sample.x, sample.y, sample.background, sample.scale, sample.angle);
    MarkPen(sample.x, sample.y);
  }
  sheets.Write("stroke_frames.png");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tinto-fontsheet OUTDIR\n");
    return 2;
  }
  Sheets sheets;
  sheets.folder = argv[1];
  std::error_code made;
  std::filesystem::create_directories(sheets.folder, made);
  if (made) {
    std::fprintf(stderr, "tinto-fontsheet: cannot make %s: %s\n", argv[1], made.message().c_str());
    return 1;
  }
  try {
    platform::Pc().Reset();
    font::FontBitmap.Allocate(0, 2047);
    BitmapSheet(sheets, BitmapRows::k16, "bitmap_8x16.png");
    BitmapSheet(sheets, BitmapRows::k14, "bitmap_8x14.png");
    TextModeSheet(sheets);
    StrokeSheet(sheets, {1, 0, 24, 24, 0, 16}, "Stroke glyphs, scale 1", "stroke_scale1.png");
    StrokeSheet(sheets, {2, 0, 36, 27, 0, 16}, "Stroke glyphs, scale 2", "stroke_scale2.png");
    StrokeSheet(sheets, {4, 0, 36, 52, 0, 8}, "Stroke glyphs, scale 4, codes 00..7F",
                "stroke_scale4_low.png");
    StrokeSheet(sheets, {4, 0, 36, 52, 128, 8}, "Stroke glyphs, scale 4, codes 80..FF",
                "stroke_scale4_high.png");
    StrokeSheet(sheets, {2, 30, 36, 27, 0, 16}, "Stroke glyphs, scale 2, turned 30 degrees",
                "stroke_turn30.png");
    StrokeSheet(sheets, {2, 90, 36, 27, 0, 16}, "Stroke glyphs, scale 2, turned 90 degrees",
                "stroke_turn90.png");
    FrameSheet(sheets);
  } catch (const platform::RuntimeError& error) {
    std::fprintf(stderr, "tinto-fontsheet: runtime error %d %s\n", error.number(), error.what());
    return 1;
  }
  return sheets.failures == 0 ? 0 : 1;
}
