// LoadTextFont: fills the shared font bitmap from a text-mode font file or from the built-in
// font records and, in the 80x25 colour text mode, hands the result to the video BIOS.
#include "font/load_text_font.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "font/builtin_font.h"
#include "platform/runtime/files.h"
#include "platform/machine/interrupts.h"
#include "platform/runtime/memory.h"

namespace font {

platform::Array<int16_t> FontBitmap;
int16_t WordsPerGlyph = 0;

namespace {

constexpr int64_t kNeededFarMemory = 16384;
constexpr int64_t kNeededStringSpace = 5120;
constexpr int kBitmapWords = 2048;
constexpr int kFontBytes = 4096;
constexpr int kFileRecordBytes = 16;
constexpr int kVideoBios = 0x10;
constexpr int kTextVideoMode = 3;

// How the glyph height is chosen: both the load kinds and the ROM-select kinds come in a 14-row
// and a 16-row flavour.
enum class GlyphRows { k14 = 14, k16 = 16 };

// The font file stays open only inside this scope; an error raised by the file layer while it is
// open must not leave the file number taken.
class OpenFontFile {
 public:
  explicit OpenFontFile(const std::string& name) : number_(platform::FreeFileNumber()) {
    platform::OpenBinary(name, number_);
  }
  ~OpenFontFile() {
    try {
      Close();
    } catch (...) {
      // Closing a file that is already gone has nothing left to release.
    }
  }
  OpenFontFile(const OpenFontFile&) = delete;
  OpenFontFile& operator=(const OpenFontFile&) = delete;

  int number() const { return number_; }
  void Close() {
    if (open_) {
      open_ = false;
      platform::CloseFile(number_);
    }
  }

 private:
  int number_;
  bool open_ = true;
};

int CurrentVideoMode() {
  platform::Registers in;
  platform::Registers out;
  in.ax = platform::Hex(0x0F00);
  platform::CallInterrupt(kVideoBios, in, out);
  return platform::Low(out.ax);
}

void CallVideoBios(platform::Registers& in) {
  platform::Registers out;
  platform::CallInterrupt(kVideoBios, in, out);
}

// Stores byte `index` of the bitmap as the video BIOS reads it: the low byte of a word comes
// first in memory. Writing through the words keeps this right whatever the host's byte order.
void StoreBitmapByte(int index, uint8_t value) {
  int16_t& word = FontBitmap(index / 2);
  const auto bits = static_cast<uint16_t>(word);
  const uint16_t merged = (index % 2 == 0) ? static_cast<uint16_t>((bits & 0xFF00) | value)
                                           : static_cast<uint16_t>((bits & 0x00FF) | (value << 8));
  word = static_cast<int16_t>(merged);
}

// Reads the 4096 font bytes at `offset` of the file into the bitmap. Returns false (the file's
// fault, status 4) when the file does not hold all of them; nothing is stored then.
bool LoadFromFile(const std::string& font_file, int32_t offset, GlyphRows rows) {
  // A negative offset would point before the start of the file; it is refused like a file that
  // is too short, since no 4096 bytes can be found there.
  if (offset < 0) return false;
  OpenFontFile file(font_file);
  const int64_t length = platform::FileLength(file.number());
  if (static_cast<int64_t>(offset) + kFontBytes > length) return false;
  platform::SeekFile(file.number(), static_cast<int64_t>(offset) + 1);
  const std::string bytes = platform::ReadBytes(file.number(), kFontBytes);
  file.Close();
  // The length was checked above, but the file may have shrunk in between; a short read must
  // not be taken for glyphs.
  if (bytes.size() != static_cast<std::size_t>(kFontBytes)) return false;

  const int words_per_glyph = (rows == GlyphRows::k14) ? 7 : 8;
  for (int c = 0; c < 256; ++c) {
    for (int j = 0; j < words_per_glyph; ++j) {
      const std::size_t first = static_cast<std::size_t>(kFileRecordBytes * c + 2 * j);
      const auto low = static_cast<uint8_t>(bytes[first]);
      const auto high = static_cast<uint8_t>(bytes[first + 1]);
      FontBitmap(words_per_glyph * c + j) = platform::Word(high, low);
    }
  }
  return true;
}

// Expands the run-length records of the built-in font. A 14-row font drops rows 14 and 15 of
// every 16-row glyph, so its glyphs lie 14 bytes apart and the last 512 bytes stay untouched.
void LoadBuiltin(GlyphRows rows) {
  int expanded = 0;
  int stored = 0;
  for (const std::string_view record : kBuiltinFontRecords) {
    // Units are two bytes; a stray last byte would be half a unit and carries nothing.
    for (std::size_t i = 0; i + 1 < record.size(); i += 2) {
      const uint16_t unit = static_cast<uint16_t>(static_cast<uint8_t>(record[i]) |
                                                  (static_cast<uint8_t>(record[i + 1]) << 8)) ^
                            kBuiltinFontMask;
      const int count = unit & 0xFF;
      const auto value = static_cast<uint8_t>(unit >> 8);
      for (int k = 0; k < count; ++k) {
        // The records are meant to expand to exactly 4096 bytes; should they hold more, the
        // surplus is dropped instead of being written past the bitmap.
        if (expanded >= kFontBytes) return;
        const bool dropped_row = rows == GlyphRows::k14 && expanded % 16 >= 14;
        if (!dropped_row) StoreBitmapByte(stored++, value);
        ++expanded;
      }
    }
  }
}

}  // namespace

void LoadTextFont(const std::string& font_file, const int32_t& offset, const int16_t& kind,
                  int16_t& status) {
  status = 0;
  if (platform::FreeFarMemory() < kNeededFarMemory ||
      platform::FreeStringSpace() < kNeededStringSpace) {
    return;
  }
  const int magnitude = kind < 0 ? -static_cast<int>(kind) : kind;
  if (magnitude != 9 && magnitude != 12) {
    status = 1;
    return;
  }
  if (kind > 0 && font_file.size() >= 128) {
    status = 3;
    return;
  }
  if (FontBitmap.LowerBound() != 0 || FontBitmap.UpperBound() != kBitmapWords - 1) {
    status = 2;
    return;
  }

  const bool load_adapter = CurrentVideoMode() == kTextVideoMode;
  const GlyphRows rows = magnitude == 9 ? GlyphRows::k14 : GlyphRows::k16;
  WordsPerGlyph = rows == GlyphRows::k14 ? 7 : 8;
  const int16_t rows_register =
      rows == GlyphRows::k14 ? platform::Hex(0x0E00) : platform::Hex(0x1000);

  platform::Registers select_block;
  select_block.ax = platform::Hex(0x1103);
  select_block.bx = 0;

  if (kind > 0) {
    if (!font_file.empty()) {
      if (!LoadFromFile(font_file, offset, rows)) {
        status = 4;
        return;
      }
    } else {
      LoadBuiltin(rows);
    }
    if (load_adapter) {
      const platform::FarAddress address =
          platform::AddressOf(FontBitmap.data(), static_cast<std::size_t>(kFontBytes));
      platform::Registers load;
      load.ax = platform::Hex(0x1100);
      load.bx = rows_register;
      load.cx = 256;
      load.dx = 0;
      load.es = static_cast<int16_t>(address.segment);
      load.bp = static_cast<int16_t>(address.offset);
      CallVideoBios(load);
      CallVideoBios(select_block);
    }
  } else if (load_adapter) {
    platform::Registers rom;
    rom.ax = rows == GlyphRows::k14 ? platform::Hex(0x1101) : platform::Hex(0x1104);
    rom.bx = 0;
    CallVideoBios(rom);
    CallVideoBios(select_block);
  }
  status = -1;
}

}  // namespace font
