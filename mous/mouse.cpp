// Module MOUS: set-up of the INT 33h mouse driver and showing and hiding its pointer.
//
// Every operation but the reset does nothing while MousePresent is 0, so the whole program runs
// unchanged without a mouse. The module keeps one register record for all its driver calls:
// registers that a call does not name keep the values of the previous call, as the driver saw
// them before.
#include "mous/mouse.h"

#include <cmath>
#include <cstdint>

#include "font/load_text_font.h"
#include "platform/machine/interrupts.h"
#include "platform/runtime/memory.h"

namespace mous {

int16_t MousePresent = 0;

namespace {

using platform::Hex;
using platform::Registers;

// Status codes of MouseSetup, in the order of its tests.
enum SetupStatus : int16_t {
  kNotDone = 0,
  kBadParameterBounds = 1,
  kBadMaskBounds = 2,
  kBadSpeed = 3,
  kBadHorizontalRange = 4,
  kBadVerticalRange = 5,
  kBadPosition = 6,
  kBadHotSpot = 7,
  kBadCharacter = 8,
  kBadShapeKind = 9,
  kBadFontBitmap = 10,
  kDone = -1,
};

// The driver's own function that forgets the presses and releases so far.
constexpr int kForgetButtonsFunction = 0xF0;

Registers record;

void CallDriver() {
  const Registers in = record;
  platform::CallInterrupt(0x33, in, record);
}

void CallDriver(int function, int cx, int dx) {
  record.ax = static_cast<int16_t>(function);
  record.cx = static_cast<int16_t>(cx);
  record.dx = static_cast<int16_t>(dx);
  CallDriver();
}

struct Pair {
  int64_t a = 0;
  int64_t b = 0;
};

// 2000 * a + b, unpacked with a rounded-down division so that a negative entry gives a negative
// a and a b of 0..1999.
Pair Unpack(int32_t packed) {
  Pair pair;
  pair.a = static_cast<int64_t>(std::floor(static_cast<double>(packed) / 2000.0));
  pair.b = static_cast<int64_t>(packed) - 2000 * pair.a;
  return pair;
}

bool Within(int64_t value, int64_t low, int64_t high) {
  return value >= low && value <= high;
}

// How the positions of one call are converted from cells and checked: screen type 1 is the text
// grid of 8x8 virtual pixels on a 640x200 plane, types 2 and 3 the 8x14 graphics cells.
struct Geometry {
  bool checked = false;
  bool cells = false;
  bool text = false;

  Pair HorizontalRange(Pair range) const {
    if (!cells) return range;
    return {8 * range.a - 8, text ? 8 * range.b - 8 : 8 * range.b - 1};
  }
  Pair VerticalRange(Pair range) const {
    if (!cells) return range;
    return text ? Pair{8 * range.a - 8, 8 * range.b - 8}
                : Pair{14 * range.a - 14, 14 * range.b - 1};
  }
  Pair Position(Pair at) const {
    if (!cells) return at;
    return {8 * at.a - 8, text ? 8 * at.b - 8 : 14 * at.b - 14};
  }
  int64_t MaxX() const { return text ? 632 : 640; }
  int64_t MaxY() const { return text ? 192 : 480; }
};

// One row of a pointer image, or the two words of a text pointer: the screen mask is combined
// with what lies under the pointer by AND, the pointer mask then by exclusive-or.
struct MaskPair {
  int screen;
  int pointer;
};

// The text pointer of kinds 1..6 for character c.
MaskPair TextMasks(int kind, int character) {
  switch (kind) {
    case 1:
      return {0xFFFF, 0xFF00};
    case 2:
      return {0xFF00, 0xFF00 + character};
    case 3:
      return {0xFF00, 0xF000 + character};
    case 4:
      return {0xFF00, 0x0F00 + character};
    case 5:
      return {0x0000, 0xF000 + character};
    default:
      return {0x0000, 0x0F00 + character};
  }
}

// Glyph row 0..13 of a character from the shared font bitmap: word c * WordsPerGlyph + j holds
// rows 2j (low byte) and 2j + 1 (high byte).
int GlyphRow(int character, int glyph_row) {
  const int word = font::FontBitmap(character * font::WordsPerGlyph + glyph_row / 2);
  const int bits = (glyph_row % 2 == 0) ? word : (word >> 8);
  return bits & 0xFF;
}

// One of rows 1..14 of a graphics pointer of kind 1..6 over the 8x14 cell in pixel columns
// 4..11; `glyph` is the glyph row already moved into those columns.
MaskPair GraphicsMasks(int kind, int glyph) {
  switch (kind) {
    case 1:
      return {0xFFFF, 0x0FF0};
    case 2:
      return {0xF00F, 0xF00F};
    case 3:
      return {0xFFFF, ~glyph & 0x0FF0};
    case 4:
      return {0xFFFF, glyph};
    case 5:
      return {0xF00F, ~glyph & 0x0FF0};
    default:
      return {0xF00F, glyph};
  }
}

// Rows 1..14 from the kind (reading the glyph only for the kinds that show it), then the
// transparent rows 0 and 15.
void FillGraphicsMasks(int kind, int character, platform::Array<int16_t>& masks) {
  for (int r = 1; r <= 14; ++r) {
    const int glyph = (kind >= 3) ? GlyphRow(character, r - 1) << 4 : 0;
    const MaskPair row = GraphicsMasks(kind, glyph);
    masks(r) = Hex(static_cast<unsigned>(row.screen));
    masks(16 + r) = Hex(static_cast<unsigned>(row.pointer));
  }
  masks(0) = Hex(0xFFFF);
  masks(15) = Hex(0xFFFF);
  masks(16) = 0;
  masks(31) = 0;
}

void SetGraphicsPointer(const platform::Array<int16_t>& masks, int hot_x, int hot_y) {
  const platform::FarAddress address = platform::AddressOf(masks.data(), 32 * sizeof(int16_t));
  record.ax = 9;
  record.bx = static_cast<int16_t>(hot_x);
  record.cx = static_cast<int16_t>(hot_y);
  record.dx = static_cast<int16_t>(address.offset);
  record.es = static_cast<int16_t>(address.segment);
  CallDriver();
}

}  // namespace

void MouseSetup(const platform::Array<int32_t>& parameters, const int16_t& parameter_bound,
                platform::Array<int16_t>& masks, const int16_t& mask_bound,
                const int16_t& operations, const int16_t& character, int16_t& status) {
  (void)parameter_bound;
  (void)mask_bound;
  status = kNotDone;
  if (platform::FreeFarMemory() < 4096 || platform::FreeStringSpace() < 1024) return;
  if (!parameters.allocated() || parameters.LowerBound() > 1 || parameters.UpperBound() != 5) {
    status = kBadParameterBounds;
    return;
  }
  if (!masks.allocated() || masks.LowerBound() != 0 || masks.UpperBound() != 31) {
    status = kBadMaskBounds;
    return;
  }
  if (operations == 0) {
    record.ax = 0;
    CallDriver();
    status = record.ax;
    return;
  }
  if (MousePresent == 0) return;
  if (!font::FontBitmap.allocated() || font::FontBitmap.LowerBound() != 0 ||
      font::FontBitmap.UpperBound() != 2047) {
    status = kBadFontBitmap;
    return;
  }

  // Remainder and quotient truncate as the program's integer arithmetic does; a negative
  // operation word therefore names no screen type and converts nothing.
  const int screen_type = operations % 4;
  const int kind = (operations % 32) / 4;
  Geometry geometry;
  geometry.checked = screen_type >= 1 && screen_type <= 3;
  geometry.cells = geometry.checked && (operations & setup::kCellUnits) != 0;
  geometry.text = screen_type == 1;

  if ((operations & setup::kSetSpeed) != 0) {
    const Pair speed = Unpack(parameters(1));
    if (!Within(speed.a, 1, 128) || !Within(speed.b, 1, 128)) {
      status = kBadSpeed;
      return;
    }
    CallDriver(0x0F, static_cast<int>(speed.a), static_cast<int>(speed.b));
  }
  if ((operations & setup::kSetHorizontalRange) != 0) {
    const Pair range = geometry.HorizontalRange(Unpack(parameters(3)));
    if (geometry.checked &&
        (!Within(range.a, 0, geometry.MaxX()) || !Within(range.b, 0, geometry.MaxX()))) {
      status = kBadHorizontalRange;
      return;
    }
    CallDriver(0x07, static_cast<int>(range.a), static_cast<int>(range.b));
  }
  if ((operations & setup::kSetVerticalRange) != 0) {
    const Pair range = geometry.VerticalRange(Unpack(parameters(4)));
    if (geometry.checked &&
        (!Within(range.a, 0, geometry.MaxY()) || !Within(range.b, 0, geometry.MaxY()))) {
      status = kBadVerticalRange;
      return;
    }
    CallDriver(0x08, static_cast<int>(range.a), static_cast<int>(range.b));
  }
  if ((operations & setup::kSetPosition) != 0) {
    const Pair at = geometry.Position(Unpack(parameters(2)));
    if (geometry.checked &&
        (!Within(at.a, 0, geometry.MaxX()) || !Within(at.b, 0, geometry.MaxY()))) {
      status = kBadPosition;
      return;
    }
    CallDriver(0x04, static_cast<int>(at.a), static_cast<int>(at.b));
  }

  Pair hot_spot;
  if (screen_type == 2 || screen_type == 3) {
    hot_spot = Unpack(parameters(5));
    if (!Within(hot_spot.a, 0, 32) || !Within(hot_spot.b, 0, 32)) {
      status = kBadHotSpot;
      return;
    }
  }
  if ((screen_type == 1 || screen_type == 2) && !Within(character, 0, 255)) {
    status = kBadCharacter;
    return;
  }

  if (screen_type == 1 || screen_type == 2) {
    if (kind == 0 || kind == 7) {
      status = kBadShapeKind;
      return;
    }
    if (screen_type == 1) {
      const MaskPair text_masks = TextMasks(kind, character);
      record.ax = 0x0A;
      record.bx = 0;
      record.cx = Hex(static_cast<unsigned>(text_masks.screen));
      record.dx = Hex(static_cast<unsigned>(text_masks.pointer));
      CallDriver();
    } else {
      FillGraphicsMasks(kind, character, masks);
      SetGraphicsPointer(masks, static_cast<int>(hot_spot.a - 16),
                         static_cast<int>(hot_spot.b - 16));
    }
  } else if (screen_type == 3) {
    SetGraphicsPointer(masks, static_cast<int>(hot_spot.a - 16), static_cast<int>(hot_spot.b - 16));
  }
  status = kDone;
}

void MouseHide() {
  if (MousePresent == 0) return;
  record.ax = 2;
  CallDriver();
}

void MouseShow() {
  if (MousePresent == 0) return;
  record.ax = 1;
  CallDriver();
}

void MouseForgetButtons() {
  if (MousePresent == 0) return;
  // Its own record: the shared one keeps the registers of the set-up and show calls.
  Registers in;
  in.ax = kForgetButtonsFunction;
  Registers out;
  platform::CallInterrupt(0x33, in, out);
}

}  // namespace mous
