#include "tinto/key_rules.h"

#include "platform/basic.h"

namespace tinto {
namespace {

// The row of component k's bar in a 16-colour screen.
constexpr int RowOfComponent(int32_t component) {
  return 2 * component + 10;
}

MouseAction16 Key16(int32_t code) {
  return {MouseAction16::Kind::kExtendedKey, code};
}

MouseAction16 Ignore16() {
  return {MouseAction16::Kind::kIgnore, 0};
}

MouseAction16 Marker16() {
  return {MouseAction16::Kind::kMarkerStep, 0};
}

MouseAction16 Escape16() {
  return {MouseAction16::Kind::kEscape, 0};
}

// A left click: on the current component's bar and arrows, on another component's row, or on
// the key help lines below the bars, whose arrows and halves are the targets.
MouseAction16 LeftClick16(int row, int column, int32_t maximum_level, int32_t current_component) {
  const int right_arrow_column = maximum_level + 17;
  if (row == RowOfComponent(current_component)) {
    if (column == 15) return Key16(kLeftKey);
    if (column == right_arrow_column) return Key16(kRightKey);
    if (column >= 16 && column <= maximum_level + 16) {
      return {MouseAction16::Kind::kSetLevel, column - 16};
    }
    return Marker16();
  }
  if (row >= 12 && row <= 16) {
    const int32_t clicked = ClickedComponent(row);
    if (clicked >= 1 && clicked <= 3) return {MouseAction16::Kind::kSelectComponent, clicked};
  }
  switch (row) {
    case 18:
      if (column >= 5 && column <= 25) return Key16(kAltE);
      if (column >= 30 && column <= 50) return Key16(kAltV);
      if (column >= 55 && column <= 75) return Key16(kAltH);
      return Marker16();
    case 19:
      if (column >= 1 && column <= 44) return Key16(kDelKey);
      if (column == 54) return Key16(kUpKey);
      if (column == 56) return Key16(kDownKey);
      return Marker16();
    case 20:
      if (column == 7) return Key16(kLeftKey);
      if (column == 9) return Key16(kRightKey);
      if (column == 54) return Key16(kCtrlLeft);
      if (column == 56) return Key16(kCtrlRight);
      return Marker16();
    case 21:
      return Key16(column <= 44 ? kHomeKey : kCtrlHome);
    case 22:
      return Key16(column <= 44 ? kEndKey : kCtrlEnd);
    case 23:
      return column <= 44 ? Key16(kAltIns) : Escape16();
    default:
      return Ignore16();
  }
}

MouseAction256 Key256(int32_t code) {
  return {MouseAction256::Kind::kKey, code};
}

}  // namespace

int32_t ClickedComponent(int row) {
  return platform::RoundToInt32((row - 10) / 2.0).value_or(0);
}

MouseAction16 TranslateMouse16(int buttons, int row, int column, int32_t maximum_level,
                               int32_t current_component) {
  switch (buttons) {
    case kNoButton:
      return {MouseAction16::Kind::kKeepKey, 0};
    case kBothButtons:
      // Both buttons leave the program anywhere but in row 16 and in the mark's column 12.
      if (row == 16 || column == 12) return Ignore16();
      return Escape16();
    case kLeftButton:
      return LeftClick16(row, column, maximum_level, current_component);
    case kRightButton:
      if (column == 15) return Key16(kCtrlLeft);
      if (column == maximum_level + 17) return Key16(kCtrlRight);
      return Ignore16();
    default:
      return Ignore16();
  }
}

Command16 CommandFor16(int32_t code) {
  switch (code) {
    case kAltE:
      return Command16::kEgaScreen;
    case kAltV:
      return Command16::kVgaScreen;
    case kAltH:
      return Command16::k256Screen;
    case kUpKey:
      return Command16::kPreviousComponent;
    case kDownKey:
      return Command16::kNextComponent;
    case kHomeKey:
      return Command16::kCurrentToMinimum;
    case kEndKey:
      return Command16::kCurrentToMaximum;
    case kLeftKey:
      return Command16::kCurrentDown;
    case kRightKey:
      return Command16::kCurrentUp;
    case kDelKey:
      return Command16::kAllToDefault;
    case kCtrlHome:
      return Command16::kAllToMinimum;
    case kCtrlEnd:
      return Command16::kAllToMaximum;
    case kCtrlLeft:
      return Command16::kAllDown;
    case kCtrlRight:
      return Command16::kAllUp;
    case kAltIns:
      return Command16::kEditByNumber;
    case kNoKey:
      return Command16::kMarkerStep;
    default:
      return Command16::kNone;
  }
}

int32_t WrapLevel(int32_t level, int32_t maximum) {
  if (level < 0) return maximum;
  if (level > maximum) return 0;
  return level;
}

EditClick TranslateEditClick(int row, int column) {
  const auto key = [](int32_t code) { return EditClick{EditClick::Kind::kExtendedKey, code}; };
  switch (row) {
    case 18:
      if (column == 8) return key(kLeftKey);
      if (column == 10) return key(kRightKey);
      break;
    case 19:
      if (column == 8) return key(kCtrlLeft);
      if (column == 10) return key(kCtrlRight);
      break;
    case 20:
      if (column == 8) return key(kAltLeft);
      if (column == 10) return key(kAltRight);
      break;
    case 21:
      return key(kAltIns);
    case 22:
      return {EditClick::Kind::kEscape, 0};
    default:
      break;
  }
  return {EditClick::Kind::kKeepKey, 0};
}

EditCommand EditCommandFor(int32_t code) {
  switch (code) {
    case kLeftKey:
      return EditCommand::kRedDown;
    case kRightKey:
      return EditCommand::kRedUp;
    case kCtrlLeft:
      return EditCommand::kGreenDown;
    case kCtrlRight:
      return EditCommand::kGreenUp;
    case kAltLeft:
      return EditCommand::kBlueDown;
    case kAltRight:
      return EditCommand::kBlueUp;
    case kAltIns:
      return EditCommand::kEnterNumber;
    default:
      return EditCommand::kNone;
  }
}

MouseAction256 TranslateMouse256(int buttons, int pointer_y, int pointer_x) {
  // The field reacts to the mouse down to y 126; its last pixel row does not.
  const bool over_field = pointer_y >= 0 && pointer_y <= 126;
  switch (buttons) {
    case kNoButton:
      if (over_field) return {MouseAction256::Kind::kMoveCursor, 0};
      return {MouseAction256::Kind::kNothing, 0};
    case kLeftButton:
      if (over_field && pointer_x >= 40 && pointer_x <= 79) {
        return {MouseAction256::Kind::kStoreColour, 0};
      }
      return TextAreaKey256(pointer_y / 8, pointer_x / 12);
    case kRightButton:
      if (over_field) return {MouseAction256::Kind::kRememberColour, 0};
      return Key256(kNoKey);
    default:
      return {MouseAction256::Kind::kEndAtOnce, 0};
  }
}

MouseAction256 TextAreaKey256(int text_row, int text_column) {
  const int c = text_column;
  switch (text_row) {
    case 17:
      if (c >= 1 && c <= 15) return Key256(kAltE);
      if (c >= 19 && c <= 33) return Key256(kAltV);
      if (c >= 37 && c <= 51) return Key256(kAltH);
      break;
    case 18:
      // The label "Esc - выход из программы;" ends the program straight away.
      if (c >= 0 && c <= 25) return {MouseAction256::Kind::kEndAtOnce, 0};
      if (c >= 26) return Key256(kF1);
      break;
    case 19:
      if (c == 31) return Key256(kLeftKey);
      if (c == 33) return Key256(kRightKey);
      break;
    case 20:
      if (c == 31) return Key256(kCtrlLeft);
      if (c == 33) return Key256(kCtrlRight);
      break;
    case 21:
      if (c == 31) return Key256(kAltLeft);
      if (c == 33) return Key256(kAltRight);
      break;
    case 22:
      if (c >= 0 && c <= 25) return Key256(kAltIns);
      if (c >= 26 && c <= 35) return Key256(kF6);
      break;
    case 23:
    case 24:
      if (c >= 0 && c <= 4) return Key256(kHomeKey);
      if (c >= 5 && c <= 8) return Key256(kEndKey);
      if (c >= 9 && c <= 12) return Key256(text_row == 23 ? kPgUpKey : kPgDnKey);
      break;
    default:
      break;
  }
  return Key256(kNoKey);
}

Command256 CommandFor256(int32_t code) {
  switch (code) {
    case kAltE:
      return Command256::kEgaScreen;
    case kAltV:
      return Command256::kVgaScreen;
    case kF1:
      return Command256::kHelp;
    case kAltIns:
      return Command256::kReset;
    case kF6:
      return Command256::kEditStep;
    case kLeftKey:
      return Command256::kRedDown;
    case kRightKey:
      return Command256::kRedUp;
    case kCtrlLeft:
      return Command256::kGreenDown;
    case kCtrlRight:
      return Command256::kGreenUp;
    case kAltLeft:
      return Command256::kBlueDown;
    case kAltRight:
      return Command256::kBlueUp;
    case kHomeKey:
      return Command256::kCursorLeft;
    case kEndKey:
      return Command256::kCursorRight;
    case kPgUpKey:
      return Command256::kCursorUp;
    case kPgDnKey:
      return Command256::kCursorDown;
    default:
      return Command256::kNone;
  }
}

}  // namespace tinto
