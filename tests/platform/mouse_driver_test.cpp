// The INT 33h mouse driver: reset, the press latch, the show counter, ranges, the conversion
// between screen pixels and the driver's coordinates in every kind of screen, warps, and the
// pointer drawn over a copy of the picture.
#include "platform/machine/mouse_driver.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine/clock.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/machine.h"
#include "platform/runtime/memory.h"
#include "tests/support/test_machine.h"

namespace {

using platform::ButtonState;
using platform::MouseButton;
using platform::Registers;
using testing_support::TestMachine;

// Each test gets a fresh TestMachine as a member, built before the test body. Tests drive the
// driver through INT 33h, as a program does, and directly through Mouse() for host actions such as
// moves and button presses.
class DriverTest : public ::testing::Test {
 protected:
  static platform::MouseDriver& Mouse() { return platform::Pc().mouse(); }

  // Each argument is narrowed to int16_t, so a word such as FF00h enters its register as a
  // negative number. Registers not passed keep their defaults.
  static Registers Call(int ax, int bx = 0, int cx = 0, int dx = 0) {
    Registers in;
    in.ax = static_cast<int16_t>(ax);
    in.bx = static_cast<int16_t>(bx);
    in.cx = static_cast<int16_t>(cx);
    in.dx = static_cast<int16_t>(dx);
    Registers out;
    platform::CallInterrupt(0x33, in, out);
    return out;
  }

  // Function 3 reports driver coordinates, x in CX and y in DX. In some modes these differ from
  // screen pixels, as the mode test shows.
  static std::pair<int, int> Position() {
    const Registers state = Call(3);
    return {state.cx, state.dx};
  }

  // BX holds bit 0 for the left button and bit 1 for the right, so a chord reads as 3.
  static int Buttons() { return Call(3).bx; }

  // Sets a whole graphics pointer image through function 9, as a program does.
  void SetImage(const std::array<uint16_t, 32>& words, int hot_x, int hot_y) {
    // The words are copied into the fixture first, so the far address given to function 9 points
    // at storage that lasts as long as the test.
    image_ = words;
    const platform::FarAddress address = platform::AddressOf(image_.data(), sizeof(image_));
    Registers in;
    in.ax = 9;
    in.bx = static_cast<int16_t>(hot_x);
    in.cx = static_cast<int16_t>(hot_y);
    // ES:DX carry the image's far address and BX, CX the hot spot. The image is 16 words of screen
    // mask followed by 16 words of pointer mask.
    in.dx = static_cast<int16_t>(address.offset);
    in.es = static_cast<int16_t>(address.segment);
    Registers out;
    platform::CallInterrupt(0x33, in, out);
  }

  // A screen of one colour in the given mode, the driver reset for it.
  static void Screen(int mode, int colour) {
    platform::DisplayAdapter& adapter = platform::Pc().adapter();
    adapter.SetMode(*platform::ScreenModeOf(mode));
    for (int y = 0; y < adapter.mode().height; ++y) {
      for (int x = 0; x < adapter.mode().width; ++x) {
        adapter.SetPixel(x, y, static_cast<uint8_t>(colour));
      }
    }
    // The reset follows the mode change because the defaults it restores depend on the mode. After
    // mode 9 it puts the pointer at 320,175, the middle of 640x350.
    Call(0);
  }

  // The pointer is drawn on a copy rendered from the adapter, so the frame buffer never holds it;
  // the graphics test checks this with Pixel.
  static platform::Frame Overlaid() {
    platform::Frame frame;
    platform::Pc().adapter().RenderFrame(frame);
    Mouse().OverlayPointer(frame);
    return frame;
  }

  // Frames hold one colour index per pixel, row by row.
  static int PixelAt(const platform::Frame& frame, int x, int y) {
    return frame.pixels[static_cast<std::size_t>(y) * frame.width + x];
  }

  TestMachine machine;
  std::array<uint16_t, 32> image_{};
};

// Before the reset, function 7 narrows the horizontal range and function 4 moves the pointer.
// Afterwards, moves to -50 and 5000 land on 0,0 and 639,349, which shows the range is the whole
// screen again. AX -1 is FFFFh, the installed answer.
TEST_F(DriverTest, ResetAnswersAndRestoresTheDefaults) {
  Screen(9, 6);
  Call(7, 0, 100, 200);
  Call(1);
  Call(4, 0, 150, 10);
  Mouse().HostButton(MouseButton::kLeft, ButtonState::kDown);
  Mouse().HostButton(MouseButton::kLeft, ButtonState::kUp);

  const Registers reset = Call(0);
  EXPECT_EQ(reset.ax, -1);
  EXPECT_EQ(reset.bx, 2);
  EXPECT_FALSE(Mouse().PointerVisible()) << "hidden after a reset";
  EXPECT_EQ(Position(), std::make_pair(320, 175)) << "the middle of the 640x350 screen";
  EXPECT_EQ(Buttons(), 0) << "a press before the reset is forgotten";
  Mouse().HostMoveTo(-50, -50);
  EXPECT_EQ(Position(), std::make_pair(0, 0));
  Mouse().HostMoveTo(5000, 5000);
  EXPECT_EQ(Position(), std::make_pair(639, 349));

  // The default pointer is an arrow with its tip at the hot spot: a dark tip, a light body
  // and the picture beside it.
  Call(1);
  Mouse().HostMoveTo(100, 100);
  const platform::Frame frame = Overlaid();
  // The tip sits at the hot spot, so the pixel under the position is dark and the one to its left
  // keeps the picture's colour 6.
  EXPECT_EQ(PixelAt(frame, 100, 100), 0);
  EXPECT_EQ(PixelAt(frame, 101, 104), 15);
  EXPECT_EQ(PixelAt(frame, 110, 101), 6);
  EXPECT_EQ(PixelAt(frame, 99, 100), 6);
}

TEST_F(DriverTest, WithoutADriverOnlyTheResetAnswers) {
  // Uninstalled, the reset returns 0 in AX, and function 3 leaves the values passed in BX, CX and
  // DX in place.
  Mouse().SetInstalled(false);
  EXPECT_EQ(Call(0).ax, 0);
  const Registers state = Call(3, 77, 88, 99);
  EXPECT_EQ(state.bx, 77);
  EXPECT_EQ(state.cx, 88);
  EXPECT_EQ(state.dx, 99);
  Call(1);
  EXPECT_FALSE(Mouse().PointerVisible());
}

TEST_F(DriverTest, OtherFunctionsLeaveTheRegisters) {
  // Function 20h is not handled, so every register returns as it went in.
  const Registers out = Call(0x20, 1, 2, 3);
  EXPECT_EQ(out.ax, 0x20);
  EXPECT_EQ(out.bx, 1);
  EXPECT_EQ(out.cx, 2);
  EXPECT_EQ(out.dx, 3);
}

// The host button events fed between a reset and two reads of function 3, with the bits each read
// must return.
struct LatchCase {
  const char* name;
  std::vector<std::pair<MouseButton, ButtonState>> events;
  int first_read;
  int second_read;
};

// A press seen since the last read counts in the next read even if released, then clears; a held
// button counts in every read. For example, "right clicked while left held" reads 3, then 1.
TEST_F(DriverTest, PressesAreLatchedUntilTheNextRead) {
  const auto L = MouseButton::kLeft;
  const auto R = MouseButton::kRight;
  const auto down = ButtonState::kDown;
  const auto up = ButtonState::kUp;
  const std::vector<LatchCase> cases = {
      {"nothing", {}, 0, 0},
      {"left held", {{L, down}}, 1, 1},
      {"left clicked between reads", {{L, down}, {L, up}}, 1, 0},
      {"right clicked between reads", {{R, down}, {R, up}}, 2, 0},
      {"right clicked while left held", {{L, down}, {R, down}, {R, up}}, 3, 1},
      {"both clicked", {{L, down}, {R, down}, {L, up}, {R, up}}, 3, 0},
      {"left, then right clicked between reads", {{L, down}, {L, up}, {R, down}, {R, up}}, 2, 0},
      {"release alone", {{L, up}}, 0, 0},
  };
  for (const LatchCase& c : cases) {
    Call(0);
    // These releases lift any button a previous case left down, such as in "left held".
    Mouse().HostButton(L, up);
    Mouse().HostButton(R, up);
    for (const auto& [button, state] : c.events) Mouse().HostButton(button, state);
    EXPECT_EQ(Buttons(), c.first_read) << c.name;
    EXPECT_EQ(Buttons(), c.second_read) << c.name;
  }
}

// The 600000 microseconds are 0.6 seconds of machine time. The latched chord is gone by then, but
// a button still held counts.
TEST_F(DriverTest, APressLongBeforeTheReadIsForgottenUnlessStillHeld) {
  Call(0);
  Mouse().HostButton(MouseButton::kLeft, ButtonState::kDown);
  Mouse().HostButton(MouseButton::kRight, ButtonState::kDown);
  Mouse().HostButton(MouseButton::kLeft, ButtonState::kUp);
  Mouse().HostButton(MouseButton::kRight, ButtonState::kUp);
  platform::SleepMicroseconds(600000);
  EXPECT_EQ(Buttons(), 0) << "a chord made while nobody looked";
  Mouse().HostButton(MouseButton::kLeft, ButtonState::kDown);
  platform::SleepMicroseconds(600000);
  EXPECT_EQ(Buttons(), 1) << "a button still held";
}

// Function F0h clears the latch, and a button held through it reads as up until it is released and
// pressed again. Presses after the call count as usual, so "left held, then right clicked" gives
// 2.
TEST_F(DriverTest, ForgettingTheButtonsDropsTheLatchAndHeldButtonsUntilReleased) {
  const auto L = MouseButton::kLeft;
  const auto R = MouseButton::kRight;
  const auto down = ButtonState::kDown;
  const auto up = ButtonState::kUp;
  struct Case {
    const char* name;
    std::vector<std::pair<MouseButton, ButtonState>> before;  // then function F0h
    std::vector<std::pair<MouseButton, ButtonState>> after;
    int read;
  };
  const std::vector<Case> cases = {
      {"a click", {{L, down}, {L, up}}, {}, 0},
      {"both clicked", {{L, down}, {R, down}, {L, up}, {R, up}}, {}, 0},
      {"both held", {{L, down}, {R, down}}, {}, 0},
      {"held, then released", {{L, down}}, {{L, up}}, 0},
      {"held, released and pressed again", {{L, down}}, {{L, up}, {L, down}}, 1},
      {"left held, then right clicked", {{L, down}}, {{R, down}, {R, up}}, 2},
      {"a click after it", {}, {{R, down}, {R, up}}, 2},
  };
  for (const Case& c : cases) {
    Call(0);
    Mouse().HostButton(L, up);
    Mouse().HostButton(R, up);
    for (const auto& [button, state] : c.before) Mouse().HostButton(button, state);
    Call(0xF0);
    for (const auto& [button, state] : c.after) Mouse().HostButton(button, state);
    EXPECT_EQ(Buttons(), c.read) << c.name;
  }
  // The reset forgets what was forgotten: a button held through it counts again.
  Mouse().HostButton(L, down);
  Call(0xF0);
  Call(0);
  EXPECT_EQ(Buttons(), 1);
}

// Function 1 shows and function 2 hides. The cases fit a counter one step below visible after a
// reset, lowered by each hide and raised by each show unless already visible. So "ssh" ends
// hidden, while "hss" needs both shows.
TEST_F(DriverTest, ShowCounterNeverRisesAboveVisible) {
  struct CounterCase {
    const char* calls;  // s = show, h = hide
    bool visible;
  };
  const std::vector<CounterCase> cases = {
      {"", false},     {"s", true},     {"ss", true},         {"ssh", false},
      {"sh", false},   {"shs", true},   {"hs", false},        {"hss", true},
      {"shhs", false}, {"shhss", true}, {"sssshhhsss", true},
  };
  for (const CounterCase& c : cases) {
    Call(0);
    for (const char* call = c.calls; *call != '\0'; ++call) Call(*call == 's' ? 1 : 2);
    EXPECT_EQ(Mouse().PointerVisible(), c.visible) << '"' << c.calls << '"';
  }
}

// Mode 12 maps pixels to driver units one to one. The horizontal range 100 to 200 pulls x 300 to
// 200. Function 8, given 60 before 50, still limits y to 50..60, so y 300 becomes 60.
TEST_F(DriverTest, RangesHoldThePointer) {
  Screen(12, 0);
  Call(4, 0, 300, 300);
  Call(7, 0, 100, 200);
  EXPECT_EQ(Position(), std::make_pair(200, 300)) << "a new range takes the pointer in";
  Call(8, 0, 60, 50);  // given the wrong way round
  EXPECT_EQ(Position(), std::make_pair(200, 60));
  Mouse().HostMoveTo(10, 10);
  EXPECT_EQ(Position(), std::make_pair(100, 50));
  Mouse().HostMoveTo(150, 55);
  EXPECT_EQ(Position(), std::make_pair(150, 55));
  // Takes any warp left by earlier calls, so the warp checked below comes from the next function 4
  // alone.
  Mouse().TakeWarp();
  Call(4, 0, 0, 500);
  // The requested 0,500 is held to 100,60, and the host is asked to warp to that held position.
  EXPECT_EQ(Position(), std::make_pair(100, 60));
  EXPECT_EQ(Mouse().TakeWarp(), std::make_optional(std::make_pair(100.0, 60.0)))
      << "the warp goes where the pointer really is";
}

// screen_x and screen_y are host pixels given to HostMoveTo. x and y are what function 3 must
// report. warp_x and warp_y are where sending x and y back through function 4 puts the host
// pointer.
struct ModeCase {
  int mode;
  double screen_x, screen_y;
  int x, y;
  double warp_x, warp_y;
};

// Mode 13 doubles x: 319.7 reads as 639, and 639 warps back to pixel 319. Text mode halves y:
// pixel 15 reads as 7, and 7 warps back to pixel 14.
TEST_F(DriverTest, ScreenPixelsAndDriverCoordinatesInEveryMode) {
  // Text mode: 640x400 pixels shown, 640x200 for the driver. The 320-wide screen: two units a
  // pixel across.
  const std::vector<ModeCase> cases = {
      {9, 100, 200, 100, 200, 100, 200}, {12, 639, 479, 639, 479, 639, 479},
      {13, 100, 50, 200, 50, 100, 50},   {13, 319.7, 199, 639, 199, 319, 199},
      {0, 100, 200, 100, 100, 100, 200}, {0, 17, 15, 17, 7, 17, 14},
  };
  for (const ModeCase& c : cases) {
    platform::Pc().adapter().SetMode(*platform::ScreenModeOf(c.mode));
    Call(0);
    Mouse().HostMoveTo(c.screen_x, c.screen_y);
    EXPECT_EQ(Position(), std::make_pair(c.x, c.y)) << "mode " << c.mode << " " << c.screen_x;
    EXPECT_FALSE(Mouse().TakeWarp().has_value()) << "the host's own moves are no warps";
    Call(4, 0, c.x, c.y);
    const auto warp = Mouse().TakeWarp();
    ASSERT_TRUE(warp.has_value());
    EXPECT_EQ(*warp, std::make_pair(c.warp_x, c.warp_y)) << "mode " << c.mode;
    EXPECT_FALSE(Mouse().TakeWarp().has_value()) << "a warp is taken once";
  }
}

TEST_F(DriverTest, GraphicsPointerMasksTheColourBitsAtTheHotSpot) {
  // Row 0: pixels 0-3 keep the picture (screen mask F000h), pixels 0, 1, 4 and 5 get all bits
  // flipped (pointer mask CC00h); every other row shows the picture unchanged.
  std::array<uint16_t, 32> words{};
  // Screen mask rows 1 to 15 keep every pixel, and the pointer mask words after words[16] stay
  // zero, so those rows change nothing.
  for (int row = 1; row < 16; ++row) words[static_cast<std::size_t>(row)] = 0xFFFF;
  words[0] = 0xF000;
  words[16] = 0xCC00;
  // Hot spot 3,1 at pixel 100,50 puts the image's top-left at 97,49. The screen mask is ANDed and
  // the pointer mask XORed, so pixels 4 and 5 get every colour bit set (15 in mode 12, 255 in mode
  // 13) and pixels 6 and 7 become 0.
  for (const auto& [mode, colour, all_ones] :
       std::vector<std::array<int, 3>>{{12, 6, 15}, {13, 100, 255}}) {
    Screen(mode, colour);
    SetImage(words, 3, 1);
    Call(1);
    // Mode 13 counts two driver units per pixel, so 200 reaches the same pixel 100 as 100 does in
    // mode 12.
    Call(4, 0, mode == 13 ? 200 : 100, 50);
    const platform::Frame frame = Overlaid();
    const int flipped = colour ^ all_ones;
    const std::array<int, 8> row0 = {flipped, flipped, colour, colour, all_ones, all_ones, 0, 0};
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(PixelAt(frame, 97 + x, 49), row0[static_cast<std::size_t>(x)])
          << "mode " << mode << " pixel " << x;
    }
    // Pixel 15 of row 0 is outside both F000h and CC00h, so it is cleared. Columns 96 and 113 lie
    // just outside the image.
    EXPECT_EQ(PixelAt(frame, 97 + 15, 49), 0) << "mode " << mode;
    EXPECT_EQ(PixelAt(frame, 96, 49), colour) << "mode " << mode;
    EXPECT_EQ(PixelAt(frame, 97 + 16, 49), colour) << "mode " << mode;
    EXPECT_EQ(PixelAt(frame, 100, 50), colour) << "mode " << mode;
    EXPECT_EQ(PixelAt(frame, 100, 48), colour) << "mode " << mode;
    EXPECT_EQ(platform::Pc().adapter().Pixel(97, 49), colour) << "the frame buffer stays";
  }
}

// An all-zero image blacks out every pixel it covers. With hot spot 8,8, the pointer at 0,0 covers
// columns -8 to 7, and at 639,479 it covers 631 to 646; only the on-screen part is drawn.
TEST_F(DriverTest, PointerAtTheEdgeIsClippedAndAHiddenPointerDrawsNothing) {
  Screen(12, 6);
  std::array<uint16_t, 32> words{};  // a solid black 16x16 block
  SetImage(words, 8, 8);
  // The reset inside Screen left the pointer hidden, so this first overlay changes nothing.
  Call(4, 0, 0, 0);
  platform::Frame plain;
  platform::Pc().adapter().RenderFrame(plain);
  platform::Frame frame = plain;
  Mouse().OverlayPointer(frame);
  EXPECT_EQ(frame.pixels, plain.pixels) << "hidden";

  Call(1);
  frame = Overlaid();
  EXPECT_EQ(PixelAt(frame, 0, 0), 0);
  EXPECT_EQ(PixelAt(frame, 7, 7), 0);
  EXPECT_EQ(PixelAt(frame, 8, 0), 6);
  EXPECT_EQ(PixelAt(frame, 0, 8), 6);

  Call(4, 0, 639, 479);
  frame = Overlaid();
  EXPECT_EQ(PixelAt(frame, 639, 479), 0);
  EXPECT_EQ(PixelAt(frame, 631, 471), 0);
  EXPECT_EQ(PixelAt(frame, 630, 479), 6);
}

// Function 9 gets FFF0h:FFF0h, an address AddressOf never handed out, and the pointer drawn
// afterwards matches the one before.
TEST_F(DriverTest, UnmappedImageAddressKeepsThePointer) {
  Screen(12, 6);
  Call(1);
  Call(4, 0, 100, 100);
  const platform::Frame before = Overlaid();
  Registers in;
  in.ax = 9;
  in.es = platform::Hex(0xFFF0);
  in.dx = platform::Hex(0xFFF0);
  Registers out;
  platform::CallInterrupt(0x33, in, out);
  EXPECT_EQ(Overlaid().pixels, before.pixels);
}

// Driver cells are 8 units each way, so 12*8+3, 5*8+7 falls in cell 12,5. A CellOverride renders
// the screen with just that cell replaced, which is what the overlay must produce.
TEST_F(DriverTest, TextPointerMasksTheCellUnderIt) {
  platform::DisplayAdapter& adapter = platform::Pc().adapter();
  adapter.SetCell(12, 5, 'A', 0x1E);
  Call(1);
  Call(4, 0, 12 * 8 + 3, 5 * 8 + 7);

  platform::Frame expected;
  adapter.RenderFrame(expected, platform::CellOverride{12, 5, 'A', 0x1E ^ 0x77});
  EXPECT_EQ(Overlaid().pixels, expected.pixels) << "the default pointer inverts the colours";

  // Function 0Ah with BX 0 takes CX as the screen mask and DX as the pointer mask over the
  // character-and-attribute word. A zero screen mask with 4F00h | 'x' puts 'x' on attribute 4Fh.
  Call(0x0A, 0, 0x0000, 0x4F00 | 'x');
  adapter.RenderFrame(expected, platform::CellOverride{12, 5, 'x', 0x4F});
  EXPECT_EQ(Overlaid().pixels, expected.pixels);

  // A screen mask of FF00h keeps the attribute and clears the character, giving character 0 on
  // 1Eh.
  Call(0x0A, 0, 0xFF00, 0x0000);
  adapter.RenderFrame(expected, platform::CellOverride{12, 5, 0, 0x1E});
  EXPECT_EQ(Overlaid().pixels, expected.pixels);
}

}  // namespace
