// The program's screen, palette and drawing primitives: argument checks and conversions in
// front of the display adapter's state.
#include "platform/machine/display.h"

#include <algorithm>

#include "platform/runtime/basic.h"
#include "platform/runtime/errors.h"
#include "platform/machine/machine.h"

namespace platform {

namespace {

DisplayAdapter& Adapter() {
  return Pc().adapter();
}

// Every drawing primitive is an illegal argument in the text mode.
DisplayAdapter& GraphicsAdapter() {
  DisplayAdapter& adapter = Adapter();
  if (!adapter.graphics()) RaiseError(kIllegalArgument, "drawing in the text mode");
  return adapter;
}

bool UsesColourValues(int mode) {
  return mode == 12 || mode == 13;
}

// Whether `colour` may stand in a palette entry of `mode`: -1 (leave the entry), an EGA colour
// 0..63, or a colour value with each component 0..63.
bool IsPaletteColour(int mode, int32_t colour) {
  if (colour == -1) return true;
  if (colour < 0) return false;
  if (UsesColourValues(mode)) return (colour & ~int32_t{0x3F3F3F}) == 0;
  return colour <= 63;
}

void CheckAttribute(const DisplayAdapter& adapter, int attribute) {
  if (attribute < 0 || attribute >= adapter.mode().colours) {
    RaiseError(kIllegalArgument, "palette attribute out of range");
  }
}

bool IsSixteenColourMode(const DisplayAdapter& adapter) {
  return adapter.mode().colours == 16;
}

// Bytes of one saved row: four planes of packed bits in the 16-colour modes, one byte a pixel
// in the 256-colour mode.
std::size_t RowBytes(const DisplayAdapter& adapter, int width) {
  const auto w = static_cast<std::size_t>(width);
  return IsSixteenColourMode(adapter) ? 4 * ((w + 7) / 8) : w;
}

void PutWord(std::vector<uint8_t>& buffer, std::size_t at, int value) {
  buffer[at] = static_cast<uint8_t>(value & 0xFF);
  buffer[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

int GetWord(const std::vector<uint8_t>& buffer, std::size_t at) {
  return buffer[at] | (buffer[at + 1] << 8);
}

// Whether `size` bytes from `first_byte` on lie within the buffer.
bool Fits(const std::vector<uint8_t>& buffer, std::size_t first_byte, std::size_t size) {
  return first_byte <= buffer.size() && buffer.size() - first_byte >= size;
}

}  // namespace

void SetScreenMode(int mode) {
  DisplayAdapter& adapter = Adapter();
  if (mode != 0 && mode != 7 && mode != 9 && mode != 12 && mode != 13) {
    RaiseError(kIllegalArgument, "no such screen mode");
  }
  if (adapter.mode().mode != mode) adapter.SetMode(mode);
}

int CurrentScreenMode() {
  return Adapter().mode().mode;
}

void SetTextSize(int columns, int rows) {
  // The adapter's text grid is always 80x25, so the one size the program asks for already
  // holds; any other size is one the adapter cannot show.
  if (columns != 80 || rows != 25) RaiseError(kIllegalArgument, "text size not available");
}

void ClearScreen() {
  Adapter().ClearDisplay();
}

void SetPaletteEntry(int attribute, int32_t colour) {
  DisplayAdapter& adapter = Adapter();
  CheckAttribute(adapter, attribute);
  if (!IsPaletteColour(adapter.mode().mode, colour)) {
    RaiseError(kIllegalArgument, "palette colour out of range");
  }
  if (colour != -1) adapter.SetPaletteEntryRaw(attribute, colour);
}

void LoadPalette(const Array<int32_t>& table, int first) {
  DisplayAdapter& adapter = Adapter();
  const int count = adapter.mode().colours;
  const int lower = table.LowerBound();
  const int upper = table.UpperBound();
  if (first < lower) RaiseError(kSubscriptOutOfRange, "palette table start below its bounds");
  if (int64_t{upper} - first + 1 < count) {
    RaiseError(kIllegalArgument, "palette table too short");
  }
  // All or nothing: one bad element leaves the whole palette as it was.
  for (int i = 0; i < count; ++i) {
    if (!IsPaletteColour(adapter.mode().mode, table(first + i))) {
      RaiseError(kIllegalArgument, "palette colour out of range");
    }
  }
  for (int i = count - 1; i >= 0; --i) {
    const int32_t colour = table(first + i);
    if (colour != -1) adapter.SetPaletteEntryRaw(i, colour);
  }
}

void ResetPalette() {
  Adapter().ResetPaletteToDefault();
}

void DrawLine(double x1, double y1, double x2, double y2, int colour, LineKind kind) {
  DisplayAdapter& adapter = GraphicsAdapter();
  const int64_t left = RoundToPixel(x1);
  const int64_t top = RoundToPixel(y1);
  const int64_t right = RoundToPixel(x2);
  const int64_t bottom = RoundToPixel(y2);
  const uint8_t attribute = adapter.LimitColour(colour);
  switch (kind) {
    case LineKind::kLine:
      adapter.DrawSegment(left, top, right, bottom, attribute);
      break;
    case LineKind::kBox:
      adapter.DrawSegment(left, top, right, top, attribute);
      adapter.DrawSegment(left, bottom, right, bottom, attribute);
      adapter.DrawSegment(left, top, left, bottom, attribute);
      adapter.DrawSegment(right, top, right, bottom, attribute);
      break;
    case LineKind::kFilledBox:
      adapter.FillRectangle(left, top, right, bottom, attribute);
      break;
    default:
      RaiseError(kIllegalArgument, "no such line kind");
  }
  adapter.SetGraphicsCursor(right, bottom);
}

void PlotPixel(double x, double y, int colour) {
  DisplayAdapter& adapter = GraphicsAdapter();
  const int px = RoundToPixel(x);
  const int py = RoundToPixel(y);
  adapter.SetPixel(px, py, adapter.LimitColour(colour));
  adapter.SetGraphicsCursor(px, py);
}

int ReadPixel(double x, double y) {
  const DisplayAdapter& adapter = GraphicsAdapter();
  const int px = RoundToPixel(x);
  const int py = RoundToPixel(y);
  if (px < 0 || py < 0 || px >= adapter.mode().width || py >= adapter.mode().height) return -1;
  return adapter.Pixel(px, py);
}

void FloodFill(double x, double y, int paint, int border) {
  DisplayAdapter& adapter = GraphicsAdapter();
  const uint8_t paint_attribute = adapter.LimitColour(paint);
  const uint8_t border_attribute = border == -1 ? paint_attribute : adapter.LimitColour(border);
  adapter.FloodFillFrom(RoundToPixel(x), RoundToPixel(y), paint_attribute, border_attribute);
}

std::size_t BlockSize(int width, int height) {
  const DisplayAdapter& adapter = GraphicsAdapter();
  if (width < 0 || height < 0) RaiseError(kIllegalArgument, "negative block size");
  return 4 + RowBytes(adapter, width) * static_cast<std::size_t>(height);
}

void SaveBlock(int x1, int y1, int x2, int y2, std::vector<uint8_t>& buffer,
               std::size_t first_byte) {
  const DisplayAdapter& adapter = GraphicsAdapter();
  const int left = std::min(x1, x2);
  const int right = std::max(x1, x2);
  const int top = std::min(y1, y2);
  const int bottom = std::max(y1, y2);
  if (left < 0 || top < 0 || right >= adapter.mode().width || bottom >= adapter.mode().height) {
    RaiseError(kIllegalArgument, "block outside the screen");
  }
  const int width = right - left + 1;
  const int height = bottom - top + 1;
  if (!Fits(buffer, first_byte, BlockSize(width, height))) {
    RaiseError(kIllegalArgument, "block does not fit the buffer");
  }
  const bool planar = IsSixteenColourMode(adapter);
  PutWord(buffer, first_byte, planar ? width : width * 8);
  PutWord(buffer, first_byte + 2, height);
  std::size_t at = first_byte + 4;
  const std::size_t plane_bytes = (static_cast<std::size_t>(width) + 7) / 8;
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* row = adapter.PixelRow(y) + left;
    if (!planar) {
      std::copy_n(row, width, buffer.begin() + static_cast<std::ptrdiff_t>(at));
      at += static_cast<std::size_t>(width);
      continue;
    }
    // Eight pixels make one byte of each plane; a short last group leaves its low bits clear.
    uint8_t* planes = &buffer[at];
    for (int i = 0; i < width; i += 8) {
      const int count = std::min(8, width - i);
      unsigned bits[4] = {0, 0, 0, 0};
      for (int k = 0; k < count; ++k) {
        const unsigned attribute = row[i + k];
        const int shift = 7 - k;
        for (int plane = 0; plane < 4; ++plane) bits[plane] |= ((attribute >> plane) & 1) << shift;
      }
      const auto byte = static_cast<std::size_t>(i / 8);
      for (std::size_t plane = 0; plane < 4; ++plane) {
        planes[plane * plane_bytes + byte] = static_cast<uint8_t>(bits[plane]);
      }
    }
    at += 4 * plane_bytes;
  }
}

void RestoreBlock(int x, int y, const std::vector<uint8_t>& buffer, std::size_t first_byte) {
  DisplayAdapter& adapter = GraphicsAdapter();
  if (!Fits(buffer, first_byte, 4)) RaiseError(kIllegalArgument, "no block in the buffer");
  const bool planar = IsSixteenColourMode(adapter);
  const int width_bits = GetWord(buffer, first_byte);
  const int height = GetWord(buffer, first_byte + 2);
  if (!planar && width_bits % 8 != 0) RaiseError(kIllegalArgument, "block of another mode");
  const int width = planar ? width_bits : width_bits / 8;
  if (width < 1 || height < 1) RaiseError(kIllegalArgument, "empty block");
  if (!Fits(buffer, first_byte, BlockSize(width, height))) {
    RaiseError(kIllegalArgument, "block runs past the buffer");
  }
  if (x < 0 || y < 0 || int64_t{x} + width > adapter.mode().width ||
      int64_t{y} + height > adapter.mode().height) {
    RaiseError(kIllegalArgument, "block does not fit the screen");
  }
  std::size_t at = first_byte + 4;
  const std::size_t plane_bytes = (static_cast<std::size_t>(width) + 7) / 8;
  std::vector<uint8_t> attributes(planar ? static_cast<std::size_t>(width) : 0);
  for (int row = 0; row < height; ++row) {
    if (!planar) {
      adapter.SetPixelRun(x, y + row, &buffer[at], width);
      at += static_cast<std::size_t>(width);
      continue;
    }
    const uint8_t* planes = &buffer[at];
    for (int i = 0; i < width; i += 8) {
      const auto byte = static_cast<std::size_t>(i / 8);
      const unsigned bits[4] = {planes[byte], planes[plane_bytes + byte],
                                planes[2 * plane_bytes + byte], planes[3 * plane_bytes + byte]};
      const int count = std::min(8, width - i);
      for (int k = 0; k < count; ++k) {
        const int shift = 7 - k;
        unsigned attribute = 0;
        for (int plane = 0; plane < 4; ++plane) attribute |= ((bits[plane] >> shift) & 1) << plane;
        attributes[static_cast<std::size_t>(i + k)] = static_cast<uint8_t>(attribute);
      }
    }
    adapter.SetPixelRun(x, y + row, attributes.data(), width);
    at += 4 * plane_bytes;
  }
}

void PrintLine(const std::string& s) {
  Adapter().WriteLine(s);
}

}  // namespace platform
