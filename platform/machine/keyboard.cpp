/*
 * Turns physical key presses, with their modifiers and lock toggles, into BIOS (character, scan)
 * pairs and keeps them in KeyboardBios's bounded queue, from which ReadKey and the interrupt
 * handlers take them. TranslateKey tries the letter rows first, then F1..F10 by arithmetic, then
 * the keypad, then the two fixed tables, and the first match wins. Press flips the lock and Insert
 * toggles itself, offers F1 to the trap callback and only then queues, while Type queues a
 * host-made pair untouched. ConsoleRead splits an extended key into two bytes across calls, and
 * KeyForAsciiCharacter maps a character back to the key and Shift that type it.
 */
#include "platform/machine/keyboard.h"

#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <utility>

#include "platform/machine/machine.h"

namespace platform {

namespace {

// BIOS words of one key: plain, with Shift, with Ctrl, with Alt (scan code in the high byte,
// character in the low byte; 0 = the combination gives nothing).
struct KeyWords {
  PcKey key;
  uint16_t plain, shift, ctrl, alt;
};

// Keys whose four words are fixed. Letters, the keypad and the function keys are worked out
// below because they follow simple rules.
constexpr std::array<KeyWords, 39> kFixedKeys = {{
    {PcKey::kEsc, 0x011B, 0x011B, 0x011B, 0x0100},
    {PcKey::k1, 0x0231, 0x0221, 0, 0x7800},
    {PcKey::k2, 0x0332, 0x0340, 0x0300, 0x7900},
    {PcKey::k3, 0x0433, 0x0423, 0, 0x7A00},
    {PcKey::k4, 0x0534, 0x0524, 0, 0x7B00},
    {PcKey::k5, 0x0635, 0x0625, 0, 0x7C00},
    {PcKey::k6, 0x0736, 0x075E, 0x071E, 0x7D00},
    {PcKey::k7, 0x0837, 0x0826, 0, 0x7E00},
    {PcKey::k8, 0x0938, 0x092A, 0, 0x7F00},
    {PcKey::k9, 0x0A39, 0x0A28, 0, 0x8000},
    {PcKey::k0, 0x0B30, 0x0B29, 0, 0x8100},
    {PcKey::kMinus, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200},
    {PcKey::kEquals, 0x0D3D, 0x0D2B, 0, 0x8300},
    {PcKey::kBackspace, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {PcKey::kTab, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {PcKey::kLeftBracket, 0x1A5B, 0x1A7B, 0x1A1B, 0x1A00},
    {PcKey::kRightBracket, 0x1B5D, 0x1B7D, 0x1B1D, 0x1B00},
    {PcKey::kEnter, 0x1C0D, 0x1C0D, 0x1C0A, 0xA600},
    {PcKey::kKeypadEnter, 0x1C0D, 0x1C0D, 0x1C0A, 0xA600},
    {PcKey::kSemicolon, 0x273B, 0x273A, 0, 0x2700},
    {PcKey::kApostrophe, 0x2827, 0x2822, 0, 0x2800},
    {PcKey::kGrave, 0x2960, 0x297E, 0, 0x2900},
    {PcKey::kBackslash, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},
    {PcKey::kIsoBackslash, 0x565C, 0x567C, 0, 0},
    {PcKey::kComma, 0x332C, 0x333C, 0, 0x3300},
    {PcKey::kPeriod, 0x342E, 0x343E, 0, 0x3400},
    {PcKey::kSlash, 0x352F, 0x353F, 0, 0x3500},
    {PcKey::kKeypadDivide, 0x352F, 0x352F, 0x9500, 0xA400},
    {PcKey::kKeypadMultiply, 0x372A, 0x372A, 0x9600, 0x3700},
    {PcKey::kSpace, 0x3920, 0x3920, 0x3920, 0x3920},
    {PcKey::kKeypadMinus, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    {PcKey::kKeypadPlus, 0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    {PcKey::kF11, 0x8500, 0x8700, 0x8900, 0x8B00},
    {PcKey::kF12, 0x8600, 0x8800, 0x8A00, 0x8C00},
    // Grey navigation keys: Shift does not change them.
    {PcKey::kHome, 0x4700, 0x4700, 0x7700, 0x9700},
    {PcKey::kUp, 0x4800, 0x4800, 0x8D00, 0x9800},
    {PcKey::kPageUp, 0x4900, 0x4900, 0x8400, 0x9900},
    {PcKey::kLeft, 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {PcKey::kRight, 0x4D00, 0x4D00, 0x7400, 0x9D00},
}};

// Searched after kFixedKeys; between them the two tables hold every grey navigation key.
constexpr std::array<KeyWords, 5> kMoreGreyKeys = {{
    {PcKey::kEnd, 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {PcKey::kDown, 0x5000, 0x5000, 0x9100, 0xA000},
    {PcKey::kPageDown, 0x5100, 0x5100, 0x7600, 0xA100},
    {PcKey::kInsert, 0x5200, 0x5200, 0x9200, 0xA200},
    {PcKey::kDelete, 0x5300, 0x5300, 0x9300, 0xA300},
}};

// Keypad keys: navigation word, digit character, Ctrl word.
struct KeypadKey {
  PcKey key;
  uint16_t navigation;
  char digit;
  uint16_t ctrl;
};
// Each key gives its digit or its navigation word depending on whether Num Lock and Shift differ.
constexpr std::array<KeypadKey, 11> kKeypad = {{
    {PcKey::kKeypad7, 0x4700, '7', 0x7700},
    {PcKey::kKeypad8, 0x4800, '8', 0x8D00},
    {PcKey::kKeypad9, 0x4900, '9', 0x8400},
    {PcKey::kKeypad4, 0x4B00, '4', 0x7300},
    {PcKey::kKeypad5, 0x4C00, '5', 0x8F00},
    {PcKey::kKeypad6, 0x4D00, '6', 0x7400},
    {PcKey::kKeypad1, 0x4F00, '1', 0x7500},
    {PcKey::kKeypad2, 0x5000, '2', 0x9100},
    {PcKey::kKeypad3, 0x5100, '3', 0x7600},
    {PcKey::kKeypad0, 0x5200, '0', 0x9200},
    {PcKey::kKeypadPeriod, 0x5300, '.', 0x9300},
}};

// A zero word means the combination gives nothing; otherwise the low byte is the character and the
// high byte the scan code, so 0x011B becomes character 0x1B, scan 0x01.
std::optional<BiosKey> FromWord(uint16_t word) {
  if (word == 0) return std::nullopt;
  return BiosKey{static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)};
}

// Alt outranks Ctrl, which outranks Shift, so Ctrl+Shift reads the ctrl word. A zero there yields
// nothing rather than falling back: Ctrl+1 gives no key.
uint16_t Pick(const KeyWords& words, KeyMods mods) {
  if (mods.alt) return words.alt;
  if (mods.ctrl) return words.ctrl;
  if (mods.shift) return words.shift;
  return words.plain;
}

}  // namespace

// The key is the row's first key plus the letter's position: 'E' lowers to 'e', at index 2 of
// "qwertyuiop", so kQ (0x10) + 2 = 0x12, kE. A character in no row gives nullopt.
std::optional<PcKey> LetterKey(char c) {
  const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  for (const LetterRow& row : kLetterRows) {
    const std::size_t at = row.letters.find(lower);
    if (at != std::string_view::npos) {
      return static_cast<PcKey>(static_cast<uint16_t>(row.first) + at);
    }
  }
  return std::nullopt;
}

std::optional<BiosKey> TranslateKey(PcKey key, KeyMods mods, KeyToggles toggles) {
  const auto code = static_cast<uint16_t>(key);
  // Letters.
  for (const LetterRow& row : kLetterRows) {
    const auto first = static_cast<uint16_t>(row.first);
    if (code >= first && code < first + row.letters.size()) {
      const char lower = row.letters[code - first];
      const auto scan = static_cast<uint8_t>(code);
      // Alt gives character 0, Ctrl gives control codes 1..26 (Ctrl+C is 3 with scan 0x2E), and
      // Shift differing from Caps Lock gives upper case.
      if (mods.alt) return BiosKey{0, scan};
      if (mods.ctrl) return BiosKey{static_cast<uint8_t>(lower - 'a' + 1), scan};
      const bool upper = mods.shift != toggles.caps_lock;
      return BiosKey{static_cast<uint8_t>(upper ? lower - 'a' + 'A' : lower), scan};
    }
  }
  // Function keys F1..F10.
  if (code >= static_cast<uint16_t>(PcKey::kF1) && code <= static_cast<uint16_t>(PcKey::kF10)) {
    const int index = code - static_cast<uint16_t>(PcKey::kF1);
    // Shifted, Ctrl and Alt forms start at 0x54, 0x5E and 0x68: Shift+F3 is index 2, so scan 0x56;
    // plain F3 keeps its own code 0x3D.
    if (mods.alt) return BiosKey{0, static_cast<uint8_t>(0x68 + index)};
    if (mods.ctrl) return BiosKey{0, static_cast<uint8_t>(0x5E + index)};
    if (mods.shift) return BiosKey{0, static_cast<uint8_t>(0x54 + index)};
    return BiosKey{0, static_cast<uint8_t>(code)};
  }
  for (const KeypadKey& pad : kKeypad) {
    if (pad.key != key) continue;
    if (mods.alt) return std::nullopt;  // Alt with keypad digits composes codes; not kept here.
    if (mods.ctrl) return FromWord(pad.ctrl);
    const bool digits = toggles.num_lock != mods.shift;
    // Example: Num Lock on and Shift held, so they do not differ, and keypad 5 gives its
    // navigation word 0x4C00, character 0 with scan 0x4C.
    if (digits) return BiosKey{static_cast<uint8_t>(pad.digit), static_cast<uint8_t>(code)};
    return FromWord(pad.navigation);
  }
  for (const KeyWords& words : kFixedKeys) {
    if (words.key == key) return FromWord(Pick(words, mods));
  }
  for (const KeyWords& words : kMoreGreyKeys) {
    if (words.key == key) return FromWord(Pick(words, mods));
  }
  // Shift, Ctrl, Alt and the lock keys appear in no table, so they end here with nothing.
  return std::nullopt;
}

std::string KeyStringOf(BiosKey key) {
  // Characters 0 and 0xE0 mark extended keys; the initializer list keeps the NUL, so {0, 0x48}
  // becomes the two bytes 0 and 0x48, while 'a' becomes "a".
  if (key.character == 0 || key.character == 0xE0) {
    return std::string{'\0', static_cast<char>(key.scan)};
  }
  return std::string(1, static_cast<char>(key.character));
}

void KeyboardBios::Press(PcKey key, KeyMods mods) {
  // Counted before anything else, so lock keys and keys dropped by a full queue count too.
  ++presses_;
  held_ = mods;
  switch (key) {
    case PcKey::kScrollLock:
      toggles_.scroll_lock = !toggles_.scroll_lock;
      return;
    case PcKey::kNumLock:
      toggles_.num_lock = !toggles_.num_lock;
      return;
    case PcKey::kCapsLock:
      toggles_.caps_lock = !toggles_.caps_lock;
      return;
    default:
      break;
  }
  const std::optional<BiosKey> bios = TranslateKey(key, mods, toggles_);
  if (!bios) return;
  // The Insert toggle flips with Ins (and with keypad 0 while it acts as Ins), but not when
  // Ctrl or Alt turn the key into another command.
  if (bios->character == 0 && bios->scan == 0x52) toggles_.insert = !toggles_.insert;
  // Only plain F1 (character 0, scan 0x3B) is offered; Shift+F1 has scan 0x54. With no callback
  // the empty function tests false, so it is never called. The callback returning true drops the
  // key.
  if (bios->character == 0 && bios->scan == 0x3B && trap_key_press_ && trap_key_press_(1)) {
    return;
  }
  // A full queue drops the newest key and keeps the waiting ones.
  if (queue_.size() >= kQueueCapacity) return;
  queue_.push_back(*bios);
}

// No translation, toggle change or trap: the pair is queued as given.
void KeyboardBios::Type(BiosKey key) {
  ++presses_;
  if (queue_.size() >= kQueueCapacity) return;
  queue_.push_back(key);
}

void KeyboardBios::SetToggle(Toggle toggle, ToggleState state) {
  const bool on = state == ToggleState::kOn;
  switch (toggle) {
    case Toggle::kScrollLock:
      toggles_.scroll_lock = on;
      break;
    case Toggle::kNumLock:
      toggles_.num_lock = on;
      break;
    case Toggle::kCapsLock:
      toggles_.caps_lock = on;
      break;
    case Toggle::kInsert:
      toggles_.insert = on;
      break;
  }
}

int KeyboardBios::ShiftFlags() const {
  int flags = 0;
  // Held Shift sets only the left-Shift bit; kShiftRight is never set here.
  if (held_.shift) flags |= kShiftLeft;
  if (held_.ctrl) flags |= kShiftCtrl;
  if (held_.alt) flags |= kShiftAlt;
  if (toggles_.scroll_lock) flags |= kShiftScrollLock;
  if (toggles_.num_lock) flags |= kShiftNumLock;
  if (toggles_.caps_lock) flags |= kShiftCapsLock;
  if (toggles_.insert) flags |= kShiftInsert;
  return flags;
}

std::optional<BiosKey> KeyboardBios::PeekKey() const {
  if (queue_.empty()) return std::nullopt;
  return queue_.front();
}

std::optional<BiosKey> KeyboardBios::TakeKey() {
  if (queue_.empty()) return std::nullopt;
  const BiosKey key = queue_.front();
  queue_.pop_front();
  return key;
}

std::optional<uint8_t> KeyboardBios::ConsoleRead() {
  // A scan code held back by the previous call comes first. Example: queued {0, 0x3B} gives 0,
  // then 0x3B on the next call; an empty queue gives nullopt.
  if (console_pending_) {
    const uint8_t scan = *console_pending_;
    console_pending_.reset();
    return scan;
  }
  const std::optional<BiosKey> key = TakeKey();
  if (!key) return std::nullopt;
  if (key->character == 0 || key->character == 0xE0) {
    console_pending_ = key->scan;
    return 0;
  }
  return key->character;
}

// The press count and the trap callback stay as they are.
void KeyboardBios::Reset() {
  queue_.clear();
  toggles_ = KeyToggles{};
  held_ = KeyMods{};
  console_pending_.reset();
}

std::string ReadKey() {
  Machine& pc = Pc();
  // Pumping first lets host events waiting since the last look reach the queue; an empty queue is
  // then reported to the machine before "" is returned.
  pc.PumpInput();
  const std::optional<BiosKey> key = pc.keyboard().TakeKey();
  if (!key) {
    pc.NoteInputFoundEmpty();
    return "";
  }
  return KeyStringOf(*key);
}

std::string UpperCase(const std::string& s) {
  std::string out = s;
  for (char& c : out) {
    // Only ASCII letters change, whatever the locale.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool IsModifierKey(PcKey key) {
  switch (key) {
    case PcKey::kLeftShift:
    case PcKey::kRightShift:
    case PcKey::kLeftCtrl:
    case PcKey::kRightCtrl:
    case PcKey::kLeftAlt:
    case PcKey::kRightAlt:
    case PcKey::kCapsLock:
    case PcKey::kNumLock:
    case PcKey::kScrollLock:
      return true;
    default:
      return false;
  }
}

// The modifiers are cleared first, so a false return leaves no modifiers and kNone.
bool KeyForAsciiCharacter(char c, PcKey& key, KeyMods& mods) {
  // Punctuation of a US keyboard: the unshifted and shifted character of each key.
  struct Punctuation {
    char plain;
    char shifted;
    PcKey key;
  };
  static constexpr Punctuation kPunctuation[] = {
      {'1', '!', PcKey::k1},           {'2', '@', PcKey::k2},
      {'3', '#', PcKey::k3},           {'4', '$', PcKey::k4},
      {'5', '%', PcKey::k5},           {'6', '^', PcKey::k6},
      {'7', '&', PcKey::k7},           {'8', '*', PcKey::k8},
      {'9', '(', PcKey::k9},           {'0', ')', PcKey::k0},
      {'-', '_', PcKey::kMinus},       {'=', '+', PcKey::kEquals},
      {'[', '{', PcKey::kLeftBracket}, {']', '}', PcKey::kRightBracket},
      {';', ':', PcKey::kSemicolon},   {'\'', '"', PcKey::kApostrophe},
      {'`', '~', PcKey::kGrave},       {'\\', '|', PcKey::kBackslash},
      {',', '<', PcKey::kComma},       {'.', '>', PcKey::kPeriod},
      {'/', '?', PcKey::kSlash},
  };
  mods = KeyMods{};
  if (c == ' ') {
    key = PcKey::kSpace;
    return true;
  }
  if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
    key = *LetterKey(c);
    // Caps Lock plays no part: an upper-case letter always asks for Shift.
    mods.shift = std::isupper(static_cast<unsigned char>(c)) != 0;
    return true;
  }
  for (const Punctuation& p : kPunctuation) {
    // A match on the shifted column asks for Shift: '!' gives k1 with Shift and '"' gives
    // kApostrophe with Shift. Tab, newline and other control characters match nothing and return
    // false.
    if (c == p.plain || c == p.shifted) {
      key = p.key;
      mods.shift = c == p.shifted;
      return true;
    }
  }
  key = PcKey::kNone;
  return false;
}

}  // namespace platform
