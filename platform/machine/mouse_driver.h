// The INT 33h mouse driver of the virtual PC.
//
// The program talks to it through CallInterrupt; the host feeds it the pointer position (in
// pixels of the current screen) and the buttons. The pointer is drawn over the picture by the
// host (OverlayPointer on a copy of the frame), never into the frame buffer, so ReadPixel and
// saved blocks never see it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "platform/machine/frame.h"
#include "platform/machine/interrupts.h"

namespace platform {

enum class MouseButton { kLeft = 1, kRight = 2 };
enum class ButtonState { kUp, kDown };

class DisplayAdapter;

class MouseDriver {
 public:
  // The driver reads the screen's mode from the adapter (its coordinates follow the mode) and
  // the time of day from `now_ms` (a press is reported to a look only shortly after it).
  MouseDriver(const DisplayAdapter& adapter, std::function<int64_t()> now_ms)
      : adapter_(adapter), now_ms_(std::move(now_ms)) {}

  // Whether the machine has a mouse at all (tests switch it off to check the no-mouse paths).
  void SetInstalled(bool installed) { installed_ = installed; }
  bool installed() const { return installed_; }

  // The driver's INT 33h entry: the standard functions 0..4, 7..0Ah and 0Fh, and this driver's
  // own function F0h, which forgets every press and release so far (the latch is emptied and
  // buttons held now count as up until they are released).
  void Interrupt(Registers& regs);

  // --- host side
  // The host pointer is at screen pixel (x, y) of the current mode.
  void HostMoveTo(double screen_x, double screen_y);
  void HostButton(MouseButton button, ButtonState state);
  // How many times a button went down or up since power-on.
  uint64_t button_changes() const { return button_changes_; }
  // Where the program last put the pointer (function 4), in screen pixels, once.
  std::optional<std::pair<double, double>> TakeWarp();
  bool PointerVisible() const;
  // The pointer's hot spot in screen pixels of the current mode (the window's copy-colour
  // command reads the colour there).
  std::pair<double, double> PointerScreenPosition() const { return ScreenOfVirtual(x_, y_); }
  // Draws the pointer into a copy of the frame (graphics: screen mask AND, then pointer mask
  // exclusive-or, at the hot spot; text: the cell's character and attribute masked).
  void OverlayPointer(Frame& frame) const;
  // The pixels OverlayPointer changes (empty while the pointer is hidden): a host that keeps its
  // picture shows these again from the program's frame when the pointer moves away.
  PixelRect PointerArea() const;

  void Reset();  // power-on state (not the program's reset call)

 private:
  const DisplayAdapter& adapter_;
  std::function<int64_t()> now_ms_;
  // The driver's default graphics pointer: an arrow with its tip at the hot spot.
  static std::array<uint16_t, 32> ArrowPointer();
  // Screen pixels of the current mode <-> the driver's virtual coordinates.
  void ResetSettings(int virtual_height);
  void ClampToRanges();
  std::pair<double, double> ScreenOfVirtual(int x, int y) const;

  bool installed_ = true;
  // Virtual coordinates: 0..639 across in every mode (two units a pixel in 320-wide modes).
  int x_ = 0, y_ = 0;
  int min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 199;
  int buttons_ = 0;
  // Buttons held when the program last asked to forget the buttons: they count as up until
  // they are released.
  int forgotten_buttons_ = 0;
  int pressed_since_read_ = 0;
  int64_t pressed_at_ms_ = 0;  // the machine's clock at the last press
  int show_counter_ = -1;
  int speed_x_ = 8, speed_y_ = 16;
  std::array<uint16_t, 32> pointer_masks_ = ArrowPointer();
  int hot_x_ = 0, hot_y_ = 0;
  bool text_pointer_software_ = true;
  uint16_t text_screen_mask_ = 0xFFFF, text_pointer_mask_ = 0x7700;
  std::optional<std::pair<double, double>> warp_;
  uint64_t button_changes_ = 0;
};

}  // namespace platform
