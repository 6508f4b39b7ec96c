// The emulated display adapter: the mode, the palette-indexed frame buffer of the graphics
// modes, the 80x25 character-and-attribute buffer of the text mode with its loaded font, the
// palette, the graphics cursor, and the video BIOS (INT 10h) that the libraries call.
//
// Its parts live in separate files: modes, palette and the picture handed to the hosts
// (adapter.cpp), the rasteriser of the graphics modes (rasteriser.cpp), the text buffer with its
// cursor and fonts (text_buffer.cpp) and the BIOS services (video_bios.cpp). The adapter keeps
// the rectangle of the picture that changed since a host was last given it, so that a host
// converts and shows only that.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/frame.h"
#include "platform/machine/interrupts.h"

namespace platform {

// The screen modes, by the numbers the program passes to SetScreenMode.
enum class ScreenMode {
  kText = 0,       // 80x25 colour text (BIOS mode 3)
  kEgaLowRes = 7,  // 320x200, 16 EGA colours (BIOS mode 0Dh), set only in passing
  kEga = 9,        // 640x350, 16 EGA colours (BIOS mode 10h)
  kVga = 12,       // 640x480, 16 colour values (BIOS mode 12h)
  kVga256 = 13,    // 320x200, 256 colour values (BIOS mode 13h)
};
// The mode a program's number names, if any.
std::optional<ScreenMode> ScreenModeOf(int number);
// Modes whose palette entries are colour values rather than EGA colours.
constexpr bool UsesColourValues(ScreenMode mode) {
  return mode == ScreenMode::kVga || mode == ScreenMode::kVga256;
}

struct ModeInfo {
  ScreenMode mode;
  int video_mode;  // the BIOS number: 3, 0x0D, 0x10, 0x12, 0x13
  int width;       // pixels (text mode: 640)
  int height;      // pixels (text mode: 25 rows times the font height)
  int colours;     // 16 or 256
  bool graphics;
};

// The drawing-command interpreter's settings, kept from one command string to the next until the
// next mode set: the turn angle in degrees (0..360), the scale in quarter pixels a unit (4 until
// the first scale command) and the line colour (-1: the current foreground colour).
struct DrawTurtle {
  int angle_degrees = 0;
  int scale_quarters = 4;
  int colour = -1;
};

// One text cell shown with another character and attribute (the mouse driver's text pointer).
struct CellOverride {
  int column = 0;  // 0..79
  int row = 0;     // 0..24
  uint8_t character = 0;
  uint8_t attribute = 0;
};

class DisplayAdapter {
 public:
  DisplayAdapter();

  // Back to the power-on state: text mode, default palette, cleared screen, ROM 8x16 font.
  void Reset();

  const ModeInfo& mode() const { return mode_info_; }
  // The name the program gave the screen on show ("" when none: the mode tells it).
  const std::string& screen_name() const { return screen_name_; }
  void SetScreenName(const std::string& name) { screen_name_ = name; }
  bool graphics() const { return mode_info_.graphics; }

  // --- state used by the primitives of display.h (implemented in display.cpp/adapter.cpp)
  void SetMode(ScreenMode mode);  // a real switch (clears, resets the palette, homes the cursor)
  uint8_t Pixel(int x, int y) const {
    if (!OnScreen(x, y)) return 0;
    return pixels_[static_cast<std::size_t>(y) * mode_info_.width + x];
  }
  void SetPixel(int x, int y, uint8_t attribute) {
    if (!OnScreen(x, y)) return;
    uint8_t& pixel = pixels_[static_cast<std::size_t>(y) * mode_info_.width + x];
    if (pixel == attribute) return;
    pixel = attribute;
    MarkChangedPixel(x, y);
  }
  // One row of a graphics screen, for readers that take many pixels at once (saved blocks).
  const uint8_t* PixelRow(int y) const {
    return &pixels_[static_cast<std::size_t>(y) * mode_info_.width];
  }
  // Writes `count` attributes from (x, y) to the right, clipped to the screen.
  void SetPixelRun(int x, int y, const uint8_t* attributes, int count);

  // Displayed colour of an attribute (EGA colours and colour values resolved), 6-bit components.
  Rgb6 DisplayedColour(int attribute) const;
  // Raw palette entry as the program set it: an EGA colour (modes 0, 7, 9) or a colour value.
  int32_t PaletteEntry(int attribute) const;
  void SetPaletteEntryRaw(int attribute, int32_t value);

  // Text mode character buffer (80 columns x 25 rows), and the hardware cursor.
  uint8_t CellCharacter(int column, int row) const;
  uint8_t CellAttribute(int column, int row) const;
  void SetCell(int column, int row, uint8_t character, uint8_t attribute);
  int cursor_column() const { return cursors_[0].column; }
  int cursor_row() const { return cursors_[0].row; }
  void SetCursor(int column, int row);
  // Scan lines the hardware cursor covers, or nothing when it is hidden.
  std::optional<std::pair<int, int>> CursorShape() const;
  // The attribute PrintLine writes with in the text mode.
  void SetTextAttribute(uint8_t attribute) { text_attribute_ = attribute; }

  // The loaded text font (font block 0): 256 glyphs of glyph_height() bytes each.
  int glyph_height() const { return glyph_height_; }
  const uint8_t* Glyph(int code) const { return &font_[static_cast<std::size_t>(code) * 32]; }

  // --- helpers shared by the primitives of display.h and the drawing-command interpreter
  // The pixel attribute a drawing colour selects: -1 the current foreground colour, otherwise
  // the low byte limited to the mode's highest attribute.
  uint8_t LimitColour(int colour) const {
    const int highest = mode_info_.colours - 1;
    if (colour == -1) return static_cast<uint8_t>(std::clamp(foreground_, 0, highest));
    return static_cast<uint8_t>(std::min(colour & 0xFF, highest));
  }
  // A straight line between two pixels, clipped to the screen; endpoints may lie anywhere.
  void DrawSegment(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t attribute);
  // A filled rectangle between two corners in any order, clipped to the screen.
  void FillRectangle(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t attribute);
  // Paints the 4-connected area of pixels not of colour `border` around (x, y) and returns how
  // many pixels it painted.
  std::size_t FloodFillFrom(int x, int y, uint8_t paint, uint8_t border);
  // The graphics cursor in 1/256 pixel fixed point; the centre of the screen after a mode set.
  struct FixedPoint {
    int64_t x = 0;
    int64_t y = 0;
  };
  FixedPoint graphics_cursor_fixed() const { return graphics_cursor_; }
  void SetGraphicsCursorFixed(int64_t x_fixed, int64_t y_fixed) {
    graphics_cursor_ = FixedPoint{x_fixed, y_fixed};
  }
  // The graphics cursor to a whole pixel.
  void SetGraphicsCursor(int64_t x, int64_t y) { SetGraphicsCursorFixed(x * 256, y * 256); }
  void HomeGraphicsCursor();
  // The drawing-command interpreter's settings, kept from one command string to the next.
  const DrawTurtle& turtle() const { return turtle_; }
  void SetTurtle(const DrawTurtle& turtle) { turtle_ = turtle; }
  // Writes one line at the text cursor (text mode: the character buffer; graphics modes: the ROM
  // font in the mode's character cells) and moves to the start of the next line.
  void WriteLine(const std::string& s);
  // Blanks the text screen or the graphics screen and homes the text cursor; the palette stays.
  void ClearDisplay();
  // The mode's default palette (and border) as after a mode set.
  void ResetPaletteToDefault();
  // The hardware text cursor drawn into a rendered text-mode frame (hosts call this in the
  // visible half of the blink; the cursor is never part of RenderFrame's picture).
  void DrawTextCursor(Frame& frame) const;
  // The pixels of the text cell the hardware cursor stands in (empty when it stands in none,
  // is hidden, or the screen is a graphics one): what a host redraws when the cursor blinks.
  PixelRect TextCursorArea() const;

  // --- the blinking bar of the program's input wait
  // The program's graphics cursor is a bar that blinks by being drawn into the picture and
  // taken out again. The wait says where it is about to draw it and in which attribute, so that
  // the pixels it covers are kept: a host that copies a colour or saves the screen then takes
  // the picture as it is without the bar.
  void NoteBlinkingBar(const PixelRect& area, uint8_t attribute);
  void ForgetBlinkingBar() { bar_.area = PixelRect{}; }
  // The attribute of pixel (x, y) with the blinking bar taken away.
  uint8_t PixelWithoutBar(int x, int y) const;
  // A frame made by RenderFrame with the blinking bar taken away.
  void RemoveBlinkingBar(Frame& frame) const;

  // --- what the hosts read
  // The picture as the user sees it: the graphics frame buffer, or the text buffer drawn with
  // the loaded font; plus the palette the attributes show.
  void RenderFrame(Frame& out, const std::optional<CellOverride>& text_pointer = {}) const;
  // Brings `frame` (which holds the picture as this adapter last made it, or anything else the
  // first time) up to date, redrawing only what changed since the last call, and returns the
  // rectangle that changed (the whole frame after a mode set, a palette load or a new font;
  // empty when nothing did).
  PixelRect UpdateFrame(Frame& frame);
  // Redraws one text cell of a text-mode frame with another character and attribute (the mouse
  // driver's text pointer).
  void RenderCell(Frame& frame, const CellOverride& cell) const;
  // 16 or 256 displayed colours.
  std::vector<Rgb6> DisplayedPalette() const;
  // Text mode: the 25 rows of 80 characters as UTF-8 lines.
  std::vector<std::string> TextScreenUtf8() const;

  // --- the video BIOS (INT 10h)
  void VideoInterrupt(Registers& regs);

 private:
  ModeInfo mode_info_{};
  std::string screen_name_;
  std::vector<uint8_t> pixels_;
  std::array<int32_t, 256> palette_{};
  int32_t border_ = 0;
  // The text buffer holds eight display pages of 80x25 cells; page 0 is the one shown.
  static constexpr int kTextColumns = 80;
  static constexpr int kTextRows = 25;
  static constexpr int kTextPages = 8;
  static constexpr int kPageCells = kTextColumns * kTextRows;
  // A blank cell as the BIOS leaves it after a mode set: a space, light grey on black.
  static constexpr uint8_t kBlank = 0x20;
  static constexpr uint8_t kBlankAttribute = 0x07;
  struct TextCursor {
    int column = 0;
    int row = 0;
  };
  // The BIOS text services, one per function of INT 10h.
  void BiosSetCursorShape(const Registers& regs);
  void BiosSetCursorPosition(const Registers& regs);
  void BiosReadCursor(Registers& regs) const;
  void BiosWriteCharacter(const Registers& regs);
  void BiosFontService(const Registers& regs);
  void LoadRomFont(int glyph_height);
  void ScrollGraphicsText(int cell_height);
  void DrawGraphicsGlyph(int column, int row, uint8_t code, int cell_height);

  std::array<uint8_t, kTextPages * kPageCells> characters_{};
  std::array<uint8_t, kTextPages * kPageCells> attributes_{};
  std::array<TextCursor, kTextPages> cursors_{};
  int cursor_start_ = 6;
  int cursor_end_ = 7;
  bool cursor_hidden_ = false;
  std::array<uint8_t, 256 * 32> font_{};
  int glyph_height_ = 16;

  bool OnScreen(int x, int y) const {
    return mode_info_.graphics && x >= 0 && y >= 0 && x < mode_info_.width && y < mode_info_.height;
  }
  // What changed since the last UpdateFrame: a rectangle of pixels (right and
  // bottom exclusive; empty while left >= right), or everything.
  void MarkChangedPixel(int x, int y) {
    changed_left_ = std::min(changed_left_, x);
    changed_top_ = std::min(changed_top_, y);
    changed_right_ = std::max(changed_right_, x + 1);
    changed_bottom_ = std::max(changed_bottom_, y + 1);
  }
  void MarkChangedRect(const PixelRect& rect);
  void MarkChangedCell(int column, int row);
  void MarkAllChanged() { all_changed_ = true; }
  void ForgetChanges();
  PixelRect ChangedRect() const;
  void RenderTextCells(Frame& frame, const PixelRect& rect) const;
  void RenderCellInto(Frame& frame, int column, int row, uint8_t character,
                      uint8_t attribute) const;
  int changed_left_ = 0;
  int changed_top_ = 0;
  int changed_right_ = 0;
  int changed_bottom_ = 0;
  bool all_changed_ = true;

  // The flood fill's work lists, kept from one fill to the next so that a fill allocates nothing
  // once they have grown: the runs painted, and the runs whose neighbouring row is still to be
  // searched.
  struct FillRun {
    int y;
    int left;
    int right;
  };
  struct FillPending {
    int y;
    int left;
    int right;
    int dy;  // the row to search: y + dy
  };
  std::vector<FillRun> fill_runs_;
  std::vector<FillPending> fill_pending_;

  // Where the blinking bar stands (empty when it is not drawn), its attribute, and the pixels
  // it covers, row by row.
  struct BlinkingBar {
    PixelRect area;
    uint8_t attribute = 0;
    std::vector<uint8_t> under;
  };
  BlinkingBar bar_;
  // The kept pixel under the bar at (x, y), if the bar still shows there: whatever was drawn
  // over the bar since (a help screen in the middle of the wait) is the picture's own.
  std::optional<uint8_t> UnderBar(int x, int y, uint8_t shown) const;

  FixedPoint graphics_cursor_;
  int foreground_ = 15;
  uint8_t text_attribute_ = 7;  // current attribute for PrintLine in text mode
  DrawTurtle turtle_;
};

}  // namespace platform
