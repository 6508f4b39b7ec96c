// The display adapter's modes and palette, and the picture it hands to the hosts: the whole
// picture for screenshots, or only what changed since a host was last given it. The rasteriser
// lives in rasteriser.cpp, the text buffer in text_buffer.cpp, the video BIOS in video_bios.cpp.
#include "platform/machine/adapter.h"

#include <algorithm>
#include <limits>

#include "platform/runtime/errors.h"

namespace platform {

namespace {

// Mode 0 is the only text mode; its height follows the loaded font (25 rows of glyph height).
constexpr ModeInfo kModes[] = {
    {ScreenMode::kText, 0x03, 640, 400, 16, false},
    {ScreenMode::kEgaLowRes, 0x0D, 320, 200, 16, true},
    {ScreenMode::kEga, 0x10, 640, 350, 16, true},
    {ScreenMode::kVga, 0x12, 640, 480, 16, true},
    {ScreenMode::kVga256, 0x13, 320, 200, 256, true},
};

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

const ModeInfo& FindMode(ScreenMode mode) {
  for (const ModeInfo& info : kModes) {
    if (info.mode == mode) return info;
  }
  return kModes[0];
}

}  // namespace

std::optional<ScreenMode> ScreenModeOf(int number) {
  for (const ModeInfo& info : kModes) {
    if (static_cast<int>(info.mode) == number) return info.mode;
  }
  return std::nullopt;
}

DisplayAdapter::DisplayAdapter() {
  Reset();
}

void DisplayAdapter::Reset() {
  foreground_ = 15;
  text_attribute_ = kBlankAttribute;
  SetMode(ScreenMode::kText);
}

void DisplayAdapter::SetMode(ScreenMode mode) {
  mode_info_ = FindMode(mode);
  screen_name_.clear();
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
  turtle_ = DrawTurtle{};
  ForgetBlinkingBar();
  HomeGraphicsCursor();
  ResetPaletteToDefault();
  MarkAllChanged();
}

void DisplayAdapter::NoteBlinkingBar(const PixelRect& area, uint8_t attribute) {
  bar_.area = Intersection(area, PixelRect{0, 0, mode_info_.width, mode_info_.height});
  if (!mode_info_.graphics) bar_.area = PixelRect{};
  bar_.attribute = attribute;
  bar_.under.clear();
  for (int y = bar_.area.y; y < bar_.area.y + bar_.area.height; ++y) {
    for (int x = bar_.area.x; x < bar_.area.x + bar_.area.width; ++x) {
      bar_.under.push_back(Pixel(x, y));
    }
  }
}

std::optional<uint8_t> DisplayAdapter::UnderBar(int x, int y, uint8_t shown) const {
  const PixelRect& area = bar_.area;
  if (shown != bar_.attribute || x < area.x || y < area.y || x >= area.x + area.width ||
      y >= area.y + area.height) {
    return std::nullopt;
  }
  return bar_.under[static_cast<std::size_t>(y - area.y) * area.width + (x - area.x)];
}

uint8_t DisplayAdapter::PixelWithoutBar(int x, int y) const {
  const uint8_t shown = Pixel(x, y);
  return UnderBar(x, y, shown).value_or(shown);
}

void DisplayAdapter::RemoveBlinkingBar(Frame& frame) const {
  const PixelRect& area = bar_.area;
  if (frame.width != mode_info_.width || frame.height != mode_info_.height) return;
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) {
      uint8_t& pixel = frame.pixels[static_cast<std::size_t>(y) * frame.width + x];
      pixel = UnderBar(x, y, pixel).value_or(pixel);
    }
  }
}

void DisplayAdapter::ResetPaletteToDefault() {
  palette_.fill(0);
  border_ = 0;
  if (mode_info_.mode == ScreenMode::kVga256) {
    palette_ = Standard256Table();
  } else if (mode_info_.mode == ScreenMode::kVga) {
    std::copy(std::begin(kStandardColours), std::end(kStandardColours), palette_.begin());
  } else {
    std::copy(std::begin(kEgaDefaultPalette), std::end(kEgaDefaultPalette), palette_.begin());
  }
  MarkAllChanged();
}

void DisplayAdapter::ClearDisplay() {
  if (mode_info_.graphics) {
    std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
  } else {
    std::fill(characters_.begin(), characters_.begin() + kPageCells, kBlank);
    std::fill(attributes_.begin(), attributes_.begin() + kPageCells, kBlankAttribute);
  }
  cursors_[0] = TextCursor{};
  ForgetBlinkingBar();
  HomeGraphicsCursor();
  MarkAllChanged();
}

Rgb6 DisplayAdapter::DisplayedColour(int attribute) const {
  const int32_t entry = palette_[static_cast<std::size_t>(attribute & 0xFF)];
  if (UsesColourValues(mode_info_.mode)) return ColourValueToRgb6(entry);
  return EgaColourToRgb6(entry);
}

int32_t DisplayAdapter::PaletteEntry(int attribute) const {
  return palette_[static_cast<std::size_t>(attribute & 0xFF)];
}

void DisplayAdapter::SetPaletteEntryRaw(int attribute, int32_t value) {
  int32_t& entry = palette_[static_cast<std::size_t>(attribute & 0xFF)];
  if (entry != value) {
    entry = value;
    // Every pixel of that attribute changes colour; finding them would cost more than
    // converting the whole picture again.
    MarkAllChanged();
  }
}

std::vector<Rgb6> DisplayAdapter::DisplayedPalette() const {
  std::vector<Rgb6> colours;
  colours.reserve(static_cast<std::size_t>(mode_info_.colours));
  for (int i = 0; i < mode_info_.colours; ++i) colours.push_back(DisplayedColour(i));
  return colours;
}

void DisplayAdapter::MarkChangedRect(const PixelRect& rect) {
  if (rect.empty()) return;
  changed_left_ = std::min(changed_left_, rect.x);
  changed_top_ = std::min(changed_top_, rect.y);
  changed_right_ = std::max(changed_right_, rect.x + rect.width);
  changed_bottom_ = std::max(changed_bottom_, rect.y + rect.height);
}

void DisplayAdapter::ForgetChanges() {
  // An empty rectangle that any pixel's min and max widen to that pixel alone.
  changed_left_ = changed_top_ = std::numeric_limits<int>::max();
  changed_right_ = changed_bottom_ = std::numeric_limits<int>::min();
  all_changed_ = false;
}

PixelRect DisplayAdapter::ChangedRect() const {
  const PixelRect screen{0, 0, mode_info_.width, mode_info_.height};
  if (all_changed_) return screen;
  if (changed_left_ >= changed_right_ || changed_top_ >= changed_bottom_) return PixelRect{};
  return Intersection(screen, PixelRect{changed_left_, changed_top_, changed_right_ - changed_left_,
                                        changed_bottom_ - changed_top_});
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
  RenderTextCells(out, out.whole());
  if (text_pointer) RenderCell(out, *text_pointer);
}

PixelRect DisplayAdapter::UpdateFrame(Frame& frame) {
  const std::size_t size = static_cast<std::size_t>(mode_info_.width) * mode_info_.height;
  if (frame.width != mode_info_.width || frame.height != mode_info_.height ||
      frame.pixels.size() != size || frame.palette_size != mode_info_.colours) {
    all_changed_ = true;
  }
  const PixelRect changed = ChangedRect();
  ForgetChanges();
  if (changed.empty()) return changed;
  if (changed == PixelRect{0, 0, mode_info_.width, mode_info_.height}) {
    // A new mode, palette or font: the picture is made again as a whole (the vector keeps its
    // memory when the size stays).
    RenderFrame(frame);
    return changed;
  }
  if (mode_info_.graphics) {
    for (int y = changed.y; y < changed.y + changed.height; ++y) {
      const std::size_t first = static_cast<std::size_t>(y) * mode_info_.width + changed.x;
      std::copy_n(pixels_.begin() + static_cast<std::ptrdiff_t>(first), changed.width,
                  frame.pixels.begin() + static_cast<std::ptrdiff_t>(first));
    }
  } else {
    RenderTextCells(frame, changed);
  }
  return changed;
}

}  // namespace platform
