// Module KURS: WaitInput, the one place where the program waits for the user, and ShortWait.
//
// WaitInput talks to the machine only through software interrupts (video BIOS, console input,
// keyboard BIOS, mouse driver) and the drawing primitives, and lets FilterKey decide after every
// poll whether the wait is over. In graphics modes FilterKey holds each poll that does not end
// the wait for 0.1 s; that hold is what makes the drawn cursor bar blink.
#include "kurs/wait_input.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "klav/filter_key.h"
#include "mous/mouse.h"
#include "platform/machine/clock.h"
#include "platform/machine/display.h"
#include "platform/machine/interrupts.h"
#include "platform/runtime/basic.h"
#include "platform/runtime/memory.h"

namespace kurs {
namespace {

using platform::Hex;
using platform::Registers;

constexpr int kBarWidth = 8;
constexpr int kMaxCursorSize = 14;
constexpr int kTextVideoMode = 3;
constexpr int kTextRows = 25;
constexpr int kTextColumns = 80;
// Without a mouse only the key conditions, cell units and upper-case folding remain.
constexpr int kNoMouseFlagMask = 0x603;
constexpr int kMouseConditionMask = 0x1FC;

// The refusal result: three characters of code 255, which no key can give.
const std::string kRefusal(3, '\xFF');

Registers Call(int interrupt, const Registers& in) {
  Registers out;
  platform::CallInterrupt(interrupt, in, out);
  return out;
}

void MouseFunction(int function) {
  Registers in;
  in.ax = static_cast<int16_t>(function);
  Call(0x33, in);
}

// One pixel of the graphics cursor bar, i = 0..7 across and j = 0..size - 1 up from the bottom.
struct BarGeometry {
  bool cell_units = false;
  int row = 0;
  int column = 0;
  int size = 0;

  int PixelX(int i) const { return cell_units ? 8 * column - 8 + i : row - 3 + i; }
  int PixelY(int j) const { return cell_units ? 14 * row - 1 - j : column + 6 - j; }
};

// Everything one poll reads and FilterKey needs, kept for the whole wait.
struct PollState {
  int16_t buttons_in = 0;
  int16_t row_in = 0;
  int16_t column_in = 0;
  int16_t flags = 0;
  int16_t effective_flags = 0;
  int16_t page = 0;
  int16_t done = -1;
};

// One poll of keyboard, shift flags and mouse, judged by FilterKey.
void PollOnce(PollState& state, int16_t& buttons, int16_t& mouse_row, int16_t& mouse_column,
              std::string& key_string) {
  state.done = -1;
  int16_t shift_state = 0;
  key_string.clear();

  Registers console;
  console.ax = Hex(0x0600);
  console.dx = Hex(0x00FF);
  Registers got = Call(0x21, console);
  if ((got.flags & platform::kZeroFlag) == 0) {
    key_string.push_back(static_cast<char>(platform::Low(got.ax)));
    if (platform::Low(got.ax) == 0) {
      got = Call(0x21, console);
      key_string.push_back(static_cast<char>(platform::Low(got.ax)));
    }
  }

  Registers shift;
  shift.ax = Hex(0x0200);
  shift_state = platform::Low(Call(0x16, shift).ax);

  if (mous::MousePresent != 0) {
    Registers mouse;
    mouse.ax = 3;
    const Registers now = Call(0x33, mouse);
    buttons = now.bx;
    int x = now.cx;
    int y = now.dx;
    if ((state.effective_flags & kCellUnits) != 0) {
      x = platform::FloorDiv(x, 8) + 1;
      y = platform::FloorDiv(y, state.page < 0 ? 14 : 8) + 1;
    }
    mouse_column = static_cast<int16_t>(x);
    mouse_row = static_cast<int16_t>(y);
  }

  klav::FilterKey(state.buttons_in, state.column_in, state.row_in, buttons, mouse_row, mouse_column,
                  shift_state, state.flags, state.effective_flags, state.page, state.done,
                  key_string);
}

void DrawBar(const BarGeometry& bar, int colour) {
  // The bar is part of the picture while it shows; the display is told which pixels it covers,
  // so that a colour copied or a screen saved from the window is the picture's own.
  platform::MarkBlinkingBar(bar.PixelX(0), bar.PixelY(bar.size - 1), bar.PixelX(kBarWidth - 1),
                            bar.PixelY(0), colour);
  platform::DrawLine(bar.PixelX(0), bar.PixelY(bar.size - 1), bar.PixelX(kBarWidth - 1),
                     bar.PixelY(0), colour, platform::LineKind::kFilledBox);
}

void PutBack(const BarGeometry& bar,
             const std::array<std::array<int16_t, kMaxCursorSize>, kBarWidth>& saved) {
  for (int i = 0; i < kBarWidth; ++i) {
    for (int j = 0; j < bar.size; ++j) {
      platform::PlotPixel(bar.PixelX(i), bar.PixelY(j), saved[i][j]);
    }
  }
  platform::UnmarkBlinkingBar();
}

}  // namespace

void WaitInput(int16_t& row, int16_t& column, const int16_t& cursor_size, const int16_t& flags,
               int16_t& buttons, int16_t& mouse_row, int16_t& mouse_column,
               const int16_t& cursor_colour, const int16_t& page, std::string& key_string) {
  // The picture under the graphics cursor bar, (i, j) = (across, up from the bottom).
  std::array<std::array<int16_t, kMaxCursorSize>, kBarWidth> saved{};

  if (platform::FreeFarMemory() < 4096 || platform::FreeStringSpace() < 1024) {
    key_string = kRefusal;
    return;
  }

  PollState state;
  state.flags = flags;
  state.effective_flags =
      mous::MousePresent == 0 ? static_cast<int16_t>(flags & kNoMouseFlagMask) : flags;
  state.page = page;
  const bool mouse_wanted = (state.effective_flags & kMouseConditionMask) != 0;
  const int size = (state.effective_flags & 3) != 0 ? cursor_size : 0;

  Registers mode_query;
  mode_query.ax = Hex(0x0F00);
  const int video_mode = platform::Low(Call(0x10, mode_query).ax);
  if ((page < 0 && video_mode == kTextVideoMode) || (page >= 0 && video_mode != kTextVideoMode) ||
      size > kMaxCursorSize) {
    key_string = kRefusal;
    return;
  }

  state.buttons_in = buttons;
  state.column_in = mouse_column;
  state.row_in = mouse_row;

  // The driver counts hides and shows; three shows make the pointer visible even after up to
  // three earlier hides.
  if (mouse_wanted) {
    for (int n = 0; n < 3; ++n) MouseFunction(1);
  }

  if (page < 0) {
    BarGeometry bar;
    bar.cell_units = (state.effective_flags & kCellUnits) != 0;
    bar.row = row;
    bar.column = column;
    bar.size = size;
    const int colour = std::abs(static_cast<int>(cursor_colour)) % 16;

    int phase = 0;
    if (mouse_wanted) MouseFunction(2);
    for (int i = 0; i < kBarWidth; ++i) {
      for (int j = 0; j < size; ++j) {
        saved[i][j] = static_cast<int16_t>(platform::ReadPixel(bar.PixelX(i), bar.PixelY(j)));
      }
    }
    if (mouse_wanted) MouseFunction(1);

    for (;;) {
      if (size > 0) {
        if (phase == 0) {
          DrawBar(bar, colour);
        } else {
          PutBack(bar, saved);
        }
      }
      PollOnce(state, buttons, mouse_row, mouse_column, key_string);
      if (state.done != 0) break;
      phase = 1 - phase;
    }

    // The wait always ends with the picture as it was before the call.
    if (size > 0) {
      if (mouse_wanted) MouseFunction(2);
      PutBack(bar, saved);
    }
  } else {
    if (row < 1) row = 1;
    if (row > kTextRows) row = kTextRows;
    if (column < 1) column = 1;
    if (column > kTextColumns) column = kTextColumns;

    // Start line 8 - s, end line 7 for s = 1..8; bit 5 of the start line hides the cursor for
    // s = 0. Computed in 16 bits as the register holds it.
    const int sign = size > 0 ? 1 : (size < 0 ? -1 : 0);
    Registers shape;
    shape.ax = Hex(0x0100);
    shape.cx = Hex(static_cast<unsigned>(((1 - sign) * 32 - size) * 256 + 0x0807));
    Call(0x10, shape);

    for (;;) {
      Registers place;
      place.ax = Hex(0x0200);
      place.bx = static_cast<int16_t>((page & 0xFF) << 8);
      place.dx = platform::Word(static_cast<unsigned>(row - 1), static_cast<unsigned>(column - 1));
      Call(0x10, place);
      PollOnce(state, buttons, mouse_row, mouse_column, key_string);
      if (state.done != 0) break;
      // Text-mode polls are not held by FilterKey; an empty poll sleeps a tick so that the wait
      // sleeps instead of spinning, and wakes as soon as input arrives.
      if (key_string.empty()) platform::SleepOneTick(platform::Wake::kOnInput);
    }
  }

  if (mouse_wanted) MouseFunction(2);
}

void ShortWait(const int16_t& milliseconds) {
  const int32_t microseconds = static_cast<int32_t>(milliseconds) * 1000;
  // CX holds the upper and DX the lower 16 bits of the microseconds.
  int32_t high = microseconds / 65536;
  if (microseconds % 65536 != 0 && microseconds < 0) --high;
  const int32_t low = microseconds - 65536 * high;
  Registers wait;
  wait.ax = Hex(0x8600);
  wait.cx = Hex(static_cast<unsigned>(high));
  wait.dx = Hex(static_cast<unsigned>(low));
  Registers out;
  platform::CallInterrupt(0x15, wait, out);
}

}  // namespace kurs
