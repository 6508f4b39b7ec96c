// Parsing replay scripts, which drive the whole program on the headless host, one line a
// command:
//
//   key NAME            a key tap; NAME is Esc Enter Space Backspace Tab Ins Del Home End PgUp
//                       PgDn Up Down Left Right F1..F12 or a letter or digit (the physical key,
//                       so "key a" and "key A" are the same unshifted key), optionally after
//                       Ctrl+, Alt+ and Shift+ (e.g. "key Alt+E", "key Ctrl+Right")
//   type TEXT           printable ASCII typed key by key, with Shift where a US keyboard needs
//                       it; the text begins after the one blank that follows "type"
//   scrolllock on|off   insert on|off
//   move X Y            the mouse to screen pixel (X, Y) of the current screen
//   down B, up B        B = left, right or both
//   click B X Y         move, down, up
//   wait SECONDS        virtual time passes with no input
//   shot FILE           the screen as an 8-bit RGB PNG, one pixel a screen pixel, no pointer
//   palette FILE        "INDEX R G B" per attribute of the current mode
//   textscreen FILE     the text screen as 25 lines of UTF-8
//
// Command words, key names, buttons and on/off are read without regard to case. Blank lines and
// lines whose first non-blank character is # are skipped.
#include "platform/hosts/headless/replay_script.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include "platform/hosts/export/output_file.h"
#include "platform/hosts/headless/key_names.h"
#include "platform/runtime/trim.h"

namespace platform {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    const std::size_t start = i;
    while (i < s.size() && !IsBlank(s[i])) ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

std::optional<double> ParseNumber(const std::string& word) {
  double value = 0;
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool ParseButtons(const std::string& word, MouseButtonEvent& event, std::string& reason) {
  const std::string lower = Lower(word);
  if (lower == "left") {
    event.button = MouseButton::kLeft;
  } else if (lower == "right") {
    event.button = MouseButton::kRight;
  } else if (lower == "both") {
    event.button = MouseButton::kLeft;
    event.both_buttons = true;
  } else {
    reason = "unknown button " + QuotedForMessage(word) + " (use left, right or both)";
    return false;
  }
  return true;
}

// The largest screen is 640x480; the mouse driver keeps the pointer within the current one.
bool ParsePoint(const std::string& x_word, const std::string& y_word, MouseMoveEvent& event,
                std::string& reason) {
  const auto x = ParseNumber(x_word);
  const auto y = ParseNumber(y_word);
  if (!x || !y) {
    reason = QuotedForMessage(x_word + " " + y_word) + " is not a pair of numbers X Y";
    return false;
  }
  if (*x < 0 || *x >= 640 || *y < 0 || *y >= 480) {
    reason = "point (" + x_word + ", " + y_word + ") is off every screen";
    return false;
  }
  event.x = *x;
  event.y = *y;
  return true;
}

bool ParseLine(const std::string& line, int line_number, std::vector<ReplayStep>& steps,
               std::string& reason) {
  const std::vector<std::string> words = Words(line);
  const std::string command = Lower(words[0]);
  const std::size_t arguments = words.size() - 1;
  auto add = [&](ReplayAction action) {
    steps.push_back(ReplayStep{line_number, std::move(action)});
  };
  auto want = [&](std::size_t count, const char* usage) {
    if (arguments == count) return true;
    reason = std::string("expected \"") + usage + "\"";
    return false;
  };

  if (command == "key") {
    if (!want(1, "key NAME")) return false;
    KeyPressEvent event;
    if (!ParseKeyName(words[1], event, reason)) return false;
    add(event);
    return true;
  }
  if (command == "type") {
    // Everything after the blank that follows the word is typed, blanks included.
    const std::size_t word_at = line.find_first_not_of(" \t");
    const std::size_t text_at = word_at + words[0].size() + 1;
    const std::string text = text_at <= line.size() ? line.substr(text_at) : std::string();
    if (text.empty()) {
      reason = "expected \"type TEXT\"";
      return false;
    }
    for (char c : text) {
      KeyPressEvent event;
      if (!KeyForAsciiCharacter(c, event.key, event.mods)) {
        reason = "type takes printable ASCII only, not byte " +
                 std::to_string(static_cast<unsigned char>(c));
        return false;
      }
      add(event);
    }
    return true;
  }
  if (command == "scrolllock" || command == "insert") {
    if (!want(1, command == "insert" ? "insert on|off" : "scrolllock on|off")) return false;
    const std::string state = Lower(words[1]);
    if (state != "on" && state != "off") {
      reason = "expected on or off, not " + QuotedForMessage(words[1]);
      return false;
    }
    add(ToggleEvent{command == "insert" ? Toggle::kInsert : Toggle::kScrollLock,
                    state == "on" ? ToggleState::kOn : ToggleState::kOff});
    return true;
  }
  if (command == "move") {
    if (!want(2, "move X Y")) return false;
    MouseMoveEvent event;
    if (!ParsePoint(words[1], words[2], event, reason)) return false;
    add(event);
    return true;
  }
  if (command == "down" || command == "up") {
    if (!want(1, command == "down" ? "down left|right|both" : "up left|right|both")) return false;
    MouseButtonEvent event;
    if (!ParseButtons(words[1], event, reason)) return false;
    event.state = command == "down" ? ButtonState::kDown : ButtonState::kUp;
    add(event);
    return true;
  }
  if (command == "click") {
    if (!want(3, "click left|right|both X Y")) return false;
    MouseButtonEvent press;
    MouseMoveEvent move;
    if (!ParseButtons(words[1], press, reason) || !ParsePoint(words[2], words[3], move, reason)) {
      return false;
    }
    MouseButtonEvent release = press;
    release.state = ButtonState::kUp;
    add(move);
    add(press);
    add(release);
    return true;
  }
  if (command == "wait") {
    if (!want(1, "wait SECONDS")) return false;
    const auto seconds = ParseNumber(words[1]);
    if (!seconds || *seconds < 0 || *seconds > 86400) {
      reason = QuotedForMessage(words[1]) + " is not a number of seconds from 0 to 86400";
      return false;
    }
    add(WaitEvent{*seconds});
    return true;
  }
  const std::optional<ObservationKind> observation =
      command == "shot"         ? std::optional(ObservationKind::kShot)
      : command == "palette"    ? std::optional(ObservationKind::kPalette)
      : command == "textscreen" ? std::optional(ObservationKind::kTextScreen)
                                : std::nullopt;
  if (observation) {
    // The file name is the rest of the line, so that it may contain blanks.
    const std::size_t word_at = line.find_first_not_of(" \t");
    const std::string file(Trim(line.substr(word_at + words[0].size())));
    if (file.empty()) {
      reason = "expected \"" + command + " FILE\"";
      return false;
    }
    // A file name ends at a NUL byte for the system, so one holding a NUL would write a file
    // other than the one the script names.
    if (file.find('\0') != std::string::npos) {
      reason = "the file name " + QuotedForMessage(file) + " contains a NUL byte";
      return false;
    }
    add(ReplayObservation{*observation, file});
    return true;
  }
  reason = "unknown command " + QuotedForMessage(words[0]);
  return false;
}

}  // namespace

bool ParseReplayScript(const std::string& script_text, std::vector<ReplayStep>& steps,
                       std::string& error) {
  steps.clear();
  int line_number = 0;
  std::size_t start = 0;
  while (start < script_text.size()) {
    std::size_t end = script_text.find('\n', start);
    if (end == std::string::npos) end = script_text.size();
    std::string line = script_text.substr(start, end - start);
    start = end + 1;
    ++line_number;
    // Scripts written on another system may end their lines with CR LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    std::string reason;
    if (!ParseLine(line, line_number, steps, reason)) {
      error = "line " + std::to_string(line_number) + ": " + reason;
      steps.clear();
      return false;
    }
  }
  return true;
}

}  // namespace platform
