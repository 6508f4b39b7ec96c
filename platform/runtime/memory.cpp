#include "platform/runtime/memory.h"

#include <array>
#include <vector>

namespace platform {

namespace {

// Generous fixed figures: the program never runs short on this machine unless a test says so.
constexpr int64_t kDefaultFarBytes = 400 * 1024;
constexpr int64_t kDefaultStringBytes = 60 * 1024;

int64_t far_override = -1;
int64_t string_override = -1;

struct MappedBlock {
  const void* start = nullptr;
  std::size_t size = 0;
};

// Segments handed out by AddressOf, one per distinct block, from this segment on.
constexpr uint16_t kFirstSegment = 0x2000;
constexpr std::size_t kMaxBlocks = 0x4000;
std::vector<MappedBlock> mapped_blocks;

// String references are kept as copies in a small ring: a reference is used right after it is
// made (by the drawing-command interpreter), and a copy can never dangle.
constexpr uint16_t kFirstStringAddress = 0x1000;
constexpr std::size_t kStringSlots = 64;
std::array<std::string, kStringSlots> string_slots;
std::size_t next_string_slot = 0;

}  // namespace

int64_t FreeFarMemory() {
  return far_override >= 0 ? far_override : kDefaultFarBytes;
}
int64_t FreeStringSpace() {
  return string_override >= 0 ? string_override : kDefaultStringBytes;
}

void SetFreeMemoryForTesting(int64_t far_bytes, int64_t string_bytes) {
  far_override = far_bytes;
  string_override = string_bytes;
}

FarAddress AddressOf(const void* block, std::size_t size) {
  for (std::size_t i = 0; i < mapped_blocks.size(); ++i) {
    if (mapped_blocks[i].start == block) {
      mapped_blocks[i].size = size;
      return FarAddress{static_cast<uint16_t>(kFirstSegment + i), 0};
    }
  }
  // Blocks of freed tables are never looked up again; when the map is full it starts over.
  if (mapped_blocks.size() >= kMaxBlocks) mapped_blocks.clear();
  mapped_blocks.push_back(MappedBlock{block, size});
  return FarAddress{static_cast<uint16_t>(kFirstSegment + mapped_blocks.size() - 1), 0};
}

uint8_t* ResolveFarWritable(uint16_t segment, uint16_t offset, std::size_t size) {
  if (segment < kFirstSegment) return nullptr;
  const std::size_t index = segment - kFirstSegment;
  if (index >= mapped_blocks.size()) return nullptr;
  const MappedBlock& mapped = mapped_blocks[index];
  if (static_cast<std::size_t>(offset) + size > mapped.size) return nullptr;
  return const_cast<uint8_t*>(static_cast<const uint8_t*>(mapped.start)) + offset;
}

const uint8_t* ResolveFar(uint16_t segment, uint16_t offset, std::size_t size) {
  return ResolveFarWritable(segment, offset, size);
}

std::string StringReference(const std::string& variable) {
  const std::size_t slot = next_string_slot;
  next_string_slot = (next_string_slot + 1) % kStringSlots;
  string_slots[slot] = variable;
  const auto address = static_cast<uint16_t>(kFirstStringAddress + 2 * slot);
  std::string reference(3, '\0');
  reference[0] = 3;
  reference[1] = static_cast<char>(address & 0xFF);
  reference[2] = static_cast<char>(address >> 8);
  return reference;
}

const std::string* StringAtAddress(uint16_t address) {
  if (address < kFirstStringAddress || (address - kFirstStringAddress) % 2 != 0) return nullptr;
  const std::size_t slot = (address - kFirstStringAddress) / 2;
  if (slot >= kStringSlots) return nullptr;
  return &string_slots[slot];
}

}  // namespace platform
