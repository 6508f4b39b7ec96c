// Stroke glyphs: reading them from a stroke-font file or the built-in table, unpacking their
// codes into turtle commands, and drawing one at the pen.
#include "grap/stroke_glyphs.h"

#include <cstddef>
#include <string>

#include "platform/runtime/basic.h"
#include "platform/machine/display.h"
#include "platform/runtime/files.h"
#include "platform/machine/interrupts.h"
#include "platform/runtime/memory.h"

namespace grap {

const std::array<char, 32> StrokeCodes = {
    '\0', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9',  '+',  ',',  '-',  'U',  'D',
    'R',  'L', 'F', 'E', 'G', 'H', 'M', 'B', 'N', 'P', '\0', '\0', '\0', '\0', '\0', ' '};

const std::array<char, 16> NibbleCodes = {'N', 'B', '2', 'U', 'D', 'R', 'L', '3',
                                          '4', '5', '6', 'F', 'E', '7', 'G', 'H'};

namespace {

constexpr int64_t kHeaderBytes = 516;
// The header and at least one byte of records.
constexpr int64_t kShortestFile = kHeaderBytes + 1;

int16_t LittleEndianWord(std::string_view bytes, std::size_t at) {
  return platform::Word(static_cast<uint8_t>(bytes[at + 1]), static_cast<uint8_t>(bytes[at]));
}

}  // namespace

std::optional<std::string> UnpackStrokeRecord(std::string_view record) {
  if (record.size() % 2 != 0) return std::nullopt;
  std::string commands;
  commands.reserve(record.size() / 2 * 3);
  for (std::size_t i = 0; i < record.size(); i += 2) {
    const auto word = static_cast<uint16_t>(LittleEndianWord(record, i));
    for (const int shift : {0, 5, 10}) {
      const char command = StrokeCodes[(word >> shift) & 0x1F];
      if (command == '\0') return std::nullopt;
      commands.push_back(command);
    }
  }
  return commands;
}

std::string UnpackNibbles(std::string_view entry) {
  std::string commands;
  commands.reserve(entry.size() * 2);
  for (const char byte : entry) {
    const auto bits = static_cast<uint8_t>(byte);
    commands.push_back(NibbleCodes[bits >> 4]);
    commands.push_back(NibbleCodes[bits & 0x0F]);
  }
  return commands;
}

StrokeFontFile::~StrokeFontFile() {
  try {
    Close();
  } catch (...) {
    // A file that can no longer be closed has nothing left to release.
  }
}

void StrokeFontFile::Close() {
  if (open_) {
    open_ = false;
    platform::CloseFile(number_);
  }
}

std::optional<StrokeFontFault> StrokeFontFile::Open(const std::string& name) {
  number_ = platform::FreeFileNumber();
  platform::OpenBinary(name, number_);
  open_ = true;
  length_ = platform::FileLength(number_);
  if (length_ < kShortestFile) {
    Close();
    return StrokeFontFault::kTooShort;
  }
  platform::SeekFile(number_, 1);
  const std::string bytes = platform::ReadBytes(number_, kHeaderBytes);
  // The length was checked, but a file that shrank meanwhile must not be read past its end.
  if (bytes.size() != static_cast<std::size_t>(kHeaderBytes)) {
    Close();
    return StrokeFontFault::kTooShort;
  }
  for (int k = 0; k < kHeaderWords; ++k) {
    header_[static_cast<std::size_t>(k)] = LittleEndianWord(bytes, static_cast<std::size_t>(2 * k));
  }
  // floor(word / 64) and a remainder with the sign of the word: a negative cell word gives a
  // width of 0 or less and is refused below with the other bad sizes.
  const int cell_word = header_[0];
  const int quotient = cell_word >= 0 ? cell_word / 64 : -((-cell_word + 63) / 64);
  cell_width_ = quotient + 1;
  cell_height_ = cell_word % 64 + 1;
  if (cell_width_ < 1 || cell_height_ < 1 || cell_width_ > 64 || cell_height_ > 64 ||
      header_[1] != kHeaderBytes) {
    Close();
    return StrokeFontFault::kBadData;
  }
  return std::nullopt;
}

std::optional<std::string> StrokeFontFile::CommandString(uint8_t code) {
  if (!open_) return std::nullopt;
  const int start = header_[static_cast<std::size_t>(code) + 1];
  const int end = header_[static_cast<std::size_t>(code) + 2];
  const int length = end - start;
  if (length < 0) return std::nullopt;
  // Offsets are signed words: a record must start inside the file and end by its last byte,
  // or reading it would go outside what the file holds.
  if (start < 0 || static_cast<int64_t>(end) > length_) return std::nullopt;
  if (length % 2 != 0) return std::nullopt;
  if (length == 0) return std::string();
  // Every character is read afresh, so a repeated character reads its record again.
  platform::SeekFile(number_, static_cast<int64_t>(start) + 1);
  const std::string record = platform::ReadBytes(number_, length);
  if (record.size() != static_cast<std::size_t>(length)) return std::nullopt;
  return UnpackStrokeRecord(record);
}

void DrawGlyphAt(const std::string& commands, float pen_x, float pen_y, int colour, float scale,
                 int angle_degrees) {
  // Plotting the pixel in the colour it already has moves the graphics cursor to the pen
  // without a visible change; off the screen both calls do nothing but place the cursor.
  const int present = platform::ReadPixel(pen_x, pen_y);
  platform::PlotPixel(pen_x, pen_y, present);
  if (commands.empty()) return;
  const auto quarters = static_cast<int64_t>(4.0F * scale);
  const std::string program = "C" + platform::Str(colour) + "S" + platform::Str(quarters) + "TA" +
                              platform::Str(angle_degrees) + "X" +
                              platform::StringReference(commands);
  platform::RunDrawCommands(program);
}

}  // namespace grap
