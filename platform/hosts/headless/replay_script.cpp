// Replay scripts drive the whole program on the headless host, one line a command:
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

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "platform/machine/machine.h"
#include "platform/runtime/traps.h"

namespace platform {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string Trim(const std::string& s) {
  std::size_t first = 0;
  while (first < s.size() && IsBlank(s[first])) ++first;
  std::size_t last = s.size();
  while (last > first && IsBlank(s[last - 1])) --last;
  return s.substr(first, last - first);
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

// A letter's key on a US keyboard, either case.
std::optional<PcKey> LetterKey(char c) {
  PcKey key = PcKey::kNone;
  KeyMods mods;
  if (std::isalpha(static_cast<unsigned char>(c)) == 0 || !KeyForAsciiCharacter(c, key, mods)) {
    return std::nullopt;
  }
  return key;
}

std::optional<PcKey> DigitKey(char c) {
  if (c == '0') return PcKey::k0;
  if (c >= '1' && c <= '9') return static_cast<PcKey>(static_cast<uint16_t>(PcKey::k1) + (c - '1'));
  return std::nullopt;
}

std::optional<PcKey> NamedKey(const std::string& lower_name) {
  struct Named {
    const char* name;
    PcKey key;
  };
  static constexpr Named kNames[] = {
      {"esc", PcKey::kEsc},
      {"escape", PcKey::kEsc},
      {"enter", PcKey::kEnter},
      {"return", PcKey::kEnter},
      {"space", PcKey::kSpace},
      {"backspace", PcKey::kBackspace},
      {"tab", PcKey::kTab},
      {"ins", PcKey::kInsert},
      {"insert", PcKey::kInsert},
      {"del", PcKey::kDelete},
      {"delete", PcKey::kDelete},
      {"home", PcKey::kHome},
      {"end", PcKey::kEnd},
      {"pgup", PcKey::kPageUp},
      {"pageup", PcKey::kPageUp},
      {"pgdn", PcKey::kPageDown},
      {"pagedown", PcKey::kPageDown},
      {"up", PcKey::kUp},
      {"down", PcKey::kDown},
      {"left", PcKey::kLeft},
      {"right", PcKey::kRight},
      {"f1", PcKey::kF1},
      {"f2", PcKey::kF2},
      {"f3", PcKey::kF3},
      {"f4", PcKey::kF4},
      {"f5", PcKey::kF5},
      {"f6", PcKey::kF6},
      {"f7", PcKey::kF7},
      {"f8", PcKey::kF8},
      {"f9", PcKey::kF9},
      {"f10", PcKey::kF10},
      {"f11", PcKey::kF11},
      {"f12", PcKey::kF12},
  };
  for (const Named& named : kNames) {
    if (lower_name == named.name) return named.key;
  }
  if (lower_name.size() == 1) {
    if (auto key = LetterKey(lower_name[0])) return key;
    if (auto key = DigitKey(lower_name[0])) return key;
  }
  return std::nullopt;
}

// "Ctrl+Alt+Del" and the like: any of the three prefixes, each at most once, then a key name.
bool ParseKeyName(const std::string& text, KeyPressEvent& event, std::string& reason) {
  event = KeyPressEvent{};
  std::size_t start = 0;
  for (;;) {
    const std::size_t plus = text.find('+', start);
    if (plus == std::string::npos) break;
    const std::string prefix = Lower(text.substr(start, plus - start));
    bool* flag = prefix == "ctrl"    ? &event.mods.ctrl
                 : prefix == "alt"   ? &event.mods.alt
                 : prefix == "shift" ? &event.mods.shift
                                     : nullptr;
    if (flag == nullptr) {
      reason = "unknown modifier \"" + text.substr(start, plus - start) + "\" in \"" + text +
               "\" (use Ctrl+, Alt+ or Shift+)";
      return false;
    }
    if (*flag) {
      reason = "modifier given twice in \"" + text + "\"";
      return false;
    }
    *flag = true;
    start = plus + 1;
  }
  const auto key = NamedKey(Lower(text.substr(start)));
  if (!key) {
    reason = "unknown key \"" + text.substr(start) + "\"";
    return false;
  }
  event.key = *key;
  return true;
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
    reason = "unknown button \"" + word + "\" (use left, right or both)";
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
    reason = "\"" + x_word + " " + y_word + "\" is not a pair of numbers X Y";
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
      reason = "expected on or off, not \"" + words[1] + "\"";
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
      reason = "\"" + words[1] + "\" is not a number of seconds from 0 to 86400";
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
    const std::string file = Trim(line.substr(word_at + words[0].size()));
    if (file.empty()) {
      reason = "expected \"" + command + " FILE\"";
      return false;
    }
    add(ReplayObservation{*observation, file});
    return true;
  }
  reason = "unknown command \"" + words[0] + "\"";
  return false;
}

std::string JoinPath(const std::string& dir, const std::string& file) {
  if (dir.empty() || file.front() == '/') return file;
  return dir.back() == '/' ? dir + file : dir + "/" + file;
}

bool Observe(const ReplayObservation& observation, const std::string& path, std::string& error) {
  switch (observation.kind) {
    case ObservationKind::kShot:
      return WriteScreenPng(path, error);
    case ObservationKind::kPalette:
      return WritePaletteFile(path, error);
    case ObservationKind::kTextScreen:
      return WriteTextScreenFile(path, error);
  }
  return false;
}

void QueueSteps(const std::vector<ReplayStep>& steps, const std::string& output_dir,
                HeadlessHost& host, const ReplayFailureSink& on_failure) {
  for (const ReplayStep& step : steps) {
    std::visit(
        [&](const auto& action) {
          using A = std::decay_t<decltype(action)>;
          if constexpr (std::is_same_v<A, ReplayObservation>) {
            const int line = step.line;
            const std::string path = JoinPath(output_dir, action.file);
            host.Enqueue(ObserveEvent{[&host, on_failure, action, path, line] {
              std::string error;
              if (Observe(action, path, error)) return;
              // Nothing after a failed record could be trusted, so the replay stops here.
              if (on_failure) on_failure(line, error);
              host.ClearEvents();
              Pc().RequestQuit();
            }});
          } else {
            host.Enqueue(action);
          }
        },
        step.action);
  }
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines,
                std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) {
    for (const std::string& line : lines) out << line << '\n';
    out.flush();
  }
  if (!out) {
    error = path + ": cannot write the file";
    return false;
  }
  return true;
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
    const std::string trimmed = Trim(line);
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

bool WritePaletteFile(const std::string& path, std::string& error) {
  const std::vector<Rgb6> palette = Pc().adapter().DisplayedPalette();
  std::vector<std::string> lines;
  lines.reserve(palette.size());
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const Rgb6& c = palette[i];
    lines.push_back(std::to_string(i) + " " + std::to_string(c.r) + " " + std::to_string(c.g) +
                    " " + std::to_string(c.b));
  }
  return WriteLines(path, lines, error);
}

bool WriteTextScreenFile(const std::string& path, std::string& error) {
  if (Pc().adapter().graphics()) {
    error = path + ": the screen is in graphics mode " +
            std::to_string(Pc().adapter().mode().mode) + ", not in text mode";
    return false;
  }
  return WriteLines(path, Pc().adapter().TextScreenUtf8(), error);
}

bool QueueReplayScript(const std::string& script_text, const std::string& output_dir,
                       HeadlessHost& host, const ReplayFailureSink& on_failure,
                       std::string& error) {
  std::vector<ReplayStep> steps;
  if (!ParseReplayScript(script_text, steps, error)) return false;
  QueueSteps(steps, output_dir, host, on_failure);
  return true;
}

bool QueueReplayScript(const std::string& script_text, const std::string& output_dir,
                       HeadlessHost& host, std::string& error) {
  return QueueReplayScript(
      script_text, output_dir, host,
      [](int line, const std::string& message) {
        std::cerr << "line " << line << ": " << message << '\n';
      },
      error);
}

int RunReplay(const std::string& script_text, const std::string& output_dir,
              const std::function<void()>& program, std::string& error) {
  std::vector<ReplayStep> steps;
  if (!ParseReplayScript(script_text, steps, error)) return 1;

  Machine& pc = Pc();
  Host* const previous_host = pc.host();
  pc.Reset();
  ResetTraps();

  HeadlessHost host;
  std::optional<std::pair<int, std::string>> failure;
  QueueSteps(steps, output_dir, host, [&failure](int line, const std::string& message) {
    if (!failure) failure.emplace(line, message);
  });
  // The end of the script closes the program's window.
  host.SetWhenDry(HeadlessHost::WhenDry::kQuit);

  // The host lives on this function's stack, so the machine must let go of it however the run
  // ends, an exception that the program runner does not catch included.
  struct HostAttachment {
    Machine& machine;
    Host* previous;
    ~HostAttachment() { machine.AttachHost(previous); }
  } attachment{pc, previous_host};
  pc.AttachHost(&host);
  const int status = RunProgram(program);

  if (failure) {
    error = "line " + std::to_string(failure->first) + ": " + failure->second;
    return 1;
  }
  if (status != 0) {
    // The program runner returns a failure only after a runtime error; the line is the last
    // input the program was given before it.
    const std::size_t handed = host.events_handed_over();
    const std::string what =
        "the program stopped with a runtime error (exit status " + std::to_string(status) + ")";
    error = handed == 0 ? what + " before the script began"
                        : "line " + std::to_string(steps[handed - 1].line) + ": " + what;
    return 1;
  }
  if (host.pending_events() > 0) {
    const std::size_t next = host.events_handed_over();
    error =
        "line " + std::to_string(steps[next].line) + ": the program ended before the script did";
    return 1;
  }
  return 0;
}

}  // namespace platform
