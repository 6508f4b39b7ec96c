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

// Operating system services (INT 21h).
void DosInterrupt(Registers& regs) {
  Machine& pc = Pc();
  switch (High(regs.ax)) {
    case 0x02:
      ConsoleOutput(Low(regs.dx));
      break;
    case 0x06:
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
    case 0x2C: {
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
    case 0x00:
    case 0x10:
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
    case 0x01:
    case 0x11:
      pc.PumpInput();
      if (const std::optional<BiosKey> key = keyboard.PeekKey()) {
        regs.ax = Word(key->scan, key->character);
        SetZero(regs, false);
      } else {
        SetZero(regs, true);
        pc.NoteInputFoundEmpty();
      }
      break;
    case 0x02:
      pc.PumpInput();
      regs.ax = Word(High(regs.ax), static_cast<unsigned>(keyboard.ShiftFlags()));
      break;
    case 0x12:
      pc.PumpInput();
      regs.ax = static_cast<int16_t>(keyboard.ShiftFlags());
      break;
    default:
      break;
  }
}

// System services (INT 15h): only the wait.
void SystemInterrupt(Registers& regs) {
  if (High(regs.ax) != 0x86) {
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
    case 0x10:
      Pc().adapter().VideoInterrupt(regs);
      break;
    case 0x15:
      SystemInterrupt(regs);
      break;
    case 0x16:
      KeyboardInterrupt(regs);
      break;
    case 0x21:
      DosInterrupt(regs);
      break;
    case 0x33:
      Pc().PumpInput();
      Pc().mouse().Interrupt(regs);
      break;
    default:
      break;
  }
  out = regs;
}

}  // namespace platform
