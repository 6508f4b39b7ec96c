/*
 * Reads the machine's millisecond clock as the tick count since midnight, and sleeps through the
 * machine either to the next tick or for a number of microseconds. Every call asks Pc() for the
 * current machine.
 */
#include "platform/machine/clock.h"

#include "platform/machine/machine.h"

namespace platform {

namespace {

int64_t TicksAt(int64_t ms_since_midnight) {
  // Wraps into 0..day-1, negatives included.
  const int64_t ms =
      ((ms_since_midnight % kMillisecondsPerDay) + kMillisecondsPerDay) % kMillisecondsPerDay;
  // 1000 ms gives 1193180000 / 65536000 = 18 ticks.
  return ms * 1193180 / 65536000;
}

// The first millisecond at which the clock shows `tick` (may lie past midnight).
int64_t MillisecondOfTick(int64_t tick) {
  // Rounds up, the inverse of TicksAt.
  return (tick * 65536000 + 1193179) / 1193180;
}

}  // namespace

int64_t TimerTicks() {
  return TicksAt(Pc().NowMs());
}

float TimerSeconds() {
  return static_cast<float>(TimerTicks() / kTicksPerSecond);
}

double SecondsBetween(float start, float now) {
  double seconds = static_cast<double>(now) - static_cast<double>(start);
  // The clock went back to 0 at midnight in between.
  if (seconds < 0) seconds += kTicksPerDay / kTicksPerSecond;
  return seconds;
}

void SleepOneTick(Wake wake) {
  Machine& pc = Pc();
  const int64_t now = pc.NowMs();
  int64_t deadline = MillisecondOfTick(TicksAt(now) + 1);
  // The deadline is a time of day; if it is not after now, sleep one millisecond instead.
  if (deadline <= now) deadline = now + 1;
  pc.Sleep(deadline, wake);
}

uint64_t KeysAndButtonsReceived() {
  Machine& pc = Pc();
  return pc.keyboard().presses() + pc.mouse().button_changes();
}

void SleepMicroseconds(int64_t microseconds) {
  if (microseconds <= 0) return;
  Machine& pc = Pc();
  // Rounds up: 1500 microseconds sleeps 2 ms.
  pc.Sleep(pc.NowMs() + (microseconds + 999) / 1000, Wake::kTimeOnly);
}

}  // namespace platform
