// Module KLAV: the key filter run after every poll of WaitInput, and Pause.
//
// Both procedures run while the program waits for the user, so every step passes a poll point:
// that is where a pressed F1 is served, and the help screen may run in the middle of a wait and
// return into it.
#include "klav/filter_key.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/machine/clock.h"
#include "platform/runtime/traps.h"

namespace klav {
namespace {

constexpr int kScrollLockBit = 0x10;
constexpr int kFoldUpperBit = 0x400;
constexpr int kAcceptMask = 0x1FF;
// The poll hold in graphics modes; it sets the blink rate of the graphics cursor.
constexpr double kGraphicsHoldSeconds = 0.1;

struct LayoutEntry {
  unsigned char typed;
  unsigned char becomes;
};

// The Russian keyboard layout over the US keys, in code page 866: the 52 letters and the 17
// punctuation marks that sit on Cyrillic letter keys or move with them. Every other code passes.
constexpr std::array<LayoutEntry, 69> kLayout = {{
    {'A', 148},  {'B', 136}, {'C', 145}, {'D', 130}, {'E', 147}, {'F', 128}, {'G', 143}, {'H', 144},
    {'I', 152},  {'J', 142}, {'K', 139}, {'L', 132}, {'M', 156}, {'N', 146}, {'O', 153}, {'P', 135},
    {'Q', 137},  {'R', 138}, {'S', 155}, {'T', 133}, {'U', 131}, {'V', 140}, {'W', 150}, {'X', 151},
    {'Y', 141},  {'Z', 159}, {'a', 228}, {'b', 168}, {'c', 225}, {'d', 162}, {'e', 227}, {'f', 160},
    {'g', 175},  {'h', 224}, {'i', 232}, {'j', 174}, {'k', 171}, {'l', 164}, {'m', 236}, {'n', 226},
    {'o', 233},  {'p', 167}, {'q', 169}, {'r', 170}, {'s', 235}, {'t', 165}, {'u', 163}, {'v', 172},
    {'w', 230},  {'x', 231}, {'y', 173}, {'z', 239}, {'"', 157}, {'#', ':'}, {'$', ';'}, {'&', '.'},
    {'\'', 237}, {',', 161}, {'.', 238}, {':', 134}, {';', 166}, {'<', 129}, {'>', 158}, {'@', '"'},
    {'[', 229},  {']', 234}, {'^', ','}, {'{', 149}, {'}', 154},
}};

// The code a typed character stands for under the Cyrillic layout. The table is looked up once:
// a result is never translated again, so "@" gives a double quote even though the double quote
// has an entry of its own.
unsigned char TranslateLayout(unsigned char typed) {
  for (const LayoutEntry& entry : kLayout) {
    if (entry.typed == typed) return entry.becomes;
  }
  return typed;
}

// Only the Latin letters fold; Cyrillic letters and everything else stay as they are.
unsigned char FoldUpper(unsigned char code) {
  if (code >= 'a' && code <= 'z') return static_cast<unsigned char>(code - ('a' - 'A'));
  return code;
}

// Whether this poll satisfies one of the conditions the caller asked for, tried in their fixed
// order (the order matters only in that the first that holds ends the search).
bool PollIsAccepted(int buttons_before, int column_before, int row_before, int buttons,
                    int mouse_row, int mouse_column, int flags, std::size_t key_length) {
  const int left = buttons & 1;
  const int right = (buttons >> 1) & 1;
  const int left_before = buttons_before & 1;
  const int right_before = (buttons_before >> 1) & 1;
  if ((flags & 0x001) != 0 && key_length == 1) return true;
  if ((flags & 0x002) != 0 && key_length == 2) return true;
  if ((flags & 0x004) != 0 && left == 1) return true;
  if ((flags & 0x008) != 0 && right == 1) return true;
  if ((flags & 0x010) != 0 && left == 0) return true;
  if ((flags & 0x020) != 0 && right == 0) return true;
  if ((flags & 0x040) != 0 && left != left_before) return true;
  if ((flags & 0x080) != 0 && right != right_before) return true;
  if ((flags & 0x100) != 0 && (mouse_column != column_before || mouse_row != row_before)) {
    return true;
  }
  return false;
}

}  // namespace

void FilterKey(const int16_t& buttons_before, const int16_t& column_before,
               const int16_t& row_before, const int16_t& buttons, const int16_t& mouse_row,
               const int16_t& mouse_column, const int16_t& shift_state,
               const int16_t& request_flags, const int16_t& active_flags, const int16_t& page,
               int16_t& done, std::string& key_string) {
  platform::PollPoint();
  if ((shift_state & kScrollLockBit) != 0 && key_string.size() == 1) {
    key_string[0] = static_cast<char>(TranslateLayout(static_cast<unsigned char>(key_string[0])));
  }

  platform::PollPoint();
  if ((active_flags & kFoldUpperBit) != 0 && key_string.size() == 1) {
    key_string[0] = static_cast<char>(FoldUpper(static_cast<unsigned char>(key_string[0])));
  }

  platform::PollPoint();
  if ((request_flags & kAcceptMask) == 0) return;

  platform::PollPoint();
  if (PollIsAccepted(buttons_before, column_before, row_before, buttons, mouse_row, mouse_column,
                     active_flags, key_string.size())) {
    return;
  }

  platform::PollPoint();
  done = 0;
  if (page >= 0) return;
  // The hold is measured on the clock, not counted in sleeps, so that a midnight in between
  // cannot make it end at once or never. A key or button that arrives ends it, so that the next
  // poll takes it at once instead of after the rest of the hold; mouse motion alone does not.
  const float start = platform::TimerSeconds();
  const uint64_t received = platform::KeysAndButtonsReceived();
  while (platform::SecondsBetween(start, platform::TimerSeconds()) < kGraphicsHoldSeconds &&
         platform::KeysAndButtonsReceived() == received) {
    platform::PollPoint();
    platform::SleepOneTick(platform::Wake::kOnInput);
  }
  platform::PollPoint();
}

void Pause(const double& seconds) {
  platform::PollPoint();
  const float start = platform::TimerSeconds();
  platform::PollPoint();
  // "Greater than" rather than "at least": a pause of 0 lasts until the clock has moved on once,
  // and a negative one returns at once. A value that is not a number could never be exceeded,
  // so it is taken like a negative one instead of hanging the program.
  if (std::isnan(seconds)) {
    platform::PollPoint();
    return;
  }
  while (!(platform::SecondsBetween(start, platform::TimerSeconds()) > seconds)) {
    platform::PollPoint();
    platform::SleepOneTick(platform::Wake::kTimeOnly);
  }
  platform::PollPoint();
}

}  // namespace klav
