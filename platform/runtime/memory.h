// Free memory figures and the far-address space of the virtual PC.
//
// The program's library procedures compare free memory with fixed thresholds before they work;
// the virtual PC reports generous fixed amounts, which tests lower to reach every refusal.
// Services that take a buffer address in registers (ES:BP for a font, ES:DX for a pointer
// image) get it from AddressOf(), which maps a block of the program's memory to a segment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

int64_t FreeFarMemory();
int64_t FreeStringSpace();
// For tests: override the reported amounts; a negative value restores the default.
void SetFreeMemoryForTesting(int64_t far_bytes, int64_t string_bytes);

struct FarAddress {
  uint16_t segment = 0;
  uint16_t offset = 0;
};

// Maps `size` bytes at `block` into the far-address space (mapping the same block again gives
// the same segment) and returns the address of its first byte.
FarAddress AddressOf(const void* block, std::size_t size);
// The bytes at segment:offset if `size` of them lie within one mapped block, else nullptr.
const uint8_t* ResolveFar(uint16_t segment, uint16_t offset, std::size_t size);
uint8_t* ResolveFarWritable(uint16_t segment, uint16_t offset, std::size_t size);

// The three-byte reference (type byte 3 and a 16-bit address) by which a drawing-command string
// names another string variable ("X" command). The variable must outlive every use of the
// reference.
std::string StringReference(const std::string& variable);
// The variable a reference's 16-bit address names, or nullptr.
const std::string* StringAtAddress(uint16_t address);

}  // namespace platform
