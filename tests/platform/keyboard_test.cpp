/*
 * Checks how a host key press, with Shift, Ctrl or Alt held and the lock toggles set, becomes the
 * BIOS word of character and scan code, and how the keyboard BIOS keeps its shift flags and queue.
 * The queue is read two ways: DOS function 06h of INT 21h splits an extended key into a zero byte
 * and its scan code, while ReadKey returns both bytes in one string. Key traps are recorded on
 * press and served only at PollPoint. Each test builds a TestMachine before it reaches the
 * keyboard through Pc().
 */
#include "platform/machine/keyboard.h"

#include <gtest/gtest.h>

#include "platform/machine/interrupts.h"
#include "platform/machine/machine.h"
#include "platform/runtime/traps.h"
#include "tests/support/test_machine.h"

namespace {

using platform::BiosKey;
using platform::KeyMods;
using platform::KeyToggles;
using platform::PcKey;

// One table row: the key, what is held, which locks are on, and the BIOS word expected back,
// character byte then scan byte. An extended key has character 0.
struct KeyCase {
  PcKey key;
  KeyMods mods;
  KeyToggles toggles;
  int character;  // -1: the combination gives nothing
  int scan;
};

// KeyMods fields run shift, ctrl, alt. In KeyToggles, Num Lock is the second field and Caps Lock
// the third, as the constants below set them.
constexpr KeyMods kPlain{};
constexpr KeyMods kShift{true, false, false};
constexpr KeyMods kCtrl{false, true, false};
constexpr KeyMods kAlt{false, false, true};
constexpr KeyToggles kNoToggles{};
constexpr KeyToggles kNumLock{false, true, false, false};
constexpr KeyToggles kCapsLock{false, false, true, false};

// Rows are translated with no machine state: the toggles are passed in rather than read. Alt with
// a digit gives scan codes from 78h for 1 up to 81h for 0, while Ctrl+1 has no BIOS word and must
// come back empty.
TEST(TranslateKey, GivesTheBiosWordsOfAPcKeyboard) {
  const KeyCase cases[] = {
      // The commands of the palette editor.
      {PcKey::kE, kAlt, kNoToggles, 0, 18},
      {PcKey::kH, kAlt, kNoToggles, 0, 35},
      {PcKey::kV, kAlt, kNoToggles, 0, 47},
      {PcKey::kF1, kPlain, kNoToggles, 0, 59},
      {PcKey::kF6, kPlain, kNoToggles, 0, 64},
      {PcKey::kHome, kPlain, kNoToggles, 0, 71},
      {PcKey::kUp, kPlain, kNoToggles, 0, 72},
      {PcKey::kPageUp, kPlain, kNoToggles, 0, 73},
      {PcKey::kLeft, kPlain, kNoToggles, 0, 75},
      {PcKey::kRight, kPlain, kNoToggles, 0, 77},
      {PcKey::kEnd, kPlain, kNoToggles, 0, 79},
      {PcKey::kDown, kPlain, kNoToggles, 0, 80},
      {PcKey::kPageDown, kPlain, kNoToggles, 0, 81},
      {PcKey::kInsert, kPlain, kNoToggles, 0, 82},
      {PcKey::kDelete, kPlain, kNoToggles, 0, 83},
      {PcKey::kLeft, kCtrl, kNoToggles, 0, 115},
      {PcKey::kRight, kCtrl, kNoToggles, 0, 116},
      {PcKey::kEnd, kCtrl, kNoToggles, 0, 117},
      {PcKey::kHome, kCtrl, kNoToggles, 0, 119},
      {PcKey::kLeft, kAlt, kNoToggles, 0, 155},
      {PcKey::kRight, kAlt, kNoToggles, 0, 157},
      {PcKey::kInsert, kAlt, kNoToggles, 0, 162},
      {PcKey::kBackspace, kPlain, kNoToggles, 8, 0x0E},
      {PcKey::kEnter, kCtrl, kNoToggles, 10, 0x1C},
      {PcKey::kEnter, kPlain, kNoToggles, 13, 0x1C},
      {PcKey::kEsc, kPlain, kNoToggles, 27, 0x01},
      {PcKey::kSpace, kPlain, kNoToggles, 32, 0x39},
      // Letters with Shift, Caps Lock and Ctrl.
      {PcKey::kA, kPlain, kNoToggles, 'a', 0x1E},
      {PcKey::kA, kShift, kNoToggles, 'A', 0x1E},
      {PcKey::kA, kPlain, kCapsLock, 'A', 0x1E},
      {PcKey::kA, kShift, kCapsLock, 'a', 0x1E},
      {PcKey::kC, kCtrl, kNoToggles, 3, 0x2E},
      {PcKey::kM, kPlain, kNoToggles, 'm', 0x32},
      // Digits and punctuation.
      {PcKey::k2, kShift, kNoToggles, '@', 0x03},
      {PcKey::k1, kAlt, kNoToggles, 0, 0x78},
      {PcKey::k0, kAlt, kNoToggles, 0, 0x81},
      {PcKey::k1, kCtrl, kNoToggles, -1, 0},
      {PcKey::kApostrophe, kShift, kNoToggles, '"', 0x28},
      {PcKey::kSlash, kShift, kNoToggles, '?', 0x35},
      // Function keys in all four forms.
      {PcKey::kF1, kShift, kNoToggles, 0, 0x54},
      {PcKey::kF10, kCtrl, kNoToggles, 0, 0x67},
      {PcKey::kF10, kAlt, kNoToggles, 0, 0x71},
      {PcKey::kF12, kAlt, kNoToggles, 0, 0x8C},
      // The keypad follows Num Lock, and Shift inverts it.
      {PcKey::kKeypad4, kPlain, kNoToggles, 0, 0x4B},
      {PcKey::kKeypad4, kPlain, kNumLock, '4', 0x4B},
      {PcKey::kKeypad4, kShift, kNumLock, 0, 0x4B},
      {PcKey::kKeypad7, kCtrl, kNoToggles, 0, 0x77},
      {PcKey::kTab, kShift, kNoToggles, 0, 0x0F},
      // Modifier keys alone give nothing.
      {PcKey::kLeftShift, kShift, kNoToggles, -1, 0},
      {PcKey::kLeftAlt, kAlt, kNoToggles, -1, 0},
  };
  for (const KeyCase& c : cases) {
    const auto got = platform::TranslateKey(c.key, c.mods, c.toggles);
    SCOPED_TRACE(::testing::Message()
                 << "key " << static_cast<int>(c.key) << " shift " << c.mods.shift << " ctrl "
                 << c.mods.ctrl << " alt " << c.mods.alt);
    // A character of -1 expects no value, and the row's scan is not looked at.
    if (c.character < 0) {
      EXPECT_FALSE(got.has_value());
    } else {
      // ASSERT leaves the whole test on failure, so the dereference below never reads an empty
      // optional. Rows after a failing one go unchecked.
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, (BiosKey{static_cast<uint8_t>(c.character), static_cast<uint8_t>(c.scan)}));
    }
  }
}

// Lock keys only flip bits in ShiftFlags and queue nothing. Alt+Ins leaves the Insert toggle as it
// was. The final mask 0x0F covers the low four bits, which in the BIOS shift-flag byte hold Shift,
// Ctrl and Alt.
TEST(KeyboardBios, TogglesFlipAsTheBiosFlipsThem) {
  testing_support::TestMachine machine;
  platform::KeyboardBios& keyboard = platform::Pc().keyboard();
  keyboard.Press(PcKey::kScrollLock, kPlain);
  EXPECT_EQ(keyboard.ShiftFlags() & platform::kShiftScrollLock, platform::kShiftScrollLock);
  EXPECT_FALSE(keyboard.HasKey());
  keyboard.Press(PcKey::kInsert, kPlain);
  EXPECT_EQ(keyboard.ShiftFlags() & platform::kShiftInsert, platform::kShiftInsert);
  // Alt+Ins is a command of its own and leaves the Insert toggle alone.
  keyboard.Press(PcKey::kInsert, kAlt);
  EXPECT_EQ(keyboard.ShiftFlags() & platform::kShiftInsert, platform::kShiftInsert);
  keyboard.Press(PcKey::kInsert, kPlain);
  EXPECT_EQ(keyboard.ShiftFlags() & platform::kShiftInsert, 0);
  keyboard.SetHeldModifiers(kCtrl);
  EXPECT_EQ(keyboard.ShiftFlags() & platform::kShiftCtrl, platform::kShiftCtrl);
  keyboard.ReleaseAll();
  EXPECT_EQ(keyboard.ShiftFlags() & 0x0F, 0);
}

// The Right arrow comes out of function 06h as two reads, 0 and then 77, before the 'q' queued
// after it. An empty queue sets the zero flag instead of returning a byte.
TEST(KeyboardBios, ConsoleInputSplitsExtendedKeysAndQueueDropsWhenFull) {
  testing_support::TestMachine machine;
  platform::KeyboardBios& keyboard = platform::Pc().keyboard();
  keyboard.Press(PcKey::kRight, kPlain);
  keyboard.Press(PcKey::kQ, kPlain);
  platform::Registers in, out;
  // AH = 06h with DL = FFh asks for input rather than output. The same registers serve every call.
  in.ax = platform::Hex(0x0600);
  in.dx = 0x00FF;
  const int expected[] = {0, 77, 'q'};
  for (const int byte : expected) {
    platform::CallInterrupt(0x21, in, out);
    EXPECT_EQ(out.flags & platform::kZeroFlag, 0);
    EXPECT_EQ(platform::Low(out.ax), byte);
  }
  platform::CallInterrupt(0x21, in, out);
  EXPECT_NE(out.flags & platform::kZeroFlag, 0);

  // Presses that do not fit are dropped, so reading until ReadKey returns an empty string counts
  // exactly the capacity.
  for (int i = 0; i < 20; ++i) keyboard.Press(PcKey::kA, kPlain);
  int queued = 0;
  while (!platform::ReadKey().empty()) ++queued;
  EXPECT_EQ(queued, static_cast<int>(platform::KeyboardBios::kQueueCapacity));
}

// An extended key comes back as a zero byte plus its scan code, 9Bh being 155 from the table.
// UpperCase changes only a to z; '{', A0h and 80h pass through unchanged.
TEST(ReadKey, GivesKeyStringsAndUpperCaseFoldsOnlyLatin) {
  testing_support::TestMachine machine;
  platform::KeyboardBios& keyboard = platform::Pc().keyboard();
  keyboard.Press(PcKey::kLeft, kAlt);
  keyboard.Press(PcKey::kEsc, kPlain);
  EXPECT_EQ(platform::ReadKey(), std::string("\0\x9B", 2));
  EXPECT_EQ(platform::ReadKey(), "\x1B");
  EXPECT_EQ(platform::ReadKey(), "");
  EXPECT_EQ(platform::UpperCase("az{\xA0\x80}"), "AZ{\xA0\x80}");
}

// While trap 1 is on, an F1 press is recorded instead of queued, and the handler runs only at
// PollPoint. Switching the trap off discards a recorded press.
TEST(KeyTrap, F1IsRecordedAndServedOnlyAtPollPoints) {
  testing_support::TestMachine machine;
  int served = 0;
  // The handler turns its trap off so that its own F1 press reaches the queue, rather than being
  // recorded like the press after KeyTrapOn below. It turns the trap back on before returning.
  platform::TrapKey(1, [&] {
    platform::KeyTrapOff(1);
    ++served;
    // A press while the handler runs is an ordinary key.
    platform::Pc().keyboard().Press(PcKey::kF1, kPlain);
    platform::KeyTrapOn(1);
  });
  platform::KeyboardBios& keyboard = platform::Pc().keyboard();
  keyboard.Press(PcKey::kF1, kPlain);  // trap still off: an ordinary key
  EXPECT_EQ(platform::ReadKey(), std::string("\0\x3B", 2));

  platform::KeyTrapOn(1);
  keyboard.Press(PcKey::kF1, kPlain);
  EXPECT_FALSE(keyboard.HasKey());
  EXPECT_EQ(served, 0);
  platform::PollPoint();
  EXPECT_EQ(served, 1);
  // The key read here is the handler's press. The second poll finds nothing recorded, so the
  // handler does not run again.
  EXPECT_EQ(platform::ReadKey(), std::string("\0\x3B", 2));
  platform::PollPoint();
  EXPECT_EQ(served, 1);

  // A press recorded just before the trap goes off is dropped.
  keyboard.Press(PcKey::kF1, kPlain);
  platform::KeyTrapOff(1);
  platform::KeyTrapOn(1);
  platform::PollPoint();
  EXPECT_EQ(served, 1);
}

}  // namespace
