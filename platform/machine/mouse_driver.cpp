// The INT 33h mouse driver of the virtual PC.
//
// Positions are kept in the driver's virtual coordinates: 0..639 across in every mode (two units
// a pixel in the 320-wide modes) and pixels down, except in the text mode, where a row of cells
// is 8 units tall (a 640x200 plane). The host reports the pointer in screen pixels and the
// program sees only virtual units, so the same program code works on every screen.
#include "platform/machine/mouse_driver.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/machine/adapter.h"
#include "platform/machine/clock.h"
#include "platform/runtime/memory.h"

namespace platform {
namespace {

constexpr int kVirtualWidth = 640;
constexpr int kTextVirtualHeight = 200;
constexpr int kTextCellUnits = 8;
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kButtonCount = 2;
// How long a press that has already ended is still reported to the next look: longer than the
// program ever goes between two looks while it waits for input.
constexpr int64_t kPressLatchMs = 500;
constexpr int kDefaultSpeedX = 8;
constexpr int kDefaultSpeedY = 16;
constexpr uint16_t kDefaultTextScreenMask = 0xFFFF;
constexpr uint16_t kDefaultTextPointerMask = 0x7700;
// The driver's functions (AX).
enum MouseFunction : uint16_t {
  kReset = 0x00,
  kShowPointer = 0x01,
  kHidePointer = 0x02,
  kReadButtonsAndPosition = 0x03,
  kSetPosition = 0x04,
  kSetHorizontalRange = 0x07,
  kSetVerticalRange = 0x08,
  kSetGraphicsPointer = 0x09,
  kSetTextPointer = 0x0A,
  kSetSpeed = 0x0F,
  // This driver's own function beyond the standard set (which has nothing like it): forget
  // every press and release made so far.
  kForgetButtons = 0xF0,
};

// The default arrow: 'X' is its black outline, '#' its white body, '.' shows the picture. The
// outline clears the pixels (screen mask 0, pointer mask 0) and the body sets all their bits
// (screen mask 0, pointer mask 1), so the arrow shows on any background.
constexpr std::string_view kArrowRows[16] = {
    "X...............", "XX..............", "X#X.............", "X##X............",
    "X###X...........", "X####X..........", "X#####X.........", "X######X........",
    "X#######X.......", "X########X......", "X#####XXXXX.....", "X##X##X.........",
    "X#X.X##X........", "XX..X##X........", "X....X##X.......", ".....XXXX.......",
};

int VirtualHeight(const ModeInfo& mode) {
  return mode.graphics ? mode.height : kTextVirtualHeight;
}

}  // namespace

std::array<uint16_t, 32> MouseDriver::ArrowPointer() {
  std::array<uint16_t, 32> masks{};
  for (int row = 0; row < 16; ++row) {
    uint16_t screen_mask = 0;
    uint16_t pointer_mask = 0;
    for (int column = 0; column < 16; ++column) {
      const auto bit = static_cast<uint16_t>(0x8000u >> column);
      const char cell = kArrowRows[row][static_cast<std::size_t>(column)];
      if (cell == '.') screen_mask = static_cast<uint16_t>(screen_mask | bit);
      if (cell == '#') pointer_mask = static_cast<uint16_t>(pointer_mask | bit);
    }
    masks[static_cast<std::size_t>(row)] = screen_mask;
    masks[static_cast<std::size_t>(16 + row)] = pointer_mask;
  }
  return masks;
}

void MouseDriver::Reset() {
  installed_ = true;
  buttons_ = 0;
  pressed_at_ms_ = 0;
  warp_.reset();
  ResetSettings(kTextVirtualHeight);
}

// What both power-on and the program's reset call set: the pointer hidden in the middle of the
// whole screen, the ranges, speeds and shapes as they come, and no press waiting to be read.
void MouseDriver::ResetSettings(int virtual_height) {
  show_counter_ = -1;
  min_x_ = 0;
  max_x_ = kVirtualWidth - 1;
  min_y_ = 0;
  max_y_ = virtual_height - 1;
  x_ = kVirtualWidth / 2;
  y_ = virtual_height / 2;
  pressed_since_read_ = 0;
  forgotten_buttons_ = 0;
  speed_x_ = kDefaultSpeedX;
  speed_y_ = kDefaultSpeedY;
  pointer_masks_ = ArrowPointer();
  hot_x_ = 0;
  hot_y_ = 0;
  text_pointer_software_ = true;
  text_screen_mask_ = kDefaultTextScreenMask;
  text_pointer_mask_ = kDefaultTextPointerMask;
}

void MouseDriver::ClampToRanges() {
  x_ = std::clamp(x_, min_x_, max_x_);
  y_ = std::clamp(y_, min_y_, max_y_);
}

std::pair<double, double> MouseDriver::ScreenOfVirtual(int x, int y) const {
  const ModeInfo& mode = adapter_.mode();
  // Whole screen pixels: in the 320-wide modes screen x is virtual x div 2.
  const double screen_x = std::floor(static_cast<double>(x) * mode.width / kVirtualWidth);
  const double screen_y =
      mode.graphics ? y : std::floor(static_cast<double>(y) * mode.height / kTextVirtualHeight);
  return {screen_x, screen_y};
}

void MouseDriver::Interrupt(Registers& regs) {
  const auto function = static_cast<uint16_t>(regs.ax);
  if (!installed_) {
    // Without a driver the interrupt vector leads nowhere; only the reset's answer is defined:
    // AX = 0, no mouse.
    if (function == kReset) regs.ax = 0;
    return;
  }
  switch (function) {
    case kReset: {
      ResetSettings(VirtualHeight(adapter_.mode()));
      regs.ax = Hex(0xFFFF);
      regs.bx = kButtonCount;
      break;
    }
    case kShowPointer:
      if (show_counter_ < 0) ++show_counter_;
      break;
    case kHidePointer:
      // The counter only has to stay far from overflowing; no program hides this often.
      if (show_counter_ > -30000) --show_counter_;
      break;
    case kReadButtonsAndPosition: {
      // A press since the last look counts as down, so a click shorter than the program's
      // polling interval is never lost. A press made long before the look, while the program
      // was not watching the mouse (during the help, say), would have gone unseen on the PC;
      // reported now it would act on a screen the user never clicked on, so it is forgotten.
      int64_t since_press_ms = (now_ms_() - pressed_at_ms_) % kMillisecondsPerDay;
      if (since_press_ms < 0) since_press_ms += kMillisecondsPerDay;
      const int latched = since_press_ms <= kPressLatchMs ? pressed_since_read_ : 0;
      regs.bx = static_cast<int16_t>((buttons_ & ~forgotten_buttons_) | latched);
      pressed_since_read_ = 0;
      regs.cx = static_cast<int16_t>(x_);
      regs.dx = static_cast<int16_t>(y_);
      break;
    }
    case kSetPosition:
      x_ = regs.cx;
      y_ = regs.dx;
      ClampToRanges();
      warp_ = ScreenOfVirtual(x_, y_);
      break;
    case kSetHorizontalRange:
      min_x_ = std::min<int>(regs.cx, regs.dx);
      max_x_ = std::max<int>(regs.cx, regs.dx);
      ClampToRanges();
      break;
    case kSetVerticalRange:
      min_y_ = std::min<int>(regs.cx, regs.dx);
      max_y_ = std::max<int>(regs.cx, regs.dx);
      ClampToRanges();
      break;
    case kSetGraphicsPointer: {
      const uint8_t* image =
          ResolveFar(static_cast<uint16_t>(regs.es), static_cast<uint16_t>(regs.dx), 64);
      // An address that names no mapped memory leaves the pointer as it was.
      if (image == nullptr) break;
      for (std::size_t word = 0; word < pointer_masks_.size(); ++word) {
        pointer_masks_[word] = static_cast<uint16_t>(image[2 * word] | (image[2 * word + 1] << 8));
      }
      hot_x_ = regs.bx;
      hot_y_ = regs.cx;
      break;
    }
    case kSetTextPointer:
      text_pointer_software_ = regs.bx == 0;
      text_screen_mask_ = static_cast<uint16_t>(regs.cx);
      text_pointer_mask_ = static_cast<uint16_t>(regs.dx);
      break;
    case kSetSpeed:
      speed_x_ = regs.cx;
      speed_y_ = regs.dx;
      break;
    case kForgetButtons:
      // Whatever the buttons did so far was meant for something the program has finished with
      // (the help screen): the latch is emptied, and a button still held counts as up until it
      // is released, so that neither acts on what the program shows next.
      pressed_since_read_ = 0;
      forgotten_buttons_ = buttons_;
      break;
    default:
      // Functions this driver does not provide leave the registers as they were.
      break;
  }
}

void MouseDriver::HostMoveTo(double screen_x, double screen_y) {
  const ModeInfo& mode = adapter_.mode();
  if (!std::isfinite(screen_x) || !std::isfinite(screen_y) || mode.width <= 0 || mode.height <= 0) {
    return;
  }
  const double virtual_x = std::floor(screen_x * kVirtualWidth / mode.width);
  const double virtual_y = mode.graphics ? std::floor(screen_y)
                                         : std::floor(screen_y * kTextVirtualHeight / mode.height);
  // Clamp in double first so that a far-off host position cannot overflow the integers.
  x_ = static_cast<int>(std::clamp(virtual_x, -32768.0, 32767.0));
  y_ = static_cast<int>(std::clamp(virtual_y, -32768.0, 32767.0));
  ClampToRanges();
}

void MouseDriver::HostButton(MouseButton button, ButtonState state) {
  const int bit = static_cast<int>(button);
  ++button_changes_;
  if (state == ButtonState::kDown) {
    buttons_ |= bit;
    // The latch holds the buttons that were down together at the last press: a click of one
    // button that ended before the other was pressed is not part of it, so two separate clicks
    // between two reads never look like both buttons at once (which means "leave" to the
    // program). A forgotten button still held is no part of it either.
    pressed_since_read_ = buttons_ & ~forgotten_buttons_;
    pressed_at_ms_ = now_ms_();
  } else {
    buttons_ &= ~bit;
    forgotten_buttons_ &= ~bit;
  }
}

std::optional<std::pair<double, double>> MouseDriver::TakeWarp() {
  std::optional<std::pair<double, double>> warp = warp_;
  warp_.reset();
  return warp;
}

bool MouseDriver::PointerVisible() const {
  return installed_ && show_counter_ >= 0;
}

PixelRect MouseDriver::PointerArea() const {
  if (!PointerVisible()) return PixelRect{};
  const ModeInfo& mode = adapter_.mode();
  const PixelRect screen{0, 0, mode.width, mode.height};
  if (!mode.graphics) {
    const int column = std::clamp(x_ / kTextCellUnits, 0, kTextColumns - 1);
    const int row = std::clamp(y_ / kTextCellUnits, 0, kTextRows - 1);
    const int cell_height = mode.height / kTextRows;
    return Intersection(screen, PixelRect{column * 8, row * cell_height, 8, cell_height});
  }
  const auto [screen_x, screen_y] = ScreenOfVirtual(x_, y_);
  return Intersection(screen, PixelRect{static_cast<int>(screen_x) - hot_x_,
                                        static_cast<int>(screen_y) - hot_y_, 16, 16});
}

void MouseDriver::OverlayPointer(Frame& frame) const {
  if (!PointerVisible()) return;
  const DisplayAdapter& adapter = adapter_;
  const ModeInfo& mode = adapter.mode();

  if (!mode.graphics) {
    // The cell under the pointer is drawn again with its character-and-attribute word masked.
    const int column = std::clamp(x_ / kTextCellUnits, 0, kTextColumns - 1);
    const int row = std::clamp(y_ / kTextCellUnits, 0, kTextRows - 1);
    const auto word = static_cast<uint16_t>(adapter.CellAttribute(column, row) << 8 |
                                            adapter.CellCharacter(column, row));
    const auto shown = static_cast<uint16_t>((word & text_screen_mask_) ^ text_pointer_mask_);
    CellOverride cell;
    cell.column = column;
    cell.row = row;
    cell.character = static_cast<uint8_t>(shown & 0xFF);
    cell.attribute = static_cast<uint8_t>(shown >> 8);
    // Only that cell's pixels are drawn again, so that whatever the host has already drawn over
    // the rest of the frame stays.
    adapter.RenderCell(frame, cell);
    return;
  }

  if (frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() < static_cast<std::size_t>(frame.width) * frame.height) {
    return;
  }
  const int all_ones = mode.colours >= 256 ? 255 : 15;
  const auto [screen_x, screen_y] = ScreenOfVirtual(x_, y_);
  const int left = static_cast<int>(screen_x) - hot_x_;
  const int top = static_cast<int>(screen_y) - hot_y_;
  for (int row = 0; row < 16; ++row) {
    const int y = top + row;
    if (y < 0 || y >= frame.height) continue;
    const uint16_t screen_mask = pointer_masks_[static_cast<std::size_t>(row)];
    const uint16_t pointer_mask = pointer_masks_[static_cast<std::size_t>(16 + row)];
    for (int column = 0; column < 16; ++column) {
      const int x = left + column;
      if (x < 0 || x >= frame.width) continue;
      const auto bit = static_cast<uint16_t>(0x8000u >> column);
      auto& pixel = frame.pixels[static_cast<std::size_t>(y) * frame.width + x];
      int colour = pixel & ((screen_mask & bit) != 0 ? all_ones : 0);
      colour ^= (pointer_mask & bit) != 0 ? all_ones : 0;
      pixel = static_cast<uint8_t>(colour);
    }
  }
}

}  // namespace platform
