// The PC keyboard of the virtual PC: physical keys, the BIOS translation of a key with its
// modifiers into a (character, scan code) pair, the BIOS key queue with its toggles and shift
// flags, and the program-side operations ReadKey and UpperCase.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// Physical keys of a US PC/AT keyboard, numbered by their scan codes (set 1). The grey
// navigation keys and the keypad's Enter and slash share codes with the keypad and are told
// apart by kGrey* names above 0x100.
enum class PcKey : uint16_t {
  kNone = 0,
  kEsc = 0x01,
  k1,
  k2,
  k3,
  k4,
  k5,
  k6,
  k7,
  k8,
  k9,
  k0,
  kMinus,
  kEquals,
  kBackspace,
  kTab = 0x0F,
  kQ,
  kW,
  kE,
  kR,
  kT,
  kY,
  kU,
  kI,
  kO,
  kP,
  kLeftBracket,
  kRightBracket,
  kEnter,
  kLeftCtrl = 0x1D,
  kA,
  kS,
  kD,
  kF,
  kG,
  kH,
  kJ,
  kK,
  kL,
  kSemicolon,
  kApostrophe,
  kGrave,
  kLeftShift = 0x2A,
  kBackslash,
  kZ,
  kX,
  kC,
  kV,
  kB,
  kN,
  kM,
  kComma,
  kPeriod,
  kSlash,
  kRightShift = 0x36,
  kKeypadMultiply,
  kLeftAlt,
  kSpace,
  kCapsLock,
  kF1 = 0x3B,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kNumLock = 0x45,
  kScrollLock,
  kKeypad7 = 0x47,
  kKeypad8,
  kKeypad9,
  kKeypadMinus,
  kKeypad4,
  kKeypad5,
  kKeypad6,
  kKeypadPlus,
  kKeypad1,
  kKeypad2,
  kKeypad3,
  kKeypad0,
  kKeypadPeriod,
  // The extra key of international keyboards, left of Z (a backslash on a US 102-key board).
  kIsoBackslash = 0x56,
  kF11 = 0x57,
  kF12 = 0x58,
  // Grey keys of the enhanced keyboard (scan code as the keypad key plus 0x100).
  kHome = 0x147,
  kUp = 0x148,
  kPageUp = 0x149,
  kLeft = 0x14B,
  kRight = 0x14D,
  kEnd = 0x14F,
  kDown = 0x150,
  kPageDown = 0x151,
  kInsert = 0x152,
  kDelete = 0x153,
  kKeypadEnter = 0x11C,
  kRightCtrl = 0x11D,
  kKeypadDivide = 0x135,
  kRightAlt = 0x138,
};

// The letter keys along the three rows of a US keyboard, each row's letters in the order of
// their scan codes from its first key. The keyboard, the replay scripts' key names and the tests
// all read the letters from here.
struct LetterRow {
  std::string_view letters;
  PcKey first;
};
inline constexpr LetterRow kLetterRows[] = {
    {"qwertyuiop", PcKey::kQ},
    {"asdfghjkl", PcKey::kA},
    {"zxcvbnm", PcKey::kZ},
};

// The key of a letter of either case; nullopt for anything else.
std::optional<PcKey> LetterKey(char c);

struct KeyMods {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The BIOS word of a key: character code (0 for an extended key) and scan code.
struct BiosKey {
  uint8_t character = 0;
  uint8_t scan = 0;
  bool operator==(const BiosKey&) const = default;
};

struct KeyToggles {
  bool scroll_lock = false;
  bool num_lock = false;
  bool caps_lock = false;
  bool insert = false;
};

// The BIOS translation of one key press; nothing for keys that give no character (the shift,
// toggle and modifier keys, and combinations the BIOS ignores).
std::optional<BiosKey> TranslateKey(PcKey key, KeyMods mods, KeyToggles toggles);

// The key string of a BIOS word: one character, or code 0 and the scan code for an extended key.
std::string KeyStringOf(BiosKey key);

// Shift-flag bits (keyboard BIOS function 2).
constexpr int kShiftRight = 0x01, kShiftLeft = 0x02, kShiftCtrl = 0x04, kShiftAlt = 0x08,
              kShiftScrollLock = 0x10, kShiftNumLock = 0x20, kShiftCapsLock = 0x40,
              kShiftInsert = 0x80;

enum class Toggle { kScrollLock, kNumLock, kCapsLock, kInsert };
enum class ToggleState { kOff, kOn };

class KeyboardBios {
 public:
  static constexpr std::size_t kQueueCapacity = 15;

  // Offered every press of a trappable key (1, F1) before it joins the queue; returns whether
  // the key was taken away as a trap event. Without one, no key is ever trapped.
  using TrapKeyPress = std::function<bool(int key)>;
  explicit KeyboardBios(TrapKeyPress trap_key_press = {})
      : trap_key_press_(std::move(trap_key_press)) {}

  // A key goes down (auto-repeat presses come here too): the toggles flip as a BIOS flips them,
  // F1 is taken away while its trap is on, and everything else with a character or scan code
  // joins the queue. A full queue drops the key.
  void Press(PcKey key, KeyMods mods);
  // A character the desktop's keyboard layout made, with the scan code of the key that typed
  // it: it joins the queue as it is (a full queue drops it, as Press does).
  void Type(BiosKey key);
  // How many keys went down since power-on (a wait that ends on input counts them).
  uint64_t presses() const { return presses_; }
  // Modifier keys held right now (the host reports them with every key event).
  void SetHeldModifiers(KeyMods mods) { held_ = mods; }
  // Everything released (the window lost focus).
  void ReleaseAll() { held_ = KeyMods{}; }
  void SetToggle(Toggle toggle, ToggleState state);
  const KeyToggles& toggles() const { return toggles_; }
  int ShiftFlags() const;

  bool HasKey() const { return !queue_.empty(); }
  // Whether the queue has room for one more key; a host that holds keys of its own hands the
  // next one over only then, so that none is dropped.
  bool HasRoom() const { return queue_.size() < kQueueCapacity; }
  std::optional<BiosKey> PeekKey() const;
  std::optional<BiosKey> TakeKey();
  void Clear() { queue_.clear(); }

  // The operating system's direct console input: one byte, extended keys as 0 then the scan
  // code on the next call.
  std::optional<uint8_t> ConsoleRead();

  void Reset();

 private:
  TrapKeyPress trap_key_press_;
  std::deque<BiosKey> queue_;
  KeyToggles toggles_;
  KeyMods held_;
  std::optional<uint8_t> console_pending_;
  uint64_t presses_ = 0;
};

// The key and modifiers that type one printable ASCII character on a US keyboard; false for
// any other character.
bool KeyForAsciiCharacter(char c, PcKey& key, KeyMods& mods);

// Shift, Ctrl, Alt and the three locks: keys that change how others read rather than act.
bool IsModifierKey(PcKey key);

// The key string of the next waiting key, or "" when none is waiting.
std::string ReadKey();
// Only a..z change (to A..Z); every other byte stays.
std::string UpperCase(const std::string& s);

}  // namespace platform
