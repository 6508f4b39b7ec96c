// Indexed PNG files without the compression library: the pixel rows go into the zlib stream as
// stored (uncompressed) blocks. The web page is built without that library, and a file of this
// kind is as valid to every PNG reader as a compressed one, only larger.
#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "platform/hosts/export/screenshot_png.h"

namespace platform {

namespace {

// The largest stored block deflate allows.
constexpr std::size_t kLargestStoredBlock = 65535;

std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

uint32_t Crc32(const uint8_t* data, std::size_t size) {
  static const std::array<uint32_t, 256> kTable = MakeCrcTable();
  uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) c = kTable[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t Adler32(const std::vector<uint8_t>& data) {
  uint32_t a = 1;
  uint32_t b = 0;
  for (const uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

void PutBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBigEndian32(out, static_cast<uint32_t>(data.size()));
  const std::size_t type_at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBigEndian32(out, Crc32(&out[type_at], data.size() + 4));
}

}  // namespace

bool EncodeIndexedPngStored(const Frame& frame, PixelsPerUnit pixels_per_unit,
                            std::vector<uint8_t>& png, std::string& error) {
  png.clear();
  const int colours = frame.palette_size;
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() != static_cast<std::size_t>(frame.width) * frame.height || colours < 1 ||
      colours > 256) {
    error = "the picture has no pixels to write";
    return false;
  }
  static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  png.assign(std::begin(kSignature), std::end(kSignature));

  std::vector<uint8_t> header;
  PutBigEndian32(header, static_cast<uint32_t>(frame.width));
  PutBigEndian32(header, static_cast<uint32_t>(frame.height));
  // 8 bits a pixel, palette colour, deflate, adaptive filtering, no interlace.
  header.insert(header.end(), {8, 3, 0, 0, 0});
  PutChunk(png, "IHDR", header);

  std::vector<uint8_t> palette;
  for (int i = 0; i < colours; ++i) {
    const Rgb6& colour = frame.palette[static_cast<std::size_t>(i)];
    palette.insert(palette.end(),
                   {Expand6To8(colour.r), Expand6To8(colour.g), Expand6To8(colour.b)});
  }
  PutChunk(png, "PLTE", palette);

  std::vector<uint8_t> physical;
  PutBigEndian32(physical, pixels_per_unit.x);
  PutBigEndian32(physical, pixels_per_unit.y);
  physical.push_back(0);  // unit unknown: only the shape counts
  PutChunk(png, "pHYs", physical);

  // Each row is its filter byte (0: none) and its pixels.
  std::vector<uint8_t> rows;
  rows.reserve(static_cast<std::size_t>(frame.width + 1) * frame.height);
  for (int y = 0; y < frame.height; ++y) {
    rows.push_back(0);
    const auto* row = &frame.pixels[static_cast<std::size_t>(y) * frame.width];
    rows.insert(rows.end(), row, row + frame.width);
  }
  std::vector<uint8_t> stream = {0x78, 0x01};  // zlib header: deflate, 32 KiB window
  for (std::size_t at = 0; at < rows.size() || at == 0; at += kLargestStoredBlock) {
    const std::size_t size = std::min(kLargestStoredBlock, rows.size() - at);
    const bool last = at + size >= rows.size();
    stream.push_back(last ? 1 : 0);
    stream.push_back(static_cast<uint8_t>(size & 0xFF));
    stream.push_back(static_cast<uint8_t>(size >> 8));
    stream.push_back(static_cast<uint8_t>(~size & 0xFF));
    stream.push_back(static_cast<uint8_t>((~size >> 8) & 0xFF));
    stream.insert(stream.end(), rows.begin() + static_cast<std::ptrdiff_t>(at),
                  rows.begin() + static_cast<std::ptrdiff_t>(at + size));
    if (last) break;
  }
  PutBigEndian32(stream, Adler32(rows));
  PutChunk(png, "IDAT", stream);
  PutChunk(png, "IEND", {});
  return true;
}

}  // namespace platform
