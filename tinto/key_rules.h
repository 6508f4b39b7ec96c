// The rules that turn keys and mouse actions into the palette editor's commands. They are pure
// functions of what the input reported and of the little state they are given, so that each
// table of the interface can be checked case by case on its own.
#pragma once

#include <cstdint>

namespace tinto {

// Extended key codes (the second character of a two-character key string).
enum KeyCode : int32_t {
  kNoKey = 0,
  kAltE = 18,
  kAltH = 35,
  kAltV = 47,
  kF1 = 59,
  kF6 = 64,
  kHomeKey = 71,
  kUpKey = 72,
  kPgUpKey = 73,
  kLeftKey = 75,
  kRightKey = 77,
  kEndKey = 79,
  kDownKey = 80,
  kPgDnKey = 81,
  kDelKey = 83,
  kCtrlLeft = 115,
  kCtrlRight = 116,
  kCtrlEnd = 117,
  kCtrlHome = 119,
  kAltLeft = 155,
  kAltRight = 157,
  kAltIns = 162,
};

// Button states as the input wait reports them.
constexpr int kNoButton = 0;
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kBothButtons = 3;

// --- 16-colour screens

// What a mouse action of the 16-colour screens stands for.
struct MouseAction16 {
  enum class Kind {
    kKeepKey,          // no button: the key string stays as the wait returned it
    kIgnore,           // back to the wait
    kEscape,           // the Esc key
    kExtendedKey,      // value = the key code
    kSetLevel,         // value = the new level of the current component; then the marker step
    kSelectComponent,  // value = the component clicked; then the marker step
    kMarkerStep,       // key code 0: only the marker step
  };
  Kind kind = Kind::kIgnore;
  int32_t value = 0;
  bool operator==(const MouseAction16&) const = default;
};

// The component a left click in rows 12..16 stands for: (row - 10) / 2 rounded to the nearest
// integer, halves to the even neighbour, so 13 and 15 both give green.
int32_t ClickedComponent(int row);

// Translates the button state and the cell (row, column, counted from 1) of a mouse action in a
// 16-colour screen whose bars end at `maximum_level`.
MouseAction16 TranslateMouse16(int buttons, int row, int column, int32_t maximum_level,
                               int32_t current_component);

enum class Command16 {
  kNone,
  kEgaScreen,
  kVgaScreen,
  k256Screen,
  kPreviousComponent,
  kNextComponent,
  kCurrentToMinimum,
  kCurrentToMaximum,
  kCurrentDown,
  kCurrentUp,
  kAllToDefault,
  kAllToMinimum,
  kAllToMaximum,
  kAllDown,
  kAllUp,
  kEditByNumber,
  kMarkerStep,
};

// The command of a key code in the 16-colour event loop.
Command16 CommandFor16(int32_t code);

// One step of a level or an offset that leaves 0..maximum: below 0 becomes the maximum, above
// the maximum becomes 0.
int32_t WrapLevel(int32_t level, int32_t maximum);

// --- the editing mode of a 16-colour screen

struct EditClick {
  enum class Kind { kKeepKey, kExtendedKey, kEscape };
  Kind kind = Kind::kKeepKey;
  int32_t code = 0;
  bool operator==(const EditClick&) const = default;
};

// What a left click on a cell of the editing mode's help block stands for.
EditClick TranslateEditClick(int row, int column);

enum class EditCommand {
  kNone,
  kRedDown,
  kRedUp,
  kGreenDown,
  kGreenUp,
  kBlueDown,
  kBlueUp,
  kEnterNumber,
};

EditCommand EditCommandFor(int32_t code);

// --- the 256-colour screen

struct MouseAction256 {
  enum class Kind {
    kNothing,         // back to the wait
    kMoveCursor,      // the pointer is over the field: the cursor follows it
    kStoreColour,     // left click on the storage column
    kRememberColour,  // right click on the field
    kKey,             // code = the command's key code (0 for none)
    kEndAtOnce,       // leave the program without the exit routine
  };
  Kind kind = Kind::kNothing;
  int32_t code = 0;
  bool operator==(const MouseAction256&) const = default;
};

// Translates a mouse action of the 256-colour screen; the pointer's x runs 0..639 (two units a
// screen pixel) and its y 0..199.
MouseAction256 TranslateMouse256(int buttons, int pointer_y, int pointer_x);

// The key a left click on the labels of the 256-colour screen stands for, by the text cell
// (pointer y div 8, pointer x div 12).
MouseAction256 TextAreaKey256(int text_row, int text_column);

enum class Command256 {
  kNone,
  kEgaScreen,
  kVgaScreen,
  kHelp,
  kReset,
  kEditStep,
  kRedDown,
  kRedUp,
  kGreenDown,
  kGreenUp,
  kBlueDown,
  kBlueUp,
  kCursorLeft,
  kCursorRight,
  kCursorUp,
  kCursorDown,
};

Command256 CommandFor256(int32_t code);

}  // namespace tinto
