// Key names are read without regard to case; a single letter or digit names the physical key,
// so "a" and "A" are the same unshifted key.
#include "platform/hosts/headless/key_names.h"

#include <cctype>
#include <optional>

#include "platform/hosts/export/output_file.h"

namespace platform {

namespace {

// Each byte goes through unsigned char before tolower, so bytes above 127 never reach it as
// negative values.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Only '1' to '9' are counted from k1, so those nine keys must stay in order in PcKey. For
// example, '4' gives k1 + 3. '0' is mapped on its own.
std::optional<PcKey> DigitKey(char c) {
  if (c == '0') return PcKey::k0;
  if (c >= '1' && c <= '9') return static_cast<PcKey>(static_cast<uint16_t>(PcKey::k1) + (c - '1'));
  return std::nullopt;
}

// Expects an already lowercased name, since every table entry is lowercase. Full names are tried
// first, then a single character as a letter and then as a digit.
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
  // Only a one-character name reaches the letter and digit lookups, so "ab" or "10" fail.
  if (lower_name.size() == 1) {
    if (auto key = LetterKey(lower_name[0])) return key;
    if (auto key = DigitKey(lower_name[0])) return key;
  }
  return std::nullopt;
}

}  // namespace

// "Ctrl+Alt+Del" and the like: any of the three prefixes, each at most once, then a key name.
bool ParseKeyName(const std::string& text, KeyPressEvent& event, std::string& reason) {
  // Reset first, so flags left over from an earlier parse into the same event are not taken as
  // given twice.
  event = KeyPressEvent{};
  std::size_t start = 0;
  for (;;) {
    // Each '+' closes a prefix, and what follows the last one is the key. "Ctrl+Alt+Del" gives the
    // prefixes "ctrl" and "alt" and the key "del". In "Ctrl++" the empty second prefix is reported
    // as an unknown modifier.
    const std::size_t plus = text.find('+', start);
    if (plus == std::string::npos) break;
    const std::string prefix = Lower(text.substr(start, plus - start));
    bool* flag = prefix == "ctrl"    ? &event.mods.ctrl
                 : prefix == "alt"   ? &event.mods.alt
                 : prefix == "shift" ? &event.mods.shift
                                     : nullptr;
    if (flag == nullptr) {
      reason = "unknown modifier " + QuotedForMessage(text.substr(start, plus - start)) + " in " +
               QuotedForMessage(text) + " (use Ctrl+, Alt+ or Shift+)";
      return false;
    }
    // A flag that is already set means a repeat in any case, as in "Shift+shift+a".
    if (*flag) {
      reason = "modifier given twice in " + QuotedForMessage(text);
      return false;
    }
    *flag = true;
    start = plus + 1;
  }
  // "Ctrl+" leaves an empty name, which matches nothing and is reported as an unknown key.
  const auto key = NamedKey(Lower(text.substr(start)));
  if (!key) {
    reason = "unknown key " + QuotedForMessage(text.substr(start));
    return false;
  }
  event.key = *key;
  return true;
}

}  // namespace platform
