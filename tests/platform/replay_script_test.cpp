// The replay script reader: what each kind of line turns into, and which lines it refuses,
// always naming the line.
#include "platform/hosts/headless/replay_script.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace {

using platform::ButtonState;
using platform::KeyMods;
using platform::MouseButton;
using platform::PcKey;
using platform::ReplayAction;

// The fields come in the order shift, ctrl, alt, which the Ctrl+Alt+Del case's {false, true, true}
// relies on.
constexpr KeyMods kPlain{};
constexpr KeyMods kShift{true, false, false};
constexpr KeyMods kCtrl{false, true, false};
constexpr KeyMods kAlt{false, false, true};

// One readable line per action, so that a whole expected script compares at once and a
// mismatch shows what was read.
std::string Describe(const ReplayAction& action) {
  // std::visit calls the generic lambda with the variant's current alternative; if constexpr picks
  // one branch per type, and the last branch serves the remaining one, the observation.
  return std::visit(
      [](const auto& a) -> std::string {
        using A = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<A, platform::KeyPressEvent>) {
          // The key is shown as its enum value and the modifiers in a fixed order, so both sides
          // compare equal however the script spelled them.
          return "key " + std::to_string(static_cast<int>(a.key)) + (a.mods.shift ? " shift" : "") +
                 (a.mods.ctrl ? " ctrl" : "") + (a.mods.alt ? " alt" : "");
        } else if constexpr (std::is_same_v<A, platform::MouseMoveEvent>) {
          return "move " + std::to_string(a.x) + " " + std::to_string(a.y);
        } else if constexpr (std::is_same_v<A, platform::MouseButtonEvent>) {
          // both_buttons wins over button, so "down both" reads the same whatever button it
          // carries; the expected value uses kLeft.
          return std::string(a.state == ButtonState::kDown ? "down " : "up ") +
                 (a.both_buttons                   ? "both"
                  : a.button == MouseButton::kLeft ? "left"
                                                   : "right");
        } else if constexpr (std::is_same_v<A, platform::ToggleEvent>) {
          return std::string(a.toggle == platform::Toggle::kInsert ? "insert " : "scrolllock ") +
                 (a.state == platform::ToggleState::kOn ? "on" : "off");
        } else if constexpr (std::is_same_v<A, platform::WaitEvent>) {
          // std::to_string prints six decimals, so 0.25 becomes "0.250000", the same on both
          // sides.
          return "wait " + std::to_string(a.seconds);
        } else {
          const char* kinds[] = {"shot", "palette", "textscreen"};
          // Indexes by the enum's value, so the array order follows ObservationKind: kShot,
          // kPalette, kTextScreen.
          return std::string(kinds[static_cast<int>(a.kind)]) + " [" + a.file + "]";
        }
      },
      action);
}

std::vector<std::string> Describe(const std::vector<platform::ReplayStep>& steps) {
  std::vector<std::string> lines;
  // Drops each step's line number, which KeepsTheLineOfEveryEvent checks on its own.
  for (const auto& step : steps) lines.push_back(Describe(step.action));
  return lines;
}

ReplayAction Key(PcKey key, KeyMods mods = kPlain) {
  return platform::KeyPressEvent{key, mods};
}
ReplayAction Move(double x, double y) {
  return platform::MouseMoveEvent{x, y};
}
// The parameters come as state, button, both, while MouseButtonEvent takes button first.
ReplayAction Button(ButtonState state, MouseButton button, bool both = false) {
  return platform::MouseButtonEvent{button, state, both};
}

TEST(ReplayScript, ReadsEveryKindOfLine) {
  struct Case {
    const char* line;
    std::vector<ReplayAction> expected;
  };
  // Key names, modifiers and on/off are read without regard to case. type turns each character
  // into a key press, adding Shift for capitals and shifted symbols such as ! and ~. A click
  // becomes move, down and up. A shot's file name is the rest of the line, inner blanks kept.
  // Outer blanks and a trailing carriage return are ignored.
  const Case cases[] = {
      {"key Esc", {Key(PcKey::kEsc)}},
      {"key Alt+E", {Key(PcKey::kE, kAlt)}},
      {"key ctrl+right", {Key(PcKey::kRight, kCtrl)}},
      {"key Alt+Ins", {Key(PcKey::kInsert, kAlt)}},
      {"key Ctrl+Enter", {Key(PcKey::kEnter, kCtrl)}},
      {"key Shift+Tab", {Key(PcKey::kTab, kShift)}},
      {"key Ctrl+Alt+Del", {Key(PcKey::kDelete, KeyMods{false, true, true})}},
      {"key PgDn", {Key(PcKey::kPageDown)}},
      {"key F12", {Key(PcKey::kF12)}},
      {"key Backspace", {Key(PcKey::kBackspace)}},
      {"key 7", {Key(PcKey::k7)}},
      {"key Q", {Key(PcKey::kQ)}},
      {"type aB 1!",
       {Key(PcKey::kA), Key(PcKey::kB, kShift), Key(PcKey::kSpace), Key(PcKey::k1),
        Key(PcKey::k1, kShift)}},
      // Blanks after the one that ends the word are typed.
      {"type  m", {Key(PcKey::kSpace), Key(PcKey::kM)}},
      {"type ~/", {Key(PcKey::kGrave, kShift), Key(PcKey::kSlash)}},
      {"scrolllock on",
       {platform::ToggleEvent{platform::Toggle::kScrollLock, platform::ToggleState::kOn}}},
      {"insert OFF",
       {platform::ToggleEvent{platform::Toggle::kInsert, platform::ToggleState::kOff}}},
      {"move 10 20.5", {Move(10, 20.5)}},
      {"down left", {Button(ButtonState::kDown, MouseButton::kLeft)}},
      {"up right", {Button(ButtonState::kUp, MouseButton::kRight)}},
      {"down both", {Button(ButtonState::kDown, MouseButton::kLeft, true)}},
      {"click both 5 6",
       {Move(5, 6), Button(ButtonState::kDown, MouseButton::kLeft, true),
        Button(ButtonState::kUp, MouseButton::kLeft, true)}},
      {"wait 0.25", {platform::WaitEvent{0.25}}},
      {"shot out dir/a.png",
       {platform::ReplayObservation{platform::ObservationKind::kShot, "out dir/a.png"}}},
      {"palette p.txt",
       {platform::ReplayObservation{platform::ObservationKind::kPalette, "p.txt"}}},
      {"textscreen t.txt",
       {platform::ReplayObservation{platform::ObservationKind::kTextScreen, "t.txt"}}},
      {" \tkey   Esc  ", {Key(PcKey::kEsc)}},
      {"key Esc\r", {Key(PcKey::kEsc)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<platform::ReplayStep> steps;
    std::string error;
    // ASSERT ends the whole test at the first line that fails to parse.
    ASSERT_TRUE(platform::ParseReplayScript(c.line, steps, error)) << error;
    std::vector<std::string> expected;
    for (const auto& action : c.expected) expected.push_back(Describe(action));
    // Whole lists compare at once, so a wrong count of steps shows in the same message.
    EXPECT_EQ(Describe(steps), expected);
  }
}

TEST(ReplayScript, RefusesMalformedLinesNamingThem) {
  struct Case {
    const char* script;
    const char* message_start;
  };
  // Besides the syntax, the reader checks values: nan is not accepted as a number, points must fit
  // some screen (x 640 is refused), wait takes no negative seconds, and a file word of blanks only
  // counts as missing.
  const Case cases[] = {
      {"jump 1 2", "line 1: unknown command"},
      {"key", "line 1: expected"},
      {"key Esc Enter", "line 1: expected"},
      {"key Hyper+E", "line 1: unknown modifier"},
      {"key Alt+Alt+E", "line 1: modifier given twice"},
      {"key Alt+", "line 1: unknown key"},
      {"key F13", "line 1: unknown key"},
      {"key ab", "line 1: unknown key"},
      {"type", "line 1: expected"},
      {"type caf\xc3\xa9", "line 1: type takes printable ASCII"},
      {"type a\tb", "line 1: type takes printable ASCII"},
      {"scrolllock maybe", "line 1: expected on or off"},
      {"insert", "line 1: expected"},
      {"move 10", "line 1: expected"},
      {"move a b", "line 1: \"a b\" is not a pair of numbers"},
      {"move nan 0", "line 1: \"nan 0\" is not a pair of numbers"},
      {"move -1 5", "line 1: point (-1, 5) is off every screen"},
      {"move 640 0", "line 1: point (640, 0) is off every screen"},
      {"down middle", "line 1: unknown button"},
      {"click left 1", "line 1: expected"},
      {"wait -1", "line 1: \"-1\" is not a number of seconds"},
      {"wait soon", "line 1: \"soon\" is not a number of seconds"},
      {"shot", "line 1: expected \"shot FILE\""},
      {"palette   ", "line 1: expected \"palette FILE\""},
      // Comments and blank lines count in the numbering.
      {"# start\n\nkey Esc\n  # more\nbogus\nkey Esc", "line 5: unknown command \"bogus\""},
      {"key Esc\r\nwait 1\r\nwait x\r\n", "line 3: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::vector<platform::ReplayStep> steps;
    std::string error;
    EXPECT_FALSE(platform::ParseReplayScript(c.script, steps, error));
    // rfind at position 0 tests only whether the message starts with the expected prefix.
    EXPECT_EQ(error.rfind(c.message_start, 0), 0u) << error;
    // A refused script leaves no steps, even where earlier lines were valid, as in the line-5
    // case.
    EXPECT_TRUE(steps.empty());
  }
}

// A NUL byte would cut a file name short where the system takes it, and a message short where
// it is printed: names holding one are refused, and every message spells the byte out.
TEST(ReplayScript, RefusesNulInNamesAndShowsRejectedWordsWhole) {
  using namespace std::string_literals;
  // The scripts are std::string values built with the s suffix so the NUL bytes stay in them; a
  // plain literal would end at the first one.
  struct Case {
    std::string script;
    std::string error;
  };
  // Quoted words are shown in full with byte escapes: \x00 for NUL and upper-case hex for other
  // control bytes, so nothing after the byte is lost. The modifier case quotes both the bad
  // modifier and the whole key word.
  const Case cases[] = {
      {"shot a\0b.png"s, "line 1: the file name \"a\\x00b.png\" contains a NUL byte"},
      {"key Esc\ntextscreen t.txt\0\n"s,
       "line 2: the file name \"t.txt\\x00\" contains a NUL byte"},
      {"bo\0gus 1"s, "line 1: unknown command \"bo\\x00gus\""},
      {"key A\0Z"s, "line 1: unknown key \"A\\x00Z\""},
      {"key Ctrl\0+A"s,
       "line 1: unknown modifier \"Ctrl\\x00\" in \"Ctrl\\x00+A\" (use Ctrl+, Alt+ or Shift+)"},
      {"down le\x1b[2Jft"s, "line 1: unknown button \"le\\x1B[2Jft\" (use left, right or both)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::vector<platform::ReplayStep> steps;
    std::string error;
    EXPECT_FALSE(platform::ParseReplayScript(c.script, steps, error));
    // Here the whole message is compared, not just its start.
    EXPECT_EQ(error, c.error);
  }
}

TEST(ReplayScript, KeepsTheLineOfEveryEvent) {
  std::vector<platform::ReplayStep> steps;
  std::string error;
  ASSERT_TRUE(platform::ParseReplayScript("# title\nclick left 1 2\n\n  type ab\nshot x.png\n",
                                          steps, error))
      << error;
  std::vector<int> lines;
  for (const auto& step : steps) lines.push_back(step.line);
  EXPECT_EQ(lines, (std::vector<int>{2, 2, 2, 4, 4, 5}));
}

}  // namespace
