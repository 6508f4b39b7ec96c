// The display adapter's state: modes, frame buffer, text buffer, palette, fonts and the picture
// the hosts show. The argument checks of the program-facing primitives live in display.cpp; the
// video BIOS in video_bios.cpp.
#include "platform/adapter.h"

#include <algorithm>
#include <cmath>

#include "platform/basic.h"
#include "platform/errors.h"
#include "platform/rom_font.h"

namespace platform {

namespace {

// Mode 0 is the only text mode; its height follows the loaded font (25 rows of glyph height).
constexpr ModeInfo kModes[] = {
    {0, 0x03, 640, 400, 16, false}, {7, 0x0D, 320, 200, 16, true},   {9, 0x10, 640, 350, 16, true},
    {12, 0x12, 640, 480, 16, true}, {13, 0x13, 320, 200, 256, true},
};

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
// A blank cell as the BIOS leaves it after a mode set: a space, light grey on black.
constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kBlankAttribute = 0x07;

// The attributes of the EGA-colour modes show these EGA colours after a reset.
constexpr int32_t kEgaDefaultPalette[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                            56, 57, 58, 59, 60, 61, 62, 63};

constexpr int32_t ColourValue(int r, int g, int b) {
  return r + 256 * g + 65536 * b;
}

// The standard sixteen colours of the colour-value modes (R, G, B).
constexpr int32_t kStandardColours[16] = {
    ColourValue(0, 0, 0),    ColourValue(0, 0, 42),   ColourValue(0, 42, 0),
    ColourValue(0, 42, 42),  ColourValue(42, 0, 0),   ColourValue(42, 0, 42),
    ColourValue(42, 21, 0),  ColourValue(42, 42, 42), ColourValue(21, 21, 21),
    ColourValue(21, 21, 63), ColourValue(21, 63, 21), ColourValue(21, 63, 63),
    ColourValue(63, 21, 21), ColourValue(63, 21, 63), ColourValue(63, 63, 21),
    ColourValue(63, 63, 63),
};

// The 256-colour table: the sixteen standard colours, sixteen even greys from black to white,
// then 24 hues around the colour wheel in three brightnesses times three saturations (216
// entries) and eight blacks to fill the table. A hue is a point on the blue, magenta, red,
// yellow, green, cyan circle in four steps a sixth.
std::array<int32_t, 256> MakeStandard256Table() {
  std::array<int32_t, 256> table{};
  for (int i = 0; i < 16; ++i) table[static_cast<std::size_t>(i)] = kStandardColours[i];
  for (int i = 0; i < 16; ++i) {
    const int level = (i * 63 + 7) / 15;
    table[static_cast<std::size_t>(16 + i)] = ColourValue(level, level, level);
  }
  constexpr int kBrightness[3] = {63, 28, 16};
  std::size_t next = 32;
  for (const int top : kBrightness) {
    for (const int saturation_quarters : {4, 2, 1}) {
      // The lowest component shrinks as the saturation grows; a full saturation reaches 0.
      const int bottom = top - top * saturation_quarters / 4;
      for (int hue = 0; hue < 24; ++hue) {
        const int sixth = hue / 4;
        const int step = hue % 4;
        const int rising = bottom + (top - bottom) * step / 4;
        const int falling = top - (top - bottom) * step / 4;
        int r = 0, g = 0, b = 0;
        switch (sixth) {
          case 0:
            b = top, r = rising, g = bottom;
            break;  // blue to magenta
          case 1:
            r = top, b = falling, g = bottom;
            break;  // magenta to red
          case 2:
            r = top, g = rising, b = bottom;
            break;  // red to yellow
          case 3:
            g = top, r = falling, b = bottom;
            break;  // yellow to green
          case 4:
            g = top, b = rising, r = bottom;
            break;  // green to cyan
          default:
            b = top, g = falling, r = bottom;
            break;  // cyan to blue
        }
        table[next++] = ColourValue(r, g, b);
      }
    }
  }
  // The remaining eight entries stay black.
  return table;
}

const std::array<int32_t, 256>& Standard256Table() {
  static const std::array<int32_t, 256> table = MakeStandard256Table();
  return table;
}

const ModeInfo* FindMode(int mode) {
  for (const ModeInfo& info : kModes) {
    if (info.mode == mode) return &info;
  }
  return nullptr;
}

// The character cell height of the text grid in each graphics mode.
int CellHeight(int mode) {
  switch (mode) {
    case 9:
      return 14;
    case 12:
      return 16;
    default:
      return 8;
  }
}

// One row of a ROM glyph at the given cell height: 16 rows as stored, 14 rows as the first 14 of
// them, and 8 rows by merging each pair so that one-pixel strokes survive the halving.
uint8_t RomGlyphRow(uint8_t code, int row, int cell_height) {
  const uint8_t* glyph = &kRomFont8x16[static_cast<std::size_t>(code) * 16];
  if (cell_height == 8) return static_cast<uint8_t>(glyph[2 * row] | glyph[2 * row + 1]);
  return glyph[row];
}

int64_t ClampCoordinate(int64_t value) {
  // Lines are computed with products of two coordinate differences; keeping coordinates within
  // 2^28 keeps those products inside 64 bits. No visible pixel moves for any sensible input.
  constexpr int64_t kLimit = int64_t{1} << 28;
  return std::clamp(value, -kLimit, kLimit);
}

// floor(numerator / denominator) for a positive denominator.
int64_t FloorDiv(int64_t numerator, int64_t denominator) {
  int64_t quotient = numerator / denominator;
  if ((numerator % denominator != 0) && (numerator < 0)) --quotient;
  return quotient;
}

void AppendUtf8(std::string& out, char32_t code_point) {
  const auto cp = static_cast<uint32_t>(code_point);
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

DisplayAdapter::DisplayAdapter() {
  Reset();
}

void DisplayAdapter::Reset() {
  foreground = 15;
  text_attribute = kBlankAttribute;
  SetMode(0);
}

void DisplayAdapter::SetMode(int mode) {
  const ModeInfo* info = FindMode(mode);
  if (info == nullptr) RaiseError(kIllegalArgument, "no such screen mode");
  mode_info_ = *info;
  if (mode_info_.graphics) {
    pixels_.assign(static_cast<std::size_t>(mode_info_.width) * mode_info_.height, 0);
  } else {
    pixels_.clear();
    pixels_.shrink_to_fit();
    // Setting the text mode reloads the adapter's own 8x16 font, as the BIOS does.
    LoadRomFont(16);
  }
  characters_.fill(kBlank);
  attributes_.fill(kBlankAttribute);
  cursors_.fill(TextCursor{});
  cursor_start_ = 6;
  cursor_end_ = 7;
  cursor_hidden_ = false;
  turtle = DrawTurtle{};
  HomeGraphicsCursor();
  ResetPaletteToDefault();
  changed_ = true;
}

void DisplayAdapter::ResetPaletteToDefault() {
  palette_.fill(0);
  border_ = 0;
  if (mode_info_.mode == 13) {
    palette_ = Standard256Table();
  } else if (mode_info_.mode == 12) {
    std::copy(std::begin(kStandardColours), std::end(kStandardColours), palette_.begin());
  } else {
    std::copy(std::begin(kEgaDefaultPalette), std::end(kEgaDefaultPalette), palette_.begin());
  }
  changed_ = true;
}

void DisplayAdapter::ClearDisplay() {
  if (mode_info_.graphics) {
    std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
  } else {
    std::fill(characters_.begin(), characters_.begin() + kPageCells, kBlank);
    std::fill(attributes_.begin(), attributes_.begin() + kPageCells, kBlankAttribute);
  }
  cursors_[0] = TextCursor{};
  HomeGraphicsCursor();
  changed_ = true;
}

uint8_t DisplayAdapter::Pixel(int x, int y) const {
  if (!mode_info_.graphics || x < 0 || y < 0 || x >= mode_info_.width || y >= mode_info_.height) {
    return 0;
  }
  return pixels_[static_cast<std::size_t>(y) * mode_info_.width + x];
}

void DisplayAdapter::SetPixel(int x, int y, uint8_t attribute) {
  if (!mode_info_.graphics || x < 0 || y < 0 || x >= mode_info_.width || y >= mode_info_.height) {
    return;
  }
  uint8_t& pixel = pixels_[static_cast<std::size_t>(y) * mode_info_.width + x];
  if (pixel != attribute) {
    pixel = attribute;
    changed_ = true;
  }
}

Rgb6 DisplayAdapter::DisplayedColour(int attribute) const {
  const int32_t entry = palette_[static_cast<std::size_t>(attribute & 0xFF)];
  const int mode = mode_info_.mode;
  if (mode == 12 || mode == 13) return ColourValueToRgb6(entry);
  return EgaColourToRgb6(entry);
}

int32_t DisplayAdapter::PaletteEntry(int attribute) const {
  return palette_[static_cast<std::size_t>(attribute & 0xFF)];
}

void DisplayAdapter::SetPaletteEntryRaw(int attribute, int32_t value) {
  int32_t& entry = palette_[static_cast<std::size_t>(attribute & 0xFF)];
  if (entry != value) {
    entry = value;
    changed_ = true;
  }
}

uint8_t DisplayAdapter::CellCharacter(int column, int row) const {
  if (column < 0 || row < 0 || column >= kTextColumns || row >= kTextRows) return kBlank;
  return characters_[static_cast<std::size_t>(row * kTextColumns + column)];
}

uint8_t DisplayAdapter::CellAttribute(int column, int row) const {
  if (column < 0 || row < 0 || column >= kTextColumns || row >= kTextRows) return 0;
  return attributes_[static_cast<std::size_t>(row * kTextColumns + column)];
}

void DisplayAdapter::SetCell(int column, int row, uint8_t character, uint8_t attribute) {
  if (column < 0 || row < 0 || column >= kTextColumns || row >= kTextRows) return;
  const auto index = static_cast<std::size_t>(row * kTextColumns + column);
  if (characters_[index] != character || attributes_[index] != attribute) {
    characters_[index] = character;
    attributes_[index] = attribute;
    changed_ = true;
  }
}

void DisplayAdapter::SetCursor(int column, int row) {
  // The BIOS keeps the cursor in two bytes; a column of 80 (just past the last character) is
  // a legal place for it, it is simply not shown.
  column &= 0xFF;
  row &= 0xFF;
  if (cursors_[0].column != column || cursors_[0].row != row) {
    cursors_[0] = TextCursor{column, row};
    changed_ = true;
  }
}

std::optional<std::pair<int, int>> DisplayAdapter::CursorShape() const {
  if (cursor_hidden_) return std::nullopt;
  return std::make_pair(cursor_start_, cursor_end_);
}

uint8_t DisplayAdapter::LimitColour(int colour) const {
  const int highest = mode_info_.colours - 1;
  if (colour == -1) return static_cast<uint8_t>(std::clamp(foreground, 0, highest));
  return static_cast<uint8_t>(std::min(colour & 0xFF, highest));
}

void DisplayAdapter::DrawSegment(int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                                 uint8_t attribute) {
  if (!mode_info_.graphics) return;
  x1 = ClampCoordinate(x1);
  y1 = ClampCoordinate(y1);
  x2 = ClampCoordinate(x2);
  y2 = ClampCoordinate(y2);
  const int64_t width = mode_info_.width;
  const int64_t height = mode_info_.height;
  const int64_t dx = x2 - x1;
  const int64_t dy = y2 - y1;
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  // Walk the major axis one pixel a step and place the minor coordinate at the nearest pixel
  // of the ideal line. Only the steps whose major coordinate is on the screen are visited, so
  // a line reaching far off the screen costs no more than one across it, and the clipped line
  // has exactly the pixels of the unclipped one.
  const int64_t steps = x_major ? std::llabs(dx) : std::llabs(dy);
  const int64_t major_start = x_major ? x1 : y1;
  const int64_t major_sign = (x_major ? dx : dy) < 0 ? -1 : 1;
  const int64_t minor_start = x_major ? y1 : x1;
  const int64_t minor_delta = x_major ? dy : dx;
  const int64_t major_limit = x_major ? width : height;
  // Steps i with 0 <= major_start + major_sign * i < major_limit.
  int64_t first = 0;
  int64_t last = steps;
  if (major_sign > 0) {
    first = std::max(first, -major_start);
    last = std::min(last, major_limit - 1 - major_start);
  } else {
    first = std::max(first, major_start - (major_limit - 1));
    last = std::min(last, major_start);
  }
  for (int64_t i = first; i <= last; ++i) {
    const int64_t major = major_start + major_sign * i;
    const int64_t minor =
        steps == 0 ? minor_start : minor_start + FloorDiv(2 * i * minor_delta + steps, 2 * steps);
    const int64_t x = x_major ? major : minor;
    const int64_t y = x_major ? minor : major;
    if (x >= 0 && y >= 0 && x < width && y < height) {
      SetPixel(static_cast<int>(x), static_cast<int>(y), attribute);
    }
  }
}

void DisplayAdapter::FillRectangle(int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                                   uint8_t attribute) {
  if (!mode_info_.graphics) return;
  const int64_t left = std::max<int64_t>(std::min(x1, x2), 0);
  const int64_t right = std::min<int64_t>(std::max(x1, x2), mode_info_.width - 1);
  const int64_t top = std::max<int64_t>(std::min(y1, y2), 0);
  const int64_t bottom = std::min<int64_t>(std::max(y1, y2), mode_info_.height - 1);
  for (int64_t y = top; y <= bottom; ++y) {
    for (int64_t x = left; x <= right; ++x) {
      SetPixel(static_cast<int>(x), static_cast<int>(y), attribute);
    }
  }
}

void DisplayAdapter::FloodFillFrom(int x, int y, uint8_t paint, uint8_t border) {
  const int width = mode_info_.width;
  const int height = mode_info_.height;
  if (!mode_info_.graphics || x < 0 || y < 0 || x >= width || y >= height) return;
  // A pixel joins the area once; marking it keeps a fill whose paint differs from its border
  // from revisiting the pixels it has already painted.
  std::vector<uint8_t> visited(static_cast<std::size_t>(width) * height, 0);
  auto fillable = [&](int px, int py) {
    const auto index = static_cast<std::size_t>(py) * width + px;
    return visited[index] == 0 && pixels_[index] != border;
  };
  // Seeds of runs still to fill, kept on the heap so that any area, the whole screen included,
  // needs no deep call stack.
  std::vector<std::pair<int, int>> seeds;
  seeds.emplace_back(x, y);
  while (!seeds.empty()) {
    const auto [seed_x, seed_y] = seeds.back();
    seeds.pop_back();
    if (!fillable(seed_x, seed_y)) continue;
    int left = seed_x;
    while (left > 0 && fillable(left - 1, seed_y)) --left;
    int right = seed_x;
    while (right + 1 < width && fillable(right + 1, seed_y)) ++right;
    for (int px = left; px <= right; ++px) {
      visited[static_cast<std::size_t>(seed_y) * width + px] = 1;
      SetPixel(px, seed_y, paint);
    }
    for (const int next_y : {seed_y - 1, seed_y + 1}) {
      if (next_y < 0 || next_y >= height) continue;
      bool in_run = false;
      for (int px = left; px <= right; ++px) {
        const bool open = fillable(px, next_y);
        if (open && !in_run) seeds.emplace_back(px, next_y);
        in_run = open;
      }
    }
  }
}

void DisplayAdapter::SetGraphicsCursor(int64_t x, int64_t y) {
  cursor_x_fixed = x * 256;
  cursor_y_fixed = y * 256;
}

void DisplayAdapter::HomeGraphicsCursor() {
  SetGraphicsCursor(mode_info_.width / 2, mode_info_.height / 2);
}

void DisplayAdapter::LoadRomFont(int glyph_height) {
  font_.fill(0);
  for (int code = 0; code < 256; ++code) {
    for (int row = 0; row < glyph_height; ++row) {
      font_[static_cast<std::size_t>(code * 32 + row)] =
          kRomFont8x16[static_cast<std::size_t>(code * 16 + row)];
    }
  }
  glyph_height_ = glyph_height;
  if (!mode_info_.graphics && mode_info_.width != 0) mode_info_.height = kTextRows * glyph_height;
  changed_ = true;
}

void DisplayAdapter::ScrollGraphicsText(int cell_height) {
  const std::size_t row_bytes = static_cast<std::size_t>(mode_info_.width) * cell_height;
  std::copy(pixels_.begin() + static_cast<std::ptrdiff_t>(row_bytes), pixels_.end(),
            pixels_.begin());
  std::fill(pixels_.end() - static_cast<std::ptrdiff_t>(row_bytes), pixels_.end(), uint8_t{0});
  changed_ = true;
}

void DisplayAdapter::DrawGraphicsGlyph(int column, int row, uint8_t code, int cell_height) {
  const uint8_t ink = LimitColour(-1);
  for (int glyph_row = 0; glyph_row < cell_height; ++glyph_row) {
    const uint8_t bits = RomGlyphRow(code, glyph_row, cell_height);
    for (int bit = 0; bit < 8; ++bit) {
      const bool set = (bits & (0x80 >> bit)) != 0;
      SetPixel(column * 8 + bit, row * cell_height + glyph_row, set ? ink : uint8_t{0});
    }
  }
}

void DisplayAdapter::WriteLine(const std::string& s) {
  const bool graphics = mode_info_.graphics;
  const int cell_height = CellHeight(mode_info_.mode);
  const int columns = graphics ? mode_info_.width / 8 : kTextColumns;
  const int rows = graphics ? mode_info_.height / cell_height : kTextRows;
  TextCursor& cursor = cursors_[0];
  cursor.column = std::min(cursor.column, columns);
  cursor.row = std::min(cursor.row, rows - 1);
  auto next_line = [&] {
    cursor.column = 0;
    if (cursor.row + 1 < rows) {
      ++cursor.row;
      return;
    }
    if (graphics) {
      ScrollGraphicsText(cell_height);
    } else {
      std::copy(characters_.begin() + kTextColumns, characters_.begin() + kPageCells,
                characters_.begin());
      std::copy(attributes_.begin() + kTextColumns, attributes_.begin() + kPageCells,
                attributes_.begin());
      std::fill(characters_.begin() + kPageCells - kTextColumns, characters_.begin() + kPageCells,
                kBlank);
      std::fill(attributes_.begin() + kPageCells - kTextColumns, attributes_.begin() + kPageCells,
                text_attribute);
      changed_ = true;
    }
  };
  for (const char c : s) {
    // A full line wraps only when another character follows, so a line of exactly the screen's
    // width is not followed by an empty one.
    if (cursor.column >= columns) next_line();
    const auto code = static_cast<uint8_t>(c);
    if (graphics) {
      DrawGraphicsGlyph(cursor.column, cursor.row, code, cell_height);
    } else {
      SetCell(cursor.column, cursor.row, code, text_attribute);
    }
    ++cursor.column;
  }
  next_line();
  changed_ = true;
}

void DisplayAdapter::RenderFrame(Frame& out,
                                 const std::optional<CellOverride>& text_pointer) const {
  out.width = mode_info_.width;
  out.height = mode_info_.height;
  out.palette_size = mode_info_.colours;
  out.palette = {};
  for (int i = 0; i < mode_info_.colours; ++i) {
    out.palette[static_cast<std::size_t>(i)] = DisplayedColour(i);
  }
  out.pixel_aspect = (out.width * 3.0) / (out.height * 4.0);
  if (mode_info_.graphics) {
    out.pixels = pixels_;
    return;
  }
  out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0);
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      uint8_t character = CellCharacter(column, row);
      uint8_t attribute = CellAttribute(column, row);
      if (text_pointer && text_pointer->column == column && text_pointer->row == row) {
        character = text_pointer->character;
        attribute = text_pointer->attribute;
      }
      const uint8_t ink = attribute & 0x0F;
      const uint8_t paper = attribute >> 4;
      const uint8_t* glyph = Glyph(character);
      for (int glyph_row = 0; glyph_row < glyph_height_; ++glyph_row) {
        const auto y = static_cast<std::size_t>(row * glyph_height_ + glyph_row);
        uint8_t* line = &out.pixels[y * static_cast<std::size_t>(out.width) + column * 8u];
        for (int bit = 0; bit < 8; ++bit) {
          line[bit] = (glyph[glyph_row] & (0x80 >> bit)) != 0 ? ink : paper;
        }
      }
    }
  }
}

void DisplayAdapter::DrawTextCursor(Frame& frame) const {
  const TextCursor& cursor = cursors_[0];
  if (mode_info_.graphics || cursor_hidden_ || cursor.column >= kTextColumns ||
      cursor.row >= kTextRows || frame.width != mode_info_.width ||
      frame.height != mode_info_.height) {
    return;
  }
  // Cursor lines given for an 8-line cell are stretched to the font's height, so that the
  // usual "bottom lines of the cell" shapes keep their look with 14- and 16-row fonts.
  int first = cursor_start_;
  int last = cursor_end_;
  if (last < 8 && glyph_height_ > 8) {
    first = first * glyph_height_ / 8;
    last = (last + 1) * glyph_height_ / 8 - 1;
  }
  last = std::min(last, glyph_height_ - 1);
  const uint8_t ink = CellAttribute(cursor.column, cursor.row) & 0x0F;
  for (int line = first; line <= last; ++line) {
    const auto y = static_cast<std::size_t>(cursor.row * glyph_height_ + line);
    for (int bit = 0; bit < 8; ++bit) {
      frame.pixels[y * static_cast<std::size_t>(frame.width) + cursor.column * 8u + bit] = ink;
    }
  }
}

std::vector<Rgb6> DisplayAdapter::DisplayedPalette() const {
  std::vector<Rgb6> colours;
  colours.reserve(static_cast<std::size_t>(mode_info_.colours));
  for (int i = 0; i < mode_info_.colours; ++i) colours.push_back(DisplayedColour(i));
  return colours;
}

std::vector<std::string> DisplayAdapter::TextScreenUtf8() const {
  std::vector<std::string> lines;
  lines.reserve(kTextRows);
  for (int row = 0; row < kTextRows; ++row) {
    std::string line;
    for (int column = 0; column < kTextColumns; ++column) {
      const uint8_t code = CellCharacter(column, row);
      // A cell holding code 0 shows an empty glyph; it reads as a blank. Codes 1..31 are shown
      // by their graphic forms, not as control characters.
      AppendUtf8(line, UnicodeOfCp866(code == 0 ? kBlank : code));
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

bool DisplayAdapter::TakeChanged() {
  const bool changed = changed_;
  changed_ = false;
  return changed;
}

}  // namespace platform
