// The key filter: layout translation, case folding, the accept conditions, the graphics hold,
// Pause, and the poll points at which a pressed F1 is served.
#include "klav/filter_key.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/runtime/traps.h"
#include "tests/support/test_machine.h"

namespace {

using testing_support::TestMachine;

// Layout translation depends on this shift-state bit. The case "other shift bits do not translate"
// passes 0x6F, which leaves this bit clear, and gets Q back unchanged.
constexpr int16_t kScrollLock = 0x10;
// When this flag bit is set, Latin letters are upper-cased. The case "no folding without the bit"
// passes 0x3FF, which sets every bit below this one, and sees no folding.
constexpr int16_t kFold = 0x400;
constexpr int16_t kTextPage = 0;
// The page argument: text polls are never held, while graphics polls that go on are held (see the
// hold tests below).
constexpr int16_t kGraphicsPage = -1;

// Runs FilterKey on a poll that carries only a key, with the given shift state and flags, and
// returns the key string it leaves.
std::string Filter(const std::string& key, int16_t shift_state, int16_t flags) {
  // Both mouse positions and both button states are zero, so no button or movement condition can
  // be met. Only the key string matters here.
  const int16_t zero = 0;
  // FilterKey leaves -1 when it accepts the poll and writes 0 when it does not. Filter ignores the
  // result and returns only the key string.
  int16_t done = -1;
  std::string key_string = key;
  // The same flags go in as both the request flags and the active flags. They only need to differ
  // in the test of reduced flags further down.
  klav::FilterKey(zero, zero, zero, zero, zero, zero, shift_state, flags, flags, kTextPage, done,
                  key_string);
  return key_string;
}

// Code builds a one-byte string from a code. Codes above 127 keep their byte value even where char
// is signed.
std::string Code(int code) {
  return std::string(1, static_cast<char>(code));
}

struct TranslationCase {
  const char* name;
  std::string typed;
  int16_t shift_state;
  int16_t flags;
  std::string expected;
};

TEST(FilterKeyTest, TranslatesAndFoldsOneCharacterKeys) {
  // Translation needs kScrollLock and folding needs kFold. Translation runs first, so a translated
  // letter is never folded afterwards. Only one-character keys are touched: two-character extended
  // keys, longer strings and the empty string pass through unchanged.
  const std::vector<TranslationCase> cases = {
      {"Q becomes short I", "Q", kScrollLock, 0, Code(137)},
      {"q becomes small short i", "q", kScrollLock, 0, Code(169)},
      {"f becomes small a", "f", kScrollLock, 0, Code(160)},
      {"translation comes before folding", "f", kScrollLock, kFold, Code(160)},
      {"comma becomes small be and stays", ",", kScrollLock, 0, Code(161)},
      {"at sign becomes double quote and stays", "@", kScrollLock, 0, "\""},
      {"double quote has its own entry", "\"", kScrollLock, 0, Code(157)},
      {"number sign becomes colon", "#", kScrollLock, 0, ":"},
      {"circumflex becomes comma", "^", kScrollLock, 0, ","},
      {"right curly bracket becomes hard sign", "}", kScrollLock, 0, Code(154)},
      {"Z becomes capital ya", "Z", kScrollLock, 0, Code(159)},
      {"digit passes", "1", kScrollLock, 0, "1"},
      {"slash passes", "/", kScrollLock, 0, "/"},
      {"scroll lock off leaves Q", "Q", 0, 0, "Q"},
      {"other shift bits do not translate", "Q", 0x6F, 0, "Q"},
      {"folding without translation", "q", 0, kFold, "Q"},
      {"folding leaves Cyrillic", Code(160), 0, kFold, Code(160)},
      {"folding leaves digits", "5", 0, kFold, "5"},
      {"no folding without the bit", "q", 0, 0x3FF, "q"},
      {"extended key neither translated nor folded", std::string("\0q", 2), kScrollLock, kFold,
       std::string("\0q", 2)},
      {"longer strings pass", "qq", kScrollLock, kFold, "qq"},
      {"empty key stays empty", "", kScrollLock, kFold, ""},
  };
  TestMachine machine;
  for (const TranslationCase& c : cases) {
    // The case name is streamed into the failure message, so a failure names the rule it broke.
    EXPECT_EQ(Filter(c.typed, c.shift_state, c.flags), c.expected) << c.name;
  }
}

TEST(FilterKeyTest, LayoutChangesExactlyTheSixtyNineListedCharacters) {
  TestMachine machine;
  int changed = 0;
  // Every byte value 0..255 is filtered as a one-character key, with scroll lock on and no
  // folding. Any output that differs from its input counts as changed.
  for (int code = 0; code < 256; ++code) {
    if (Filter(Code(code), kScrollLock, 0) != Code(code)) ++changed;
  }
  // The count of changed bytes must be exactly 69. An entry added to or dropped from the layout
  // table fails here even when every spot check passes.
  EXPECT_EQ(changed, 69);
  // Printable characters that the layout must leave alone.
  for (const char* unchanged : {"0", "9", " ", "`", "~", "?", "|", "\\", "-", "=", "!", "%"}) {
    EXPECT_EQ(Filter(unchanged, kScrollLock, 0), unchanged) << unchanged;
  }
  // A byte above 127 that has no table entry passes unchanged.
  EXPECT_EQ(Filter(Code(200), kScrollLock, 0), Code(200));
}

// buttons_before and buttons are button masks, where 1 is the left button and 2 the right, as the
// case names show. key_length 1 is a plain key and 2 an extended key. moved shifts the column by
// one.
struct AcceptCase {
  const char* name;
  int16_t flags;
  int16_t buttons_before;
  int16_t buttons;
  int key_length;
  bool moved;
  bool accepted;
};

TEST(FilterKeyTest, AcceptConditions) {
  // Flag bits as the case names use them: 0x001 plain key, 0x002 extended key, 0x004 left down,
  // 0x008 right down, 0x010 left up, 0x020 right up, 0x040 left changed, 0x080 right changed,
  // 0x100 moved. The last case is 0x002 plus 0x200 and 0x400. It has a one-character key, and is
  // refused.
  const std::vector<AcceptCase> cases = {
      {"plain key", 0x001, 0, 0, 1, false, true},
      {"plain key not wanted", 0x002, 0, 0, 1, false, false},
      {"extended key", 0x002, 0, 0, 2, false, true},
      {"extended key not wanted", 0x001, 0, 0, 2, false, false},
      {"three characters are no key", 0x003, 0, 0, 3, false, false},
      {"no key", 0x003, 0, 0, 0, false, false},
      {"left down", 0x004, 0, 1, 0, false, true},
      {"left down wanted, right down", 0x004, 0, 2, 0, false, false},
      {"right down", 0x008, 0, 2, 0, false, true},
      {"left up", 0x010, 0, 2, 0, false, true},
      {"left up wanted, left down", 0x010, 0, 1, 0, false, false},
      {"right up", 0x020, 0, 1, 0, false, true},
      {"right up wanted, right down", 0x020, 0, 3, 0, false, false},
      {"left changed to down", 0x040, 0, 1, 0, false, true},
      {"left changed to up", 0x040, 1, 0, 0, false, true},
      {"left unchanged", 0x040, 1, 3, 0, false, false},
      {"right changed", 0x080, 2, 0, 0, false, true},
      {"right unchanged", 0x080, 2, 3, 0, false, false},
      {"moved", 0x100, 0, 0, 0, true, true},
      {"not moved", 0x100, 0, 0, 0, false, false},
      {"cell units and folding add no condition", 0x602, 0, 3, 1, true, false},
  };
  TestMachine machine;
  for (const AcceptCase& c : cases) {
    const int16_t column_before = 10;
    const int16_t row_before = 5;
    // The position before the poll is column 10, row 5. The column becomes 11 only when moved is
    // set.
    const int16_t column = c.moved ? 11 : 10;
    const int16_t row = 5;
    int16_t done = -1;
    // The key is key_length copies of 'k'. Three characters count as neither a plain nor an
    // extended key, so that case is refused even though it asks for both key kinds.
    std::string key(static_cast<std::size_t>(c.key_length), 'k');
    // After the poll, the row comes before the column, unlike the position before the poll. Both
    // rows are 5 here, so only the column can show a move.
    klav::FilterKey(c.buttons_before, column_before, row_before, c.buttons, row, column, 0, c.flags,
                    c.flags, kTextPage, done, key);
    // -1 means the poll ends the wait; 0 means the wait goes on.
    EXPECT_EQ(done, c.accepted ? -1 : 0) << c.name;
  }
}

TEST(FilterKeyTest, RowMoveAloneCountsAsMoved) {
  TestMachine machine;
  const int16_t zero = 0;
  const int16_t before = 4;
  const int16_t after = 5;
  const int16_t flags = 0x100;
  int16_t done = -1;
  std::string key;
  // before goes into the row_before slot and after into the row slot, while both columns stay
  // zero. A change from 4 to 5 in the row alone satisfies 0x100.
  klav::FilterKey(zero, zero, before, zero, after, zero, zero, flags, flags, kTextPage, done, key);
  EXPECT_EQ(done, -1);
}

TEST(FilterKeyTest, ConditionsComeFromActiveFlagsButNoConditionFromRequestFlags) {
  TestMachine machine;
  const int16_t zero = 0;
  std::string key;

  // Nothing asked for: the poll ends the wait even though nothing happened.
  int16_t done = -1;
  // Only the 0x200 bit is set, so no condition is asked for. The poll is accepted even though no
  // key, button or movement arrived.
  const int16_t none = 0x200;
  klav::FilterKey(zero, zero, zero, zero, zero, zero, zero, none, none, kTextPage, done, key);
  EXPECT_EQ(done, -1);

  // Asked for the left button up, but no mouse: the reduced flags hold no condition, so the wait
  // goes on.
  done = -1;
  // Whether anything was asked for is judged on the request flags, which here hold left-up. The
  // conditions themselves are tested on the reduced flags, which hold none, so nothing can be met
  // and done becomes 0.
  const int16_t requested = 0x010;
  const int16_t reduced = 0;
  klav::FilterKey(zero, zero, zero, zero, zero, zero, zero, requested, reduced, kTextPage, done,
                  key);
  EXPECT_EQ(done, 0);
}

TEST(FilterKeyTest, GraphicsPollThatGoesOnIsHeldAboutATenthOfASecond) {
  TestMachine machine;
  const int16_t zero = 0;
  const int16_t left_down = 1;
  const int16_t left_up_wanted = 0x010;
  std::string key;

  int16_t done = -1;
  // Left up is wanted and no button is down, so the poll is accepted at once and the clock does
  // not move.
  klav::FilterKey(zero, zero, zero, zero, zero, zero, zero, left_up_wanted, left_up_wanted,
                  kGraphicsPage, done, key);
  EXPECT_EQ(done, -1);
  EXPECT_EQ(machine.host.elapsed_ms(), 0) << "an accepted poll is not held";

  done = -1;
  // The left button is now down, so the wanted left-up is not met. On the graphics page the poll
  // goes on and is held before it returns.
  klav::FilterKey(zero, zero, zero, left_down, zero, zero, zero, left_up_wanted, left_up_wanted,
                  kGraphicsPage, done, key);
  EXPECT_EQ(done, 0);
  // The clock moves in steps of about 55 ms, so the hold lasts at least one step and at most about
  // two.
  EXPECT_GE(machine.host.elapsed_ms(), 54);
  EXPECT_LE(machine.host.elapsed_ms(), 111);

  // The time is recorded so the text-page poll can be shown to add none.
  const int64_t before_text = machine.host.elapsed_ms();
  done = -1;
  klav::FilterKey(zero, zero, zero, left_down, zero, zero, zero, left_up_wanted, left_up_wanted,
                  kTextPage, done, key);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(machine.host.elapsed_ms(), before_text) << "text-mode polls are not held";
}

TEST(FilterKeyTest, HoldAcrossMidnightLastsItsUsualTime) {
  // The machine starts 30 ms before 86400000 ms, the end of a day, so the clock wraps during the
  // hold. The elapsed time must still fall in the usual one to two steps.
  TestMachine machine(86400000 - 30);
  const int16_t zero = 0;
  // Only a plain key is wanted and none is given, so the poll goes on and is held.
  const int16_t flags = 0x001;
  int16_t done = -1;
  std::string key;
  klav::FilterKey(zero, zero, zero, zero, zero, zero, zero, flags, flags, kGraphicsPage, done, key);
  EXPECT_EQ(done, 0);
  EXPECT_GE(machine.host.elapsed_ms(), 54);
  EXPECT_LE(machine.host.elapsed_ms(), 111);
}

// A key or a button that arrives during the hold ends it, so that the next poll takes it at
// once; pointer motion alone leaves the hold as it is.
TEST(FilterKeyTest, AKeyOrButtonEndsTheHoldAtOnce) {
  struct Case {
    const char* what;
    platform::HostEvent arrival;
    int64_t min_ms;
    int64_t max_ms;
  };
  // A key or a button arriving at 20 ms ends the hold then, so exactly 20 ms pass. Pointer motion
  // leaves the full hold of one to two clock steps.
  const Case cases[] = {
      {"a key", platform::KeyPressEvent{platform::PcKey::kRight, {}}, 20, 20},
      {"a button",
       platform::MouseButtonEvent{platform::MouseButton::kLeft, platform::ButtonState::kDown,
                                  false},
       20, 20},
      {"pointer motion", platform::MouseMoveEvent{10, 10}, 54, 111},
  };
  for (const Case& c : cases) {
    // A fresh machine for each case, so the elapsed time and the event queue start empty.
    TestMachine machine;
    // The host waits 0.02 s and only then delivers the arrival, so the arrival lands inside the
    // hold.
    machine.host.Enqueue(platform::WaitEvent{0.02});
    machine.host.Enqueue(c.arrival);
    const int16_t zero = 0;
    const int16_t flags = 0x001;
    int16_t done = -1;
    std::string key;
    // As after WaitInput's empty poll, the moment the host hands over the next input.
    platform::Pc().NoteInputFoundEmpty();
    klav::FilterKey(zero, zero, zero, zero, zero, zero, zero, flags, flags, kGraphicsPage, done,
                    key);
    // Even when the hold ends early, this poll still returns 0. The arrival is left for the next
    // poll.
    EXPECT_EQ(done, 0) << c.what;
    EXPECT_GE(machine.host.elapsed_ms(), c.min_ms) << c.what;
    EXPECT_LE(machine.host.elapsed_ms(), c.max_ms) << c.what;
  }
}

// The clock moves in steps of about 55 ms, so a wait measured on it may end up to one step
// sooner or later than the exact time.
struct PauseCase {
  const char* name;
  int64_t start_ms;
  double seconds;
  int64_t min_ms;
  int64_t max_ms;
};

TEST(PauseTest, WaitsUntilMoreThanTheGivenTimeHasPassed) {
  // Cases starting at noon keep the day's end out of reach. The midnight cases start 500, 20 and
  // 30000 ms before it. Each bound allows about one clock step either side; for example, one
  // second may measure 945 to 1060 ms.
  const std::vector<PauseCase> cases = {
      {"one second", 12LL * 3600 * 1000, 1.0, 945, 1060},
      {"a quarter second", 12LL * 3600 * 1000, 0.25, 195, 310},
      {"zero waits for the clock to move once", 12LL * 3600 * 1000, 0.0, 1, 55},
      {"negative returns at once", 12LL * 3600 * 1000, -1.0, 0, 0},
      {"across midnight", 86400000 - 500, 1.0, 945, 1060},
      {"starting on the last tick of the day", 86400000 - 20, 2.0, 1945, 2060},
      {"a long wait across midnight", 86400000 - 30000, 60.0, 59945, 60060},
  };
  for (const PauseCase& c : cases) {
    TestMachine machine(c.start_ms);
    klav::Pause(c.seconds);
    EXPECT_GE(machine.host.elapsed_ms(), c.min_ms) << c.name;
    EXPECT_LE(machine.host.elapsed_ms(), c.max_ms) << c.name;
  }
}

TEST(PauseTest, PauseTakesNoInput) {
  TestMachine machine;
  // Type queues one host event that the keyboard has not yet taken.
  machine.Type("a");
  klav::Pause(0.5);
  // The typed event is still pending at the host and the keyboard holds no key, so Pause read no
  // input.
  EXPECT_EQ(machine.host.pending_events(), 1u);
  EXPECT_FALSE(platform::Pc().keyboard().HasKey());
}

// A pressed F1 is served while the program waits in either procedure, and the wait then goes on
// to its usual end.
TEST(PauseTest, PendingHelpKeyIsServedDuringTheWait) {
  // The same check runs on Pause and then on a graphics FilterKey poll that goes on and is held.
  for (const bool in_pause : {true, false}) {
    TestMachine machine;
    int served = 0;
    // Key trap 1 is given a handler that counts its calls and is then enabled. F1 is pressed
    // straight into the virtual keyboard before the wait starts.
    platform::TrapKey(1, [&served] { ++served; });
    platform::KeyTrapOn(1);
    platform::Pc().keyboard().Press(platform::PcKey::kF1, {});
    if (in_pause) {
      klav::Pause(0.2);
      // Serving the key does not shorten the wait: the whole 0.2 s still passes.
      EXPECT_GE(machine.host.elapsed_ms(), 200);
    } else {
      const int16_t zero = 0;
      const int16_t flags = 0x001;
      int16_t done = -1;
      std::string key;
      klav::FilterKey(zero, zero, zero, zero, zero, zero, zero, flags, flags, kGraphicsPage, done,
                      key);
      EXPECT_EQ(done, 0);
      EXPECT_GE(machine.host.elapsed_ms(), 54);
    }
    // The handler runs exactly once, however many poll points the wait passes through.
    EXPECT_EQ(served, 1) << (in_pause ? "Pause" : "FilterKey");
    // Serving F1 takes it out of the keyboard, so it is not seen again as an ordinary key.
    EXPECT_FALSE(platform::Pc().keyboard().HasKey());
  }
}

}  // namespace
