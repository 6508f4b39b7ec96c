// Indexed PNG files without the compression library, which the web page is built without: the
// pixel rows are compressed here with deflate's fixed codes and a plain search for repeats.
// The program's pictures are large areas of one colour, enlarged by whole factors, which such a
// search catches nearly as well as the library does.
#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "platform/hosts/export/screenshot_png.h"

namespace platform {

namespace {

// Deflate's limits: the longest repeat, the farthest one back, and the shortest worth a code.
constexpr std::size_t kLongestMatch = 258;
constexpr std::size_t kWindow = 32768;
constexpr std::size_t kShortestMatch = 3;
// How many earlier places with the same three bytes are tried for each repeat.
constexpr int kTriesPerMatch = 16;
constexpr std::size_t kHashSize = 1 << 15;

// Writes bits from the lowest up, as deflate packs them.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Put(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) PutBit((value >> i) & 1);
  }
  // Huffman codes go in from their highest bit.
  void PutCode(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) PutBit((code >> i) & 1);
  }
  void Flush() {
    if (used_ > 0) out_.push_back(current_);
    current_ = 0;
    used_ = 0;
  }

 private:
  void PutBit(uint32_t bit) {
    current_ = static_cast<uint8_t>(current_ | (bit << used_));
    if (++used_ == 8) Flush();
  }
  std::vector<uint8_t>& out_;
  uint8_t current_ = 0;
  int used_ = 0;
};

// A literal byte or the end of the block (256), or a length symbol (257..285), in deflate's
// fixed code.
void PutLiteralOrLength(BitWriter& bits, int symbol) {
  if (symbol < 144) {
    bits.PutCode(0x30 + symbol, 8);
  } else if (symbol < 256) {
    bits.PutCode(0x190 + (symbol - 144), 9);
  } else if (symbol < 280) {
    bits.PutCode(symbol - 256, 7);
  } else {
    bits.PutCode(0xC0 + (symbol - 280), 8);
  }
}

void PutMatch(BitWriter& bits, std::size_t length, std::size_t distance) {
  static constexpr uint16_t kLengthBase[] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                             15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                             67, 83, 99, 115, 131, 163, 195, 227, 258};
  static constexpr uint8_t kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                             2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  static constexpr uint16_t kDistanceBase[] = {
      1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
      193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
  static constexpr uint8_t kDistanceExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                               6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
  int code = 28;
  while (kLengthBase[code] > length) --code;
  PutLiteralOrLength(bits, 257 + code);
  bits.Put(static_cast<uint32_t>(length - kLengthBase[code]), kLengthExtra[code]);
  int distance_code = 29;
  while (kDistanceBase[distance_code] > distance) --distance_code;
  bits.PutCode(static_cast<uint32_t>(distance_code), 5);
  bits.Put(static_cast<uint32_t>(distance - kDistanceBase[distance_code]),
           kDistanceExtra[distance_code]);
}

uint32_t HashOf(const uint8_t* at) {
  return ((static_cast<uint32_t>(at[0]) << 10) ^ (static_cast<uint32_t>(at[1]) << 5) ^ at[2]) &
         (kHashSize - 1);
}

// `data` as one deflate block with the fixed codes: each place is looked up among the earlier
// places that start with the same three bytes, and the longest repeat found is written as a
// length and a distance.
void Deflate(const std::vector<uint8_t>& data, std::vector<uint8_t>& out) {
  BitWriter bits(out);
  bits.Put(1, 1);  // the last block
  bits.Put(1, 2);  // fixed codes
  constexpr std::size_t kNone = SIZE_MAX;
  std::vector<std::size_t> head(kHashSize, kNone);
  std::vector<std::size_t> previous(data.size(), kNone);
  auto remember = [&](std::size_t at) {
    if (at + kShortestMatch > data.size()) return;
    const uint32_t hash = HashOf(&data[at]);
    previous[at] = head[hash];
    head[hash] = at;
  };
  std::size_t at = 0;
  while (at < data.size()) {
    std::size_t best_length = 0;
    std::size_t best_distance = 0;
    if (at + kShortestMatch <= data.size()) {
      const std::size_t longest = std::min(kLongestMatch, data.size() - at);
      std::size_t candidate = head[HashOf(&data[at])];
      for (int tries = 0; tries < kTriesPerMatch && candidate != kNone && at - candidate <= kWindow;
           ++tries, candidate = previous[candidate]) {
        std::size_t length = 0;
        while (length < longest && data[candidate + length] == data[at + length]) ++length;
        if (length > best_length) {
          best_length = length;
          best_distance = at - candidate;
          if (length == longest) break;
        }
      }
    }
    if (best_length >= kShortestMatch) {
      PutMatch(bits, best_length, best_distance);
      for (std::size_t i = 0; i < best_length; ++i) remember(at + i);
      at += best_length;
    } else {
      PutLiteralOrLength(bits, data[at]);
      remember(at);
      ++at;
    }
  }
  PutLiteralOrLength(bits, 256);
  bits.Flush();
}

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

bool EncodeIndexedPngBuiltIn(const Frame& frame, PixelsPerUnit pixels_per_unit,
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
  Deflate(rows, stream);
  PutBigEndian32(stream, Adler32(rows));
  PutChunk(png, "IDAT", stream);
  PutChunk(png, "IEND", {});
  return true;
}

}  // namespace platform
