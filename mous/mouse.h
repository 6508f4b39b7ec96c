// Module MOUS: set-up of the mouse driver (reset, speed, position, ranges, pointer shape) and
// showing and hiding its pointer.
#pragma once

#include <cstdint>

#include "platform/runtime/array.h"

namespace mous {

// -1 when a mouse driver answered the reset, else 0. The program passes this very variable as
// the status of its first MouseSetup call (the reset).
extern int16_t MousePresent;

// parameters(1..5): pairs packed as 2000*a + b (speed, position, horizontal range, vertical
// range, hot spot + 16). operations 0 resets; otherwise bits: 0-1 screen type, 2-4 pointer
// kind, 5 speed, 6 position, 7 horizontal range, 8 vertical range, 9 cell units.
//
// The operations are built from the names below, so that a call says what it sets.
namespace setup {
// Bits 0-1, the screen type: a graphics screen whose pointer is of the kind in bits 2-4.
constexpr int16_t kGraphicsScreen = 2;
// Bits 2-4, the pointer shape kind.
constexpr int16_t PointerKind(int kind) {
  return static_cast<int16_t>(4 * kind);
}
constexpr int16_t kInvertedBlock = PointerKind(1);  // an inverted 8x14 block
constexpr int16_t kFromCharacter = PointerKind(4);  // the character's glyph, inverting
constexpr int16_t kSetSpeed = 32;
constexpr int16_t kSetPosition = 64;
constexpr int16_t kSetHorizontalRange = 128;
constexpr int16_t kSetVerticalRange = 256;
constexpr int16_t kCellUnits = 512;
}  // namespace setup
// One packed parameter: 2000 * a + b.
constexpr int32_t PackedPair(int a, int b) {
  return 2000 * a + b;
}
void MouseSetup(const platform::Array<int32_t>& parameters, const int16_t& parameter_bound,
                platform::Array<int16_t>& masks, const int16_t& mask_bound,
                const int16_t& operations, const int16_t& character, int16_t& status);
void MouseHide();
void MouseShow();
// Makes the driver forget the clicks made so far, including buttons still held (they count as up
// until released), so that clicks meant for a screen that is gone never act on the next one.
void MouseForgetButtons();

}  // namespace mous
