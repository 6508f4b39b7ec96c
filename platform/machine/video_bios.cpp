// The adapter's video BIOS (INT 10h): mode set and query, the text cursor, writing characters
// and loading character-generator fonts. The cursor, character and font services act only in
// the text mode; in a graphics mode they leave everything as it was.
#include <algorithm>
#include <cstring>

#include "platform/machine/adapter.h"
#include "platform/runtime/memory.h"

namespace platform {

namespace {

// The screen mode of a BIOS video mode, or nothing for a mode this adapter lacks.
std::optional<ScreenMode> ModeOfVideoMode(int video_mode) {
  switch (video_mode) {
    case 0x03:
      return ScreenMode::kText;
    case 0x0D:
      return ScreenMode::kEgaLowRes;
    case 0x10:
      return ScreenMode::kEga;
    case 0x12:
      return ScreenMode::kVga;
    case 0x13:
      return ScreenMode::kVga256;
    default:
      return std::nullopt;
  }
}

// The video BIOS functions (AH).
enum VideoFunction : uint8_t {
  kSetMode = 0x00,
  kSetCursorShape = 0x01,
  kSetCursorPosition = 0x02,
  kReadCursor = 0x03,
  kWriteCharacter = 0x09,
  kGetMode = 0x0F,
  kCharacterGenerator = 0x11,
};

// The character generator's subfunctions (AL); each load also has a form 10h higher that
// recomputes the text rows, which here are always 25.
enum FontSubfunction : uint8_t {
  kLoadUserFont = 0x00,
  kLoadRomFont8x14 = 0x01,
  kSelectFontBlock = 0x03,
  kLoadRomFont8x16 = 0x04,
  kLoadUserFontRecalculating = 0x10,
  kLoadRomFont8x14Recalculating = 0x11,
  kLoadRomFont8x16Recalculating = 0x14,
};

// The tallest glyph a character generator slot holds.
constexpr int kMaxGlyphHeight = 32;

}  // namespace

void DisplayAdapter::VideoInterrupt(Registers& regs) {
  const uint8_t function = High(regs.ax);
  switch (function) {
    case kSetMode: {
      // Bit 7 of AL asks to keep the video memory; this adapter always clears it.
      if (const std::optional<ScreenMode> mode = ModeOfVideoMode(Low(regs.ax) & 0x7F)) {
        SetMode(*mode);
      }
      break;
    }
    case kSetCursorShape:
      if (!graphics()) BiosSetCursorShape(regs);
      break;
    case kSetCursorPosition:
      if (!graphics()) BiosSetCursorPosition(regs);
      break;
    case kReadCursor:
      BiosReadCursor(regs);
      break;
    case kWriteCharacter:
      if (!graphics()) BiosWriteCharacter(regs);
      break;
    case kGetMode:
      regs.ax = Word(static_cast<unsigned>(mode_info_.width / 8),
                     static_cast<unsigned>(mode_info_.video_mode));
      regs.bx = Word(0, Low(regs.bx));  // the active display page is always 0
      break;
    case kCharacterGenerator:
      if (!graphics()) BiosFontService(regs);
      break;
    default:
      break;
  }
}

void DisplayAdapter::BiosSetCursorShape(const Registers& regs) {
  const uint8_t first = High(regs.cx);
  const uint8_t last = Low(regs.cx);
  cursor_start_ = first & 0x1F;
  cursor_end_ = last & 0x1F;
  cursor_hidden_ = (first & 0x20) != 0;
  MarkChangedCell(cursors_[0].column, cursors_[0].row);
}

void DisplayAdapter::BiosSetCursorPosition(const Registers& regs) {
  const int page = High(regs.bx);
  if (page >= kTextPages) return;
  if (page == 0) {
    SetCursor(Low(regs.dx), High(regs.dx));
  } else {
    cursors_[static_cast<std::size_t>(page)] = TextCursor{Low(regs.dx), High(regs.dx)};
  }
}

void DisplayAdapter::BiosReadCursor(Registers& regs) const {
  const int page = High(regs.bx);
  const TextCursor cursor =
      page < kTextPages ? cursors_[static_cast<std::size_t>(page)] : TextCursor{};
  regs.dx = Word(static_cast<unsigned>(cursor.row), static_cast<unsigned>(cursor.column));
  regs.cx = Word(static_cast<unsigned>(cursor_start_ | (cursor_hidden_ ? 0x20 : 0)),
                 static_cast<unsigned>(cursor_end_));
}

void DisplayAdapter::BiosWriteCharacter(const Registers& regs) {
  const int page = High(regs.bx);
  if (page >= kTextPages) return;
  const TextCursor& cursor = cursors_[static_cast<std::size_t>(page)];
  // A cursor parked past the last column stands in no cell: nothing is written there.
  if (cursor.column >= kTextColumns || cursor.row >= kTextRows) return;
  const uint8_t character = Low(regs.ax);
  const uint8_t attribute = Low(regs.bx);
  const int count = static_cast<uint16_t>(regs.cx);
  // Repeated characters run on along the row and into the following rows, up to the page's
  // end; the cursor stays where it is.
  const int start = cursor.row * kTextColumns + cursor.column;
  const int end = std::min(start + count, kPageCells);
  const auto base = static_cast<std::size_t>(page) * kPageCells;
  for (int cell = start; cell < end; ++cell) {
    characters_[base + static_cast<std::size_t>(cell)] = character;
    attributes_[base + static_cast<std::size_t>(cell)] = attribute;
  }
  if (page == 0 && end > start) {
    // The cells written, as the rows they span.
    const int first_row = start / kTextColumns;
    const int last_row = (end - 1) / kTextColumns;
    const int left = first_row == last_row ? start % kTextColumns : 0;
    const int right = first_row == last_row ? (end - 1) % kTextColumns : kTextColumns - 1;
    MarkChangedRect(PixelRect{left * 8, first_row * glyph_height_, (right - left + 1) * 8,
                              (last_row - first_row + 1) * glyph_height_});
  }
}

void DisplayAdapter::BiosFontService(const Registers& regs) {
  const uint8_t subfunction = Low(regs.ax);
  // This adapter has one font block; loads into the others have nowhere to go.
  const int block = Low(regs.bx);
  switch (subfunction) {
    case kLoadUserFont:
    case kLoadUserFontRecalculating: {
      const int height = High(regs.bx);
      const int count = static_cast<uint16_t>(regs.cx);
      const int first = static_cast<uint16_t>(regs.dx);
      if (block != 0 || height < 1 || height > kMaxGlyphHeight || count < 1 || first > 255) {
        return;
      }
      const int loaded = std::min(count, 256 - first);
      const uint8_t* bytes =
          ResolveFar(static_cast<uint16_t>(regs.es), static_cast<uint16_t>(regs.bp),
                     static_cast<std::size_t>(loaded) * height);
      if (bytes == nullptr) return;
      for (int i = 0; i < loaded; ++i) {
        uint8_t* glyph = &font_[static_cast<std::size_t>(first + i) * kMaxGlyphHeight];
        std::fill_n(glyph, kMaxGlyphHeight, uint8_t{0});
        std::memcpy(glyph, bytes + static_cast<std::size_t>(i) * height,
                    static_cast<std::size_t>(height));
      }
      glyph_height_ = height;
      mode_info_.height = kTextRows * glyph_height_;
      MarkAllChanged();
      break;
    }
    case kLoadRomFont8x14:
    case kLoadRomFont8x14Recalculating:
      if (block == 0) LoadRomFont(14);
      break;
    case kLoadRomFont8x16:
    case kLoadRomFont8x16Recalculating:
      if (block == 0) LoadRomFont(16);
      break;
    case kSelectFontBlock:
      // Both halves of the attribute set already draw from block 0, the only block there is.
      MarkAllChanged();
      break;
    default:
      break;
  }
}

}  // namespace platform
