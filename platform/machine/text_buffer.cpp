// The adapter's text buffer: cells and the hardware cursor, the loaded fonts, text lines
// written at the cursor in every mode, the text-mode picture and the text screen as UTF-8.
#include <algorithm>

#include "platform/machine/adapter.h"
#include "platform/machine/rom_font.h"
#include "platform/runtime/cp866.h"

namespace platform {

namespace {

// The character cell height of the text grid in each graphics mode.
int CellHeight(ScreenMode mode) {
  switch (mode) {
    case ScreenMode::kEga:
      return 14;
    case ScreenMode::kVga:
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

}  // namespace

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
    MarkChangedCell(column, row);
  }
}

void DisplayAdapter::SetCursor(int column, int row) {
  // The BIOS keeps the cursor in two bytes; a column of 80 (just past the last character) is
  // a legal place for it, it is simply not shown.
  column &= 0xFF;
  row &= 0xFF;
  if (cursors_[0].column != column || cursors_[0].row != row) {
    // The cursor is drawn by the hosts over the cell it stands in: both cells are shown anew.
    MarkChangedCell(cursors_[0].column, cursors_[0].row);
    cursors_[0] = TextCursor{column, row};
    MarkChangedCell(column, row);
  }
}

std::optional<std::pair<int, int>> DisplayAdapter::CursorShape() const {
  if (cursor_hidden_) return std::nullopt;
  return std::make_pair(cursor_start_, cursor_end_);
}

void DisplayAdapter::MarkChangedCell(int column, int row) {
  if (mode_info_.graphics || column < 0 || row < 0 || column >= kTextColumns || row >= kTextRows) {
    return;
  }
  MarkChangedRect(PixelRect{column * 8, row * glyph_height_, 8, glyph_height_});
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
  MarkAllChanged();
}

void DisplayAdapter::ScrollGraphicsText(int cell_height) {
  const std::size_t row_bytes = static_cast<std::size_t>(mode_info_.width) * cell_height;
  std::copy(pixels_.begin() + static_cast<std::ptrdiff_t>(row_bytes), pixels_.end(),
            pixels_.begin());
  std::fill(pixels_.end() - static_cast<std::ptrdiff_t>(row_bytes), pixels_.end(), uint8_t{0});
  MarkAllChanged();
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
  MarkChangedCell(cursor.column, cursor.row);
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
                text_attribute_);
      MarkAllChanged();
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
      SetCell(cursor.column, cursor.row, code, text_attribute_);
    }
    ++cursor.column;
  }
  next_line();
  MarkChangedCell(cursor.column, cursor.row);
}

void DisplayAdapter::RenderCellInto(Frame& frame, int column, int row, uint8_t character,
                                    uint8_t attribute) const {
  const uint8_t ink = attribute & 0x0F;
  const uint8_t paper = attribute >> 4;
  const uint8_t* glyph = Glyph(character);
  for (int glyph_row = 0; glyph_row < glyph_height_; ++glyph_row) {
    const auto y = static_cast<std::size_t>(row * glyph_height_ + glyph_row);
    uint8_t* line = &frame.pixels[y * static_cast<std::size_t>(frame.width) + column * 8u];
    for (int bit = 0; bit < 8; ++bit) {
      line[bit] = (glyph[glyph_row] & (0x80 >> bit)) != 0 ? ink : paper;
    }
  }
}

void DisplayAdapter::RenderTextCells(Frame& frame, const PixelRect& rect) const {
  if (rect.empty()) return;
  const int first_column = std::max(rect.x / 8, 0);
  const int last_column = std::min((rect.x + rect.width - 1) / 8, kTextColumns - 1);
  const int first_row = std::max(rect.y / glyph_height_, 0);
  const int last_row = std::min((rect.y + rect.height - 1) / glyph_height_, kTextRows - 1);
  for (int row = first_row; row <= last_row; ++row) {
    for (int column = first_column; column <= last_column; ++column) {
      RenderCellInto(frame, column, row, CellCharacter(column, row), CellAttribute(column, row));
    }
  }
}

void DisplayAdapter::RenderCell(Frame& frame, const CellOverride& cell) const {
  if (mode_info_.graphics || frame.width != mode_info_.width || frame.height != mode_info_.height ||
      cell.column < 0 || cell.row < 0 || cell.column >= kTextColumns || cell.row >= kTextRows) {
    return;
  }
  RenderCellInto(frame, cell.column, cell.row, cell.character, cell.attribute);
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

PixelRect DisplayAdapter::TextCursorArea() const {
  const TextCursor& cursor = cursors_[0];
  if (mode_info_.graphics || cursor_hidden_ || cursor.column >= kTextColumns ||
      cursor.row >= kTextRows) {
    return PixelRect{};
  }
  return PixelRect{cursor.column * 8, cursor.row * glyph_height_, 8, glyph_height_};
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

}  // namespace platform
