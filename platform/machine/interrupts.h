// Software interrupts of the virtual PC: the register record and CallInterrupt.
#pragma once

#include <cstdint>

namespace platform {

// The ten-word register record. DS and ES are loaded only when not -1; FLAGS bit 0 is the
// carry flag on return and bit 6 the zero flag.
struct Registers {
  int16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0, si = 0, di = 0, flags = 0, ds = -1, es = -1;
};

constexpr int16_t kCarryFlag = 0x0001;
constexpr int16_t kZeroFlag = 0x0040;

inline uint8_t High(int16_t reg) { return static_cast<uint8_t>(static_cast<uint16_t>(reg) >> 8); }
inline uint8_t Low(int16_t reg) { return static_cast<uint8_t>(static_cast<uint16_t>(reg) & 0xFF); }
inline int16_t Word(unsigned high, unsigned low) {
  return static_cast<int16_t>(static_cast<uint16_t>(((high & 0xFF) << 8) | (low & 0xFF)));
}
// The signed 16-bit form of a value given as an unsigned hexadecimal word (0x8600 and so on).
constexpr int16_t Hex(unsigned value) {
  return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
}

// Issues software interrupt n (0x10 video BIOS, 0x15 system services, 0x16 keyboard BIOS,
// 0x21 operating system, 0x33 mouse driver) with the registers of `in` and stores all ten
// registers after it into `out`. An interrupt the virtual PC does not provide returns the
// registers unchanged.
void CallInterrupt(int n, const Registers& in, Registers& out);

}  // namespace platform
