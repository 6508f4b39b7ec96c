// The headless host's timing rules: scripted input goes in only when the program, having just
// found no key, sleeps in a wait for input; observations and waits keep their place in the
// queue; and a dry queue either ends the program or lets time pass.
#include "platform/hosts/headless/headless_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/clock.h"
#include "platform/runtime/errors.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "tests/support/test_machine.h"

namespace {

using platform::HeadlessHost;
using platform::KeyMods;
using platform::Pc;
using platform::PcKey;
using platform::Wake;
using testing_support::TestMachine;

// Milliseconds of one clock tick, rounded up.
constexpr int64_t kTickMs = 55;

// What a program's wait for a key does: look, and sleep until the next tick when nothing came.
std::string WaitForKey() {
  for (;;) {
    std::string key = platform::ReadKey();
    if (!key.empty()) return key;
    platform::SleepOneTick(Wake::kOnInput);
  }
}

struct MouseState {
  int buttons;
  int x;
  int y;
};

MouseState ReadMouse() {
  platform::Registers in;
  in.ax = 3;
  platform::Registers out;
  platform::CallInterrupt(0x33, in, out);
  return {out.bx, out.cx, out.dx};
}

TEST(HeadlessHost, HandsInputOverOnlyToAWaitForInputAfterAnEmptyPoll) {
  struct Case {
    const char* name;
    bool poll_first;
    Wake wake;
    bool key_arrives;
  };
  const Case cases[] = {
      {"input wait after an empty poll", true, Wake::kOnInput, true},
      {"input wait without a poll", false, Wake::kOnInput, false},
      {"timed pause after an empty poll", true, Wake::kTimeOnly, false},
      {"timed pause", false, Wake::kTimeOnly, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine machine;
    machine.host.SetWhenDry(HeadlessHost::WhenDry::kKeepWaiting);
    machine.Key(PcKey::kA);
    if (c.poll_first) {
      EXPECT_EQ(platform::ReadKey(), "");
    }
    platform::SleepOneTick(c.wake);
    EXPECT_EQ(Pc().keyboard().HasKey(), c.key_arrives);
    // The sleep that takes input returns at once; every other sleep lets its tick pass.
    EXPECT_EQ(machine.host.elapsed_ms() == 0, c.key_arrives);
    EXPECT_EQ(machine.host.pending_events(), c.key_arrives ? 0u : 1u);
  }
}

TEST(HeadlessHost, AnEmptyPollCountsOnlyForTheSleepRightAfterIt) {
  TestMachine machine;
  machine.host.SetWhenDry(HeadlessHost::WhenDry::kKeepWaiting);
  machine.Key(PcKey::kA);
  EXPECT_EQ(platform::ReadKey(), "");
  // A timed pause between the look and the next input wait uses up the cue.
  platform::SleepOneTick(Wake::kTimeOnly);
  platform::SleepOneTick(Wake::kOnInput);
  EXPECT_FALSE(Pc().keyboard().HasKey());
  EXPECT_EQ(WaitForKey(), "a");
}

TEST(HeadlessHost, HandsOverOneInputEventAtATime) {
  TestMachine machine;
  machine.Key(PcKey::kA);
  machine.Key(PcKey::kB);
  EXPECT_EQ(platform::ReadKey(), "");
  platform::SleepOneTick(Wake::kOnInput);
  EXPECT_EQ(platform::ReadKey(), "a");
  // Nothing was typed ahead: the second key waits for the next empty poll.
  EXPECT_EQ(platform::ReadKey(), "");
  EXPECT_EQ(machine.host.pending_events(), 1u);
  platform::SleepOneTick(Wake::kOnInput);
  EXPECT_EQ(platform::ReadKey(), "b");
}

TEST(HeadlessHost, DeliversKeysWithTheirModifiersAndReleasesThemAfterwards) {
  TestMachine machine;
  machine.Key(PcKey::kE, KeyMods{false, false, true});
  machine.Key(PcKey::kEnter, KeyMods{false, true, false});
  EXPECT_EQ(WaitForKey(), std::string("\0\x12", 2));
  EXPECT_EQ(Pc().keyboard().ShiftFlags() & (platform::kShiftAlt | platform::kShiftCtrl), 0);
  EXPECT_EQ(WaitForKey(), "\n");
}

TEST(HeadlessHost, DeliversMouseAndToggleEvents) {
  TestMachine machine;
  platform::Registers reset;
  platform::Registers answer;
  platform::CallInterrupt(0x33, reset, answer);  // function 0: reset for the text screen

  machine.MoveMouse(100, 40);
  machine.host.Enqueue(
      platform::MouseButtonEvent{platform::MouseButton::kLeft, platform::ButtonState::kDown, true});
  machine.host.Enqueue(
      platform::MouseButtonEvent{platform::MouseButton::kRight, platform::ButtonState::kUp});
  machine.host.Enqueue(
      platform::ToggleEvent{platform::Toggle::kScrollLock, platform::ToggleState::kOn});

  auto hand_over_one = [] {
    EXPECT_EQ(platform::ReadKey(), "");
    platform::SleepOneTick(Wake::kOnInput);
  };
  hand_over_one();
  const MouseState moved = ReadMouse();
  EXPECT_EQ(moved.x, 100);  // the text screen is 640 pixels and 640 driver units wide
  EXPECT_EQ(moved.buttons, 0);
  hand_over_one();
  // A chord puts both buttons down in the same moment.
  EXPECT_EQ(ReadMouse().buttons, 3);
  hand_over_one();
  EXPECT_EQ(ReadMouse().buttons, 1);
  hand_over_one();
  EXPECT_TRUE(Pc().keyboard().toggles().scroll_lock);
}

TEST(HeadlessHost, ObservesAtTheMomentOfHandOverAfterWhatThePreviousInputCaused) {
  TestMachine machine;
  std::vector<std::string> seen;
  int64_t observed_at_ms = -1;
  machine.Key(PcKey::kA);
  machine.host.Enqueue(platform::ObserveEvent{[&] {
    seen.push_back("observe");
    observed_at_ms = machine.host.elapsed_ms();
  }});
  machine.Key(PcKey::kB);

  seen.push_back(WaitForKey());
  // The program works a while on the first key before it waits again.
  platform::SleepOneTick(Wake::kTimeOnly);
  platform::SleepOneTick(Wake::kTimeOnly);
  const int64_t busy_until_ms = machine.host.elapsed_ms();
  seen.push_back(WaitForKey());

  // The observation is not input: the same sleep went on to hand over the next key.
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "observe", "b"}));
  EXPECT_EQ(observed_at_ms, busy_until_ms);
  EXPECT_EQ(machine.host.elapsed_ms(), busy_until_ms);
}

TEST(HeadlessHost, AWaitLetsTimePassSleepBySleepAndObservesAtItsEnd) {
  TestMachine machine;
  int64_t observed_at_ms = -1;
  machine.host.Enqueue(platform::WaitEvent{1.0});
  machine.host.Enqueue(platform::ObserveEvent{[&] { observed_at_ms = machine.host.elapsed_ms(); }});
  machine.Key(PcKey::kA);

  int sleeps = 0;
  int64_t longest_sleep_ms = 0;
  for (;;) {
    if (!platform::ReadKey().empty()) break;
    const int64_t before_ms = machine.host.elapsed_ms();
    platform::SleepOneTick(Wake::kOnInput);
    longest_sleep_ms = std::max(longest_sleep_ms, machine.host.elapsed_ms() - before_ms);
    ++sleeps;
  }
  // No sleep ran past its own deadline, so the program saw every tick of the wait...
  EXPECT_LE(longest_sleep_ms, kTickMs);
  EXPECT_GE(sleeps, 18);
  // ...and the clock stopped at the wait's end, not at the end of the tick it fell into.
  EXPECT_EQ(observed_at_ms, 1000);
  EXPECT_EQ(machine.host.elapsed_ms(), 1000);
}

TEST(HeadlessHost, WaitsAddUpExactlyWhateverTheProgramSleeps) {
  // The program's wait for input holds each empty poll for 100 ms in a timed pause, as the
  // blinking cursor does; the script waits in steps of 50 ms and looks after each.
  TestMachine machine;
  std::vector<int64_t> observed_at_ms;
  for (int i = 0; i < 40; ++i) {
    machine.host.Enqueue(platform::WaitEvent{0.05});
    machine.host.Enqueue(
        platform::ObserveEvent{[&] { observed_at_ms.push_back(machine.host.elapsed_ms()); }});
  }
  machine.Key(PcKey::kA);
  for (;;) {
    if (!platform::ReadKey().empty()) break;
    platform::SleepOneTick(Wake::kOnInput);
    Pc().Sleep(Pc().NowMs() + 100, Wake::kTimeOnly);
  }
  std::vector<int64_t> expected_ms;
  for (int i = 1; i <= 40; ++i) expected_ms.push_back(50 * i);
  EXPECT_EQ(observed_at_ms, expected_ms);
  // The pauses themselves still ran to their ends: the key came at the first wait for input
  // after the last observation.
  EXPECT_GE(machine.host.elapsed_ms(), 2000);
  EXPECT_LE(machine.host.elapsed_ms(), 2000 + 100 + kTickMs);
}

TEST(HeadlessHost, ATimedPauseUsesUpAWaitWithoutTakingInput) {
  TestMachine machine;
  machine.host.Enqueue(platform::WaitEvent{0.2});
  machine.Key(PcKey::kA);
  EXPECT_EQ(platform::ReadKey(), "");
  platform::SleepOneTick(Wake::kOnInput);  // starts the wait
  for (int i = 0; i < 10; ++i) platform::SleepOneTick(Wake::kTimeOnly);
  EXPECT_FALSE(Pc().keyboard().HasKey());
  const int64_t paused_until_ms = machine.host.elapsed_ms();
  ASSERT_GT(paused_until_ms, 200);
  // The wait is over by now, so the next input wait takes the key at once.
  EXPECT_EQ(WaitForKey(), "a");
  EXPECT_EQ(machine.host.elapsed_ms(), paused_until_ms);
}

TEST(HeadlessHost, ADryQueueEndsTheProgramOrLetsTimePass) {
  {
    SCOPED_TRACE("quit");
    TestMachine machine;
    machine.host.SetWhenDry(HeadlessHost::WhenDry::kQuit);
    machine.Key(PcKey::kA);
    EXPECT_EQ(WaitForKey(), "a");
    EXPECT_THROW(WaitForKey(), platform::WindowClosed);
  }
  {
    SCOPED_TRACE("keep waiting");
    TestMachine machine;
    machine.host.SetWhenDry(HeadlessHost::WhenDry::kKeepWaiting);
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(platform::ReadKey(), "");
      platform::SleepOneTick(Wake::kOnInput);
    }
    EXPECT_FALSE(Pc().quit_requested());
    EXPECT_GE(machine.host.elapsed_ms(), 20 * 54);
  }
  {
    SCOPED_TRACE("quit event");
    TestMachine machine;
    machine.host.SetWhenDry(HeadlessHost::WhenDry::kKeepWaiting);
    machine.host.Enqueue(platform::QuitEvent{});
    EXPECT_THROW(WaitForKey(), platform::WindowClosed);
  }
}

TEST(HeadlessHost, SleepsAcrossMidnightButNotForADeadlineAlreadyPassed) {
  // Start 30 ms before midnight: the next tick lies past it, on a clock that starts again at 0.
  TestMachine machine(platform::kMillisecondsPerDay - 30);
  machine.host.SetWhenDry(HeadlessHost::WhenDry::kKeepWaiting);
  for (int i = 0; i < 3; ++i) platform::SleepOneTick(Wake::kTimeOnly);
  EXPECT_GT(machine.host.elapsed_ms(), 30);
  EXPECT_LE(machine.host.elapsed_ms(), 3 * kTickMs);
  EXPECT_LT(machine.host.NowMs(), 3 * kTickMs);

  // A deadline a little behind the clock (here: just before midnight) is over, not a day away.
  const int64_t before_ms = machine.host.elapsed_ms();
  Pc().Sleep(platform::kMillisecondsPerDay - 5, Wake::kTimeOnly);
  EXPECT_EQ(machine.host.elapsed_ms(), before_ms);
}

TEST(HeadlessHost, ReportsEachEventAsItIsHandedOver) {
  TestMachine machine;
  std::vector<std::size_t> reported;
  machine.host.SetOnEvent([&](std::size_t index) { reported.push_back(index); });
  machine.host.Enqueue(platform::ObserveEvent{[] {}});
  machine.Key(PcKey::kA);
  machine.Key(PcKey::kB);
  WaitForKey();
  EXPECT_EQ(reported, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(machine.host.events_handed_over(), 2u);
}

}  // namespace
