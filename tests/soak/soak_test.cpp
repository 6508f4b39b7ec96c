// A long random session of the whole program on the headless host: tens of thousands of keys
// and mouse actions, from a fixed seed, across every screen and mode (the editing mode, the
// number and step fields and the help included). The program must take all of it without a
// crash or a runtime error, and the palette entries that draw the interface must never change:
// entries 0 and 9..15 in the 16-colour screens, 0..15 in the 256-colour screen. Leaks and
// memory errors are caught by running this under the sanitizer build.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/machine/display.h"
#include "platform/machine/frame.h"
#include "platform/machine/machine.h"
#include "platform/runtime/traps.h"
#include "tests/support/test_machine.h"
#include "tinto/program.h"
#include "tinto/state.h"

namespace {

using platform::KeyMods;
using platform::PcKey;

constexpr KeyMods kPlain{};
constexpr KeyMods kCtrl{false, true, false};
constexpr KeyMods kAlt{false, false, true};

struct WeightedKey {
  PcKey key;
  KeyMods mods;
  int weight;
};

// Every key the screens, the editing mode, the fields and the help act on, except Esc, which
// would end the program in a 16-colour screen. Screen changes are rarer than edits, as with a
// user.
const std::vector<WeightedKey> kKeys = {
    {PcKey::kLeft, kPlain, 4},  {PcKey::kRight, kPlain, 4},     {PcKey::kUp, kPlain, 2},
    {PcKey::kDown, kPlain, 2},  {PcKey::kLeft, kCtrl, 2},       {PcKey::kRight, kCtrl, 2},
    {PcKey::kLeft, kAlt, 2},    {PcKey::kRight, kAlt, 2},       {PcKey::kHome, kPlain, 2},
    {PcKey::kEnd, kPlain, 2},   {PcKey::kPageUp, kPlain, 2},    {PcKey::kPageDown, kPlain, 2},
    {PcKey::kHome, kCtrl, 1},   {PcKey::kEnd, kCtrl, 1},        {PcKey::kDelete, kPlain, 1},
    {PcKey::kInsert, kAlt, 2},  {PcKey::kE, kAlt, 1},           {PcKey::kV, kAlt, 1},
    {PcKey::kH, kAlt, 2},       {PcKey::kF1, kPlain, 1},        {PcKey::kF6, kPlain, 1},
    {PcKey::kSpace, kPlain, 2}, {PcKey::kEnter, kPlain, 3},     {PcKey::k7, kPlain, 1},
    {PcKey::k3, kPlain, 1},     {PcKey::k0, kPlain, 1},         {PcKey::kMinus, kPlain, 1},
    {PcKey::kA, kPlain, 1},     {PcKey::kBackspace, kPlain, 1}, {PcKey::kInsert, kPlain, 1},
    {PcKey::kTab, kPlain, 1},   {PcKey::kF10, kPlain, 1},
};

// Left-button presses that end the program at once: the Esc half of row 23 of the 16-colour
// screens, and the Esc label of the 256-colour screen (in that screen's own pixels; points
// beyond its 320x200 are pulled to its edge).
bool EndsTheProgram(int x, int y) {
  const bool esc_label_16 = y >= 308 && y <= 321 && x >= 352;
  const bool esc_label_256 = y >= 144 && y <= 151 && x <= 155;
  return esc_label_16 || esc_label_256;
}

platform::Rgb6 Displayed(int entry) {
  return platform::Pc().adapter().DisplayedPalette()[static_cast<std::size_t>(entry)];
}

// The colour the program's own tables give an interface entry in the mode shown.
platform::Rgb6 InterfaceColour(int mode, int entry) {
  const tinto::ProgramState& s = tinto::State();
  switch (mode) {
    case 9:
      return platform::EgaColourToRgb6(s.ega_default(entry));
    case 12:
      return platform::ColourValueToRgb6(s.vga_default(entry));
    default:
      return platform::ColourValueToRgb6(s.base_256(entry));
  }
}

class Soak {
 public:
  explicit Soak(uint32_t seed) : random_(seed) {}

  // Queues `count` random actions, with a check of the interface colours after every few.
  void QueueRandomSession(int count) {
    int total_weight = 0;
    for (const WeightedKey& k : kKeys) total_weight += k.weight;
    for (int i = 0; i < count; ++i) {
      const int choice = Uniform(0, 99);
      if (choice < 68) {
        int pick = Uniform(0, total_weight - 1);
        for (const WeightedKey& k : kKeys) {
          if ((pick -= k.weight) < 0) {
            machine_.Key(k.key, k.mods);
            break;
          }
        }
      } else if (choice < 76) {
        machine_.MoveMouse(Uniform(0, 639), Uniform(0, 479));
      } else if (choice < 93) {
        Click(choice < 88 ? platform::MouseButton::kLeft : platform::MouseButton::kRight);
      } else if (choice < 96) {
        // Row 22 of the 16-colour screens: the way out of the editing mode without Esc.
        ClickAt(Uniform(0, 639), Uniform(294, 307), platform::MouseButton::kLeft);
      } else if (choice < 99) {
        Drag();
      } else {
        machine_.host.Enqueue(platform::ToggleEvent{
            platform::Toggle::kScrollLock,
            Uniform(0, 1) == 0 ? platform::ToggleState::kOff : platform::ToggleState::kOn});
      }
      if (i % 4 == 3) machine_.host.Enqueue(platform::ObserveEvent{[this] { Check(); }});
    }
    machine_.host.Enqueue(platform::ObserveEvent{[this] { reached_the_end_ = true; }});
  }

  // Out of whatever the session left open: Enter ends a field and the help, Alt+E returns to
  // the EGA screen from the 256-colour screen, Esc leaves the editing mode or the program.
  void QueueTheEnd() {
    for (int i = 0; i < 3; ++i) machine_.Key(PcKey::kEnter);
    machine_.Key(PcKey::kE, kAlt);
    machine_.Key(PcKey::kEsc);
    machine_.Key(PcKey::kEsc);
  }

  int Run() { return platform::RunProgram(tinto::Program); }

  bool reached_the_end() const { return reached_the_end_; }
  const std::map<int, int>& checks_by_mode() const { return checks_by_mode_; }
  int failures() const { return failures_; }

 private:
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  void Point(int& x, int& y) {
    do {
      x = Uniform(0, 639);
      y = Uniform(0, 479);
    } while (EndsTheProgram(x, y));
  }

  void Click(platform::MouseButton button) {
    int x = 0;
    int y = 0;
    Point(x, y);
    ClickAt(x, y, button);
  }

  void ClickAt(int x, int y, platform::MouseButton button) {
    machine_.MoveMouse(x, y);
    machine_.Button(button, platform::ButtonState::kDown);
    machine_.Button(button, platform::ButtonState::kUp);
  }

  void Drag() {
    int x = 0;
    int y = 0;
    Point(x, y);
    machine_.MoveMouse(x, y);
    machine_.Button(platform::MouseButton::kLeft, platform::ButtonState::kDown);
    machine_.MoveMouse(Uniform(0, 639), Uniform(0, 479));
    machine_.Button(platform::MouseButton::kLeft, platform::ButtonState::kUp);
  }

  void Check() {
    const int mode = platform::CurrentScreenMode();
    ++checks_by_mode_[mode];
    std::vector<int> entries = {0, 9, 10, 11, 12, 13, 14, 15};
    if (mode == 13) entries = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    if (mode != 9 && mode != 12 && mode != 13) {
      ADD_FAILURE() << "the program waits for input in mode " << mode;
      ++failures_;
      return;
    }
    for (const int entry : entries) {
      const platform::Rgb6 shown = Displayed(entry);
      const platform::Rgb6 wanted = InterfaceColour(mode, entry);
      if (shown == wanted) continue;
      // One report per kind of fault is enough to see it; the count tells how often.
      if (++failures_ <= 5) {
        ADD_FAILURE() << "mode " << mode << ", entry " << entry << " shows " << int{shown.r} << ","
                      << int{shown.g} << "," << int{shown.b} << " instead of " << int{wanted.r}
                      << "," << int{wanted.g} << "," << int{wanted.b} << " after "
                      << machine_.host.events_handed_over() << " events";
      }
    }
  }

  testing_support::TestMachine machine_;
  std::mt19937 random_;
  bool reached_the_end_ = false;
  std::map<int, int> checks_by_mode_;
  int failures_ = 0;
};

TEST(Soak, ALongRandomSessionNeverChangesTheInterfaceColours) {
  Soak soak(20240611);
  soak.QueueRandomSession(100000);
  soak.QueueTheEnd();
  EXPECT_EQ(soak.Run(), 0);
  EXPECT_TRUE(soak.reached_the_end()) << "the program ended before the random session did";
  EXPECT_EQ(soak.failures(), 0);
  // The session must really have been through all three screens, often.
  for (const int mode : {9, 12, 13}) {
    const auto found = soak.checks_by_mode().find(mode);
    EXPECT_TRUE(found != soak.checks_by_mode().end() && found->second >= 100)
        << "mode " << mode << " was checked too seldom";
  }
}

}  // namespace
