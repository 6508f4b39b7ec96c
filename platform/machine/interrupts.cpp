#include "platform/machine/interrupts.h"

#include "platform/machine/clock.h"
#include "platform/machine/machine.h"
#include "platform/machine/sound.h"

namespace platform {

namespace {

// The segment registers a call leaves alone when its record says -1.
constexpr int16_t kDefaultDataSegment = 0x0800;

void SetZero(Registers& regs, bool zero) {
  regs.flags = static_cast<int16_t>(zero ? (regs.flags | kZeroFlag) : (regs.flags & ~kZeroFlag));
}

void SetCarry(Registers& regs, bool carry) {
  regs.flags = static_cast<int16_t>(carry ? (regs.flags | kCarryFlag) : (regs.flags & ~kCarryFlag));
}

void ConsoleOutput(uint8_t character) {
  // The console is not shown anywhere but the bell still rings.
  if (character == 7) Beep();
}

// The software interrupts this machine answers.
enum InterruptNumber : int {
  kVideoBios = 0x10,
  kSystemServices = 0x15,
  kKeyboardBios = 0x16,
  kOperatingSystem = 0x21,
  kMouseDriver = 0x33,
};

// The operating system's functions used here (AH of INT 21h).
enum DosFunction : uint8_t {
  kConsoleOutput = 0x02,
  kDirectConsoleIo = 0x06,
  kGetTime = 0x2C,
};

// The keyboard BIOS functions (AH of INT 16h); the 1xh forms are the extended keyboard's.
enum KeyboardFunction : uint8_t {
  kReadKey = 0x00,
  kPeekKey = 0x01,
  kShiftFlags = 0x02,
  kReadExtendedKey = 0x10,
  kPeekExtendedKey = 0x11,
  kExtendedShiftFlags = 0x12,
};

// The system BIOS wait (AH of INT 15h).
constexpr uint8_t kWait = 0x86;

// Operating system services (INT 21h).
void DosInterrupt(Registers& regs) {
  Machine& pc = Pc();
  switch (High(regs.ax)) {
    case kConsoleOutput:
      ConsoleOutput(Low(regs.dx));
      break;
    case kDirectConsoleIo:
      if (Low(regs.dx) != 0xFF) {
        ConsoleOutput(Low(regs.dx));
        break;
      }
      pc.PumpInput();
      if (const std::optional<uint8_t> byte = pc.keyboard().ConsoleRead()) {
        regs.ax = Word(High(regs.ax), *byte);
        SetZero(regs, false);
      } else {
        regs.ax = Word(High(regs.ax), 0);
        SetZero(regs, true);
        pc.NoteInputFoundEmpty();
      }
      break;
    case kGetTime: {
      const int64_t ms = pc.NowMs();
      const int64_t centiseconds = ms / 10;
      regs.cx = Word(static_cast<unsigned>(centiseconds / 360000),
                     static_cast<unsigned>(centiseconds / 6000 % 60));
      regs.dx = Word(static_cast<unsigned>(centiseconds / 100 % 60),
                     static_cast<unsigned>(centiseconds % 100));
      break;
    }
    default:
      break;
  }
}

// Keyboard BIOS (INT 16h).
void KeyboardInterrupt(Registers& regs) {
  Machine& pc = Pc();
  KeyboardBios& keyboard = pc.keyboard();
  switch (High(regs.ax)) {
    case kReadKey:
    case kReadExtendedKey:
      // Waits for a key, sleeping between looks.
      for (;;) {
        pc.PumpInput();
        if (const std::optional<BiosKey> key = keyboard.TakeKey()) {
          regs.ax = Word(key->scan, key->character);
          return;
        }
        pc.NoteInputFoundEmpty();
        SleepOneTick(Wake::kOnInput);
      }
    case kPeekKey:
    case kPeekExtendedKey:
      pc.PumpInput();
      if (const std::optional<BiosKey> key = keyboard.PeekKey()) {
        regs.ax = Word(key->scan, key->character);
        SetZero(regs, false);
      } else {
        SetZero(regs, true);
        pc.NoteInputFoundEmpty();
      }
      break;
    case kShiftFlags:
      pc.PumpInput();
      regs.ax = Word(High(regs.ax), static_cast<unsigned>(keyboard.ShiftFlags()));
      break;
    case kExtendedShiftFlags:
      pc.PumpInput();
      regs.ax = static_cast<int16_t>(keyboard.ShiftFlags());
      break;
    default:
      break;
  }
}

// System services (INT 15h): only the wait.
void SystemInterrupt(Registers& regs) {
  if (High(regs.ax) != kWait) {
    SetCarry(regs, true);
    return;
  }
  const auto high = static_cast<uint16_t>(regs.cx);
  const auto low = static_cast<uint16_t>(regs.dx);
  const int64_t microseconds = (static_cast<int64_t>(high) << 16) | low;
  SleepMicroseconds(microseconds);
  SetCarry(regs, false);
}

}  // namespace

void CallInterrupt(int n, const Registers& in, Registers& out) {
  Registers regs = in;
  if (regs.ds == -1) regs.ds = kDefaultDataSegment;
  if (regs.es == -1) regs.es = kDefaultDataSegment;
  switch (n) {
    case kVideoBios:
      Pc().adapter().VideoInterrupt(regs);
      break;
    case kSystemServices:
      SystemInterrupt(regs);
      break;
    case kKeyboardBios:
      KeyboardInterrupt(regs);
      break;
    case kOperatingSystem:
      DosInterrupt(regs);
      break;
    case kMouseDriver:
      Pc().PumpInput();
      Pc().mouse().Interrupt(regs);
      break;
    default:
      break;
  }
  out = regs;
}

}  // namespace platform
