// The seconds-since-midnight clock (1/18.2 s resolution, back to 0 at midnight) and the two ways
// a program waits on it. Waits always sleep through the host; nothing here spins.
#pragma once

#include <cstdint>

namespace platform {

constexpr double kTicksPerSecond = 1193180.0 / 65536.0;  // about 18.2065
constexpr int64_t kTicksPerDay = 0x1800B0;
constexpr int64_t kMillisecondsPerDay = 86400000;

// Whether a sleep may be cut short (and, on the headless host, fed the next scripted input):
// only waits for input do that; timed pauses never take input.
enum class Wake { kOnInput, kTimeOnly };

// Milliseconds from `now_ms` to `deadline_ms` on a clock that goes back to 0 at midnight. A
// deadline just past midnight is smaller than the time now, so the difference is taken modulo a
// day; a deadline less than half a day behind is one the program has already passed (0).
constexpr int64_t MillisecondsUntil(int64_t now_ms, int64_t deadline_ms) {
  int64_t delta = (deadline_ms - now_ms) % kMillisecondsPerDay;
  if (delta < 0) delta += kMillisecondsPerDay;
  return delta > kMillisecondsPerDay / 2 ? 0 : delta;
}

// Clock ticks since midnight.
int64_t TimerTicks();
// Seconds since midnight as the clock shows them: ticks / 18.2065, single precision.
float TimerSeconds();
// Seconds from `start` to `now` on the seconds-since-midnight clock, counting a midnight in
// between as a day's wrap instead of a jump back.
double SecondsBetween(float start, float now);

// Sleeps until the clock has moved on by one tick (or sooner with Wake::kOnInput when input
// arrives). Every wait loop of the program calls this between its polls.
void SleepOneTick(Wake wake);
// Keys pressed and mouse buttons pressed or let go since power-on: a wait that must end as soon
// as the user acts compares it before and after each sleep.
uint64_t KeysAndButtonsReceived();
// Sleeps for about `microseconds` (system BIOS wait); never cut short by input.
void SleepMicroseconds(int64_t microseconds);

}  // namespace platform
