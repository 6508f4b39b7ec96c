// The program's screen, palette and drawing primitives: argument checks and conversions in
// front of the display adapter's state.
#include "platform/machine/display.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/machine/machine.h"
#include "platform/runtime/basic.h"
#include "platform/runtime/errors.h"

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

// The pixel a coordinate names. Whole numbers, which nearly every caller passes, are their own
// pixel and skip the rounding; everything else is rounded as RoundToPixel does.
int ToPixel(double value) {
  if (value >= -1e8 && value <= 1e8) {
    const int whole = static_cast<int>(value);
    if (whole == value) return whole;
  }
  return RoundToPixel(value);
}

// Whether `colour` may stand in a palette entry of `mode`: -1 (leave the entry), an EGA colour
// 0..63, or a colour value with each component 0..63.
bool IsPaletteColour(ScreenMode mode, int32_t colour) {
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

// Up to eight pixels, pixel k in byte k counted from the low end, whatever the machine's byte
// order; missing pixels are zero.
uint64_t LoadEight(const uint8_t* pixels, int count) {
  uint64_t eight = 0;
  if (std::endian::native == std::endian::little && count == 8) {
    std::memcpy(&eight, pixels, 8);
    return eight;
  }
  for (int k = 0; k < count; ++k) eight |= uint64_t{pixels[k]} << (8 * k);
  return eight;
}

// The opposite of LoadEight for a whole group of eight.
void StoreEight(uint64_t eight, uint8_t* pixels) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(pixels, &eight, 8);
  } else {
    for (int k = 0; k < 8; ++k) pixels[k] = static_cast<uint8_t>(eight >> (8 * k));
  }
}

// One plane's byte of eight pixels: bit `plane` of each, the first pixel in the high bit. The
// multiplication moves bit 8k of the masked word to bit 63 - k; no two partial products meet, so
// no carry disturbs the top byte.
uint8_t PackPlane(uint64_t eight, int plane) {
  constexpr uint64_t kLowBits = 0x0101010101010101;
  constexpr uint64_t kGather = 0x8040201008040201;
  return static_cast<uint8_t>((((eight >> plane) & kLowBits) * kGather) >> 56);
}

// Packs a row of `width` pixels into four planes of `plane_bytes` bytes each, eight pixels a
// byte with the first in the high bit; a short last group leaves its low bits clear.
void PackPlanes(const uint8_t* row, int width, uint8_t* planes, std::size_t plane_bytes) {
  int i = 0;
#if defined(__SSE2__)
  // Sixteen pixels a step: the byte-wise mask of a plane's bits, once the bytes of each group of
  // eight are mirrored so that its first pixel becomes the mask's high bit of the group's byte.
  // (Bytes are swapped within 16-bit words, then the words reversed within each half.)
  for (; i + 16 <= width; i += 16) {
    __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
    sixteen = _mm_or_si128(_mm_slli_epi16(sixteen, 8), _mm_srli_epi16(sixteen, 8));
    sixteen = _mm_shufflelo_epi16(sixteen, _MM_SHUFFLE(0, 1, 2, 3));
    sixteen = _mm_shufflehi_epi16(sixteen, _MM_SHUFFLE(0, 1, 2, 3));
    const auto byte = static_cast<std::size_t>(i / 8);
    // Shifting the 16-bit words left by 7 - plane brings each byte's bit `plane` to its top.
    const int masks[4] = {_mm_movemask_epi8(_mm_slli_epi16(sixteen, 7)),
                          _mm_movemask_epi8(_mm_slli_epi16(sixteen, 6)),
                          _mm_movemask_epi8(_mm_slli_epi16(sixteen, 5)),
                          _mm_movemask_epi8(_mm_slli_epi16(sixteen, 4))};
    for (std::size_t plane = 0; plane < 4; ++plane) {
      planes[plane * plane_bytes + byte] = static_cast<uint8_t>(masks[plane]);
      planes[plane * plane_bytes + byte + 1] = static_cast<uint8_t>(masks[plane] >> 8);
    }
  }
#endif
  for (; i < width; i += 8) {
    const uint64_t eight = LoadEight(row + i, std::min(8, width - i));
    const auto byte = static_cast<std::size_t>(i / 8);
    for (int plane = 0; plane < 4; ++plane) {
      planes[static_cast<std::size_t>(plane) * plane_bytes + byte] = PackPlane(eight, plane);
    }
  }
}

// For each plane and plane byte, the eight pixels' contributions to their attributes: pixel k
// (byte k) gets the plane's bit where bit 7 - k of the plane byte is set.
using SpreadTable = std::array<std::array<uint64_t, 256>, 4>;
constexpr SpreadTable MakeSpreadTable() {
  SpreadTable table{};
  for (int plane = 0; plane < 4; ++plane) {
    for (int bits = 0; bits < 256; ++bits) {
      uint64_t eight = 0;
      for (int k = 0; k < 8; ++k) {
        if ((bits >> (7 - k)) & 1) eight |= uint64_t{1} << (8 * k + plane);
      }
      table[static_cast<std::size_t>(plane)][static_cast<std::size_t>(bits)] = eight;
    }
  }
  return table;
}
constexpr SpreadTable kSpread = MakeSpreadTable();

}  // namespace

void SetScreenMode(int mode) {
  DisplayAdapter& adapter = Adapter();
  const std::optional<ScreenMode> wanted = ScreenModeOf(mode);
  if (!wanted) RaiseError(kIllegalArgument, "no such screen mode");
  if (adapter.mode().mode != *wanted) adapter.SetMode(*wanted);
}

int CurrentScreenMode() {
  return static_cast<int>(Adapter().mode().mode);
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
  const int64_t left = ToPixel(x1);
  const int64_t top = ToPixel(y1);
  const int64_t right = ToPixel(x2);
  const int64_t bottom = ToPixel(y2);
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
  const int px = ToPixel(x);
  const int py = ToPixel(y);
  adapter.SetPixel(px, py, adapter.LimitColour(colour));
  adapter.SetGraphicsCursor(px, py);
}

int ReadPixel(double x, double y) {
  const DisplayAdapter& adapter = GraphicsAdapter();
  const int px = ToPixel(x);
  const int py = ToPixel(y);
  if (px < 0 || py < 0 || px >= adapter.mode().width || py >= adapter.mode().height) return -1;
  return adapter.Pixel(px, py);
}

void NameScreen(const std::string& name) {
  Adapter().SetScreenName(name);
}

void MarkBlinkingBar(int x1, int y1, int x2, int y2, int colour) {
  DisplayAdapter& adapter = GraphicsAdapter();
  const PixelRect area{std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1,
                       std::abs(y2 - y1) + 1};
  adapter.NoteBlinkingBar(area, adapter.LimitColour(colour));
}

void UnmarkBlinkingBar() {
  Adapter().ForgetBlinkingBar();
}

void FloodFill(double x, double y, int paint, int border) {
  DisplayAdapter& adapter = GraphicsAdapter();
  const uint8_t paint_attribute = adapter.LimitColour(paint);
  const uint8_t border_attribute = border == -1 ? paint_attribute : adapter.LimitColour(border);
  adapter.FloodFillFrom(ToPixel(x), ToPixel(y), paint_attribute, border_attribute);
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
    PackPlanes(row, width, &buffer[at], plane_bytes);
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
  // Rows of the 16-colour modes are unpacked into a buffer of a whole number of plane bytes.
  std::array<uint8_t, 256> attributes{};
  for (int row = 0; row < height; ++row) {
    if (!planar) {
      adapter.SetPixelRun(x, y + row, &buffer[at], width);
      at += static_cast<std::size_t>(width);
      continue;
    }
    const uint8_t* planes = &buffer[at];
    for (int start = 0; start < width; start += static_cast<int>(attributes.size())) {
      const int count = std::min(static_cast<int>(attributes.size()), width - start);
      for (int i = 0; i < count; i += 8) {
        const auto byte = static_cast<std::size_t>((start + i) / 8);
        const uint64_t eight = kSpread[0][planes[byte]] | kSpread[1][planes[plane_bytes + byte]] |
                               kSpread[2][planes[2 * plane_bytes + byte]] |
                               kSpread[3][planes[3 * plane_bytes + byte]];
        StoreEight(eight, &attributes[static_cast<std::size_t>(i)]);
      }
      adapter.SetPixelRun(x + start, y + row, attributes.data(), count);
    }
    at += 4 * plane_bytes;
  }
}

void PrintLine(const std::string& s) {
  Adapter().WriteLine(s);
}

}  // namespace platform
