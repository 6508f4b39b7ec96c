/*
 * Turns raw input into the commands of the palette editor's screens. A mouse click is first mapped
 * to an action, often the extended key code of the label clicked, found by line and column in a
 * table of help-text targets. Key codes, whether typed or produced that way, are then mapped to
 * the command enums of the 16-colour screens, the editing mode and the 256-colour screen.
 * WrapLevel and ClickedComponent are small calculations shared with the editing code.
 */
#include "tinto/key_rules.h"

#include <limits>

#include "platform/runtime/basic.h"
#include "tinto/layout.h"

namespace tinto {
namespace {

// These open ends let a target cover every column on one side of a split, so a click anywhere on
// that half of a line counts.
constexpr int kAnyColumnFrom = std::numeric_limits<int>::min();
constexpr int kAnyColumnTo = std::numeric_limits<int>::max();

constexpr MouseAction16 Key16(int32_t code) {
  return {MouseAction16::Kind::kExtendedKey, code};
}

constexpr MouseAction16 Ignore16() {
  return {MouseAction16::Kind::kIgnore, 0};
}

constexpr MouseAction16 Marker16() {
  return {MouseAction16::Kind::kMarkerStep, 0};
}

constexpr MouseAction16 Escape16() {
  return {MouseAction16::Kind::kEscape, 0};
}

// A run of cells in one line of a help block, and what a click there stands for.
template <typename Action>
struct HelpTarget {
  // The line the target lies in, in the units of the table that holds it; first_column and
  // last_column are both inclusive.
  int line;
  int first_column;
  int last_column;
  Action action;
};

// Searches the table in order and returns the first match, so where targets overlap the earlier
// one wins; null means no target. The pointer points into the table, so a caller with a local
// table must copy the action before returning, as TextAreaKey256 does.
template <typename Action, std::size_t n>
const Action* FindTarget(const HelpTarget<Action> (&targets)[n], int line, int column) {
  for (const HelpTarget<Action>& target : targets) {
    if (target.line == line && column >= target.first_column && column <= target.last_column) {
      return &target.action;
    }
  }
  return nullptr;
}

// The labels in the key help lines of the 16-colour screens: the screen keys, the arrows of the
// component and level keys, and the halves of the lines that name two commands.
constexpr int kLeftHalfEnd = screen16::kKeyHelpLeftHalfEnd;
constexpr HelpTarget<MouseAction16> kKeyHelpTargets[] = {
    {1, 5, 25, Key16(kAltE)},
    {1, 30, 50, Key16(kAltV)},
    {1, 55, 75, Key16(kAltH)},
    {2, 1, kLeftHalfEnd, Key16(kDelKey)},
    {2, 54, 54, Key16(kUpKey)},
    {2, 56, 56, Key16(kDownKey)},
    {3, 7, 7, Key16(kLeftKey)},
    {3, 9, 9, Key16(kRightKey)},
    {3, 54, 54, Key16(kCtrlLeft)},
    {3, 56, 56, Key16(kCtrlRight)},
    {4, kAnyColumnFrom, kLeftHalfEnd, Key16(kHomeKey)},
    {4, kLeftHalfEnd + 1, kAnyColumnTo, Key16(kCtrlHome)},
    {5, kAnyColumnFrom, kLeftHalfEnd, Key16(kEndKey)},
    {5, kLeftHalfEnd + 1, kAnyColumnTo, Key16(kCtrlEnd)},
    {6, kAnyColumnFrom, kLeftHalfEnd, Key16(kAltIns)},
    {6, kLeftHalfEnd + 1, kAnyColumnTo, Escape16()},
};

// A left click: on the current component's bar and arrows, on another component's row, or on
// the key help lines below the bars, whose arrows and halves are the targets.
MouseAction16 LeftClick16(int row, int column, int32_t maximum_level, int32_t current_component) {
  // On the current component's row the arrow cells are checked before the bar. A bar cell gives
  // its distance from BarColumn(0) as the level, e.g. BarColumn(0) + 2 sets level 2. Any other
  // cell of the row is the marker step.
  if (row == screen16::ComponentRow(current_component)) {
    if (column == screen16::kLeftArrowColumn) return Key16(kLeftKey);
    if (column == screen16::RightArrowColumn(maximum_level)) return Key16(kRightKey);
    if (column >= screen16::BarColumn(0) && column <= screen16::BarColumn(maximum_level)) {
      return {MouseAction16::Kind::kSetLevel, column - screen16::BarColumn(0)};
    }
    return Marker16();
  }
  // A click on another row of the component block selects a component only when it rounds to 1..3.
  if (row >= screen16::kFirstComponentRow && row <= screen16::kLastComponentRow) {
    const int32_t clicked = ClickedComponent(row);
    if (clicked >= 1 && clicked <= 3) return {MouseAction16::Kind::kSelectComponent, clicked};
  }
  const int line = row - screen16::KeyHelpRow(0);
  if (line < 1 || line > screen16::kKeyHelpLines) return Ignore16();
  // Elsewhere in the key help a click is only the marker step.
  const MouseAction16* target = FindTarget(kKeyHelpTargets, line, column);
  return target != nullptr ? *target : Marker16();
}

constexpr MouseAction256 Key256(int32_t code) {
  return {MouseAction256::Kind::kKey, code};
}

}  // namespace

int32_t ClickedComponent(int row) {
  // Components lie two rows apart from ComponentRow(0), so halving the distance gives the
  // component, e.g. four rows below gives 2. A failed rounding gives 0, which LeftClick16 does not
  // treat as a component.
  return platform::RoundToInt32((row - screen16::ComponentRow(0)) / 2.0).value_or(0);
}

MouseAction16 TranslateMouse16(int buttons, int row, int column, int32_t maximum_level,
                               int32_t current_component) {
  switch (buttons) {
    // With no button down, the key that ended the wait is kept.
    case kNoButton:
      return {MouseAction16::Kind::kKeepKey, 0};
    case kBothButtons:
      // Both buttons leave the program anywhere but in the last component's row (16) and in
      // the mark's column (12).
      if (row == screen16::kLastComponentRow || column == screen16::kMarkColumn) return Ignore16();
      return Escape16();
    case kLeftButton:
      return LeftClick16(row, column, maximum_level, current_component);
    case kRightButton:
      // The right button on either arrow column, in any row, steps all components, the same as
      // Ctrl+Left and Ctrl+Right.
      if (column == screen16::kLeftArrowColumn) return Key16(kCtrlLeft);
      if (column == screen16::RightArrowColumn(maximum_level)) return Key16(kCtrlRight);
      return Ignore16();
    default:
      return Ignore16();
  }
}

// kNoKey, the code of a click that hits no target, becomes the marker step. Any code not listed
// gives kNone.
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

// Steps past an end wrap around: with maximum 63, level -1 gives 63 and 64 gives 0. Values farther
// out also land on an end, so -5 gives 63.
int32_t WrapLevel(int32_t level, int32_t maximum) {
  if (level < 0) return maximum;
  if (level > maximum) return 0;
  return level;
}

EditClick TranslateEditClick(int row, int column) {
  constexpr auto key = [](int32_t code) { return EditClick{EditClick::Kind::kExtendedKey, code}; };
  // The arrows of the three component lines of the editing help, then its last two lines.
  constexpr int kDown = 8;
  constexpr int kUp = 10;
  static constexpr HelpTarget<EditClick> kTargets[] = {
      {1, kDown, kDown, key(kLeftKey)},
      {1, kUp, kUp, key(kRightKey)},
      {2, kDown, kDown, key(kCtrlLeft)},
      {2, kUp, kUp, key(kCtrlRight)},
      {3, kDown, kDown, key(kAltLeft)},
      {3, kUp, kUp, key(kAltRight)},
      {4, kAnyColumnFrom, kAnyColumnTo, key(kAltIns)},
      {5, kAnyColumnFrom, kAnyColumnTo, EditClick{EditClick::Kind::kEscape, 0}},
  };
  const EditClick* target = FindTarget(kTargets, row - screen16::KeyHelpRow(0), column);
  // kKeepKey makes WaitEditInput leave the key string unchanged, since it rewrites it only for
  // kExtendedKey and kEscape.
  return target != nullptr ? *target : EditClick{EditClick::Kind::kKeepKey, 0};
}

// Left and Right step red, Ctrl steps green and Alt steps blue, the same scheme as CommandFor256.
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
  using screen256::kStorageCells;
  // The field runs from pointer y 0 down to kMouseFieldLastY.
  const bool over_field = pointer_y >= 0 && pointer_y <= screen256::kMouseFieldLastY;
  // The pointer's x runs at two units a screen pixel.
  const bool over_storage =
      pointer_x >= 2 * kStorageCells.x1 && pointer_x <= 2 * kStorageCells.x2 + 1;
  switch (buttons) {
    case kNoButton:
      if (over_field) return {MouseAction256::Kind::kMoveCursor, 0};
      return {MouseAction256::Kind::kNothing, 0};
    case kLeftButton:
      // A left click stores the colour only when the pointer is both over the field and over the
      // storage cells. Otherwise the pointer becomes a text cell, with x halved to pixels first:
      // with a cell width of 8, pointer x 40 is pixel 20, text column 2.
      if (over_field && over_storage) return {MouseAction256::Kind::kStoreColour, 0};
      return TextAreaKey256(pointer_y / screen256::kTextCellHeight,
                            pointer_x / (2 * screen256::kTextCellWidth));
    case kRightButton:
      if (over_field) return {MouseAction256::Kind::kRememberColour, 0};
      return Key256(kNoKey);
    default:
      // Both buttons, or any other button state, ends the program at once.
      return {MouseAction256::Kind::kEndAtOnce, 0};
  }
}

MouseAction256 TextAreaKey256(int text_row, int text_column) {
  using screen256::kLabels;
  using screen256::TextRow;
  constexpr MouseAction256 kEndAtOnce = {MouseAction256::Kind::kEndAtOnce, 0};
  // The text cells of each label that answer a click, by the row through the label. The
  // "Home End" label stands between the PgUp and PgDn lines and answers on both.
  const int mode_keys = TextRow(kLabels[screen256::kModeKeysLabel].at);
  const int exit_and_help = TextRow(kLabels[screen256::kExitAndHelpLabel].at);
  const int reset_and_step = TextRow(kLabels[screen256::kResetAndStepLabel].at);
  const int page_up = TextRow(kLabels[screen256::kPgUpLabel].at);
  const int page_down = TextRow(kLabels[screen256::kPgDnLabel].at);
  // The arrow columns of the three offset legend lines: 31 steps down and 33 steps up.
  constexpr int kOffsetDown = 31;
  constexpr int kOffsetUp = 33;
  // Built on each call, because the rows come from the label positions. Exit and help split at
  // columns 25 and 26. Home, End and the page key share each page line at columns 0..4, 5..8 and
  // 9..12.
  const HelpTarget<MouseAction256> targets[] = {
      {mode_keys, 1, 15, Key256(kAltE)},
      {mode_keys, 19, 33, Key256(kAltV)},
      {mode_keys, 37, 51, Key256(kAltH)},
      // The label "Esc - выход из программы;" ends the program straight away.
      {exit_and_help, 0, 25, kEndAtOnce},
      {exit_and_help, 26, kAnyColumnTo, Key256(kF1)},
      {TextRow(screen256::OffsetLegend(1)), kOffsetDown, kOffsetDown, Key256(kLeftKey)},
      {TextRow(screen256::OffsetLegend(1)), kOffsetUp, kOffsetUp, Key256(kRightKey)},
      {TextRow(screen256::OffsetLegend(2)), kOffsetDown, kOffsetDown, Key256(kCtrlLeft)},
      {TextRow(screen256::OffsetLegend(2)), kOffsetUp, kOffsetUp, Key256(kCtrlRight)},
      {TextRow(screen256::OffsetLegend(3)), kOffsetDown, kOffsetDown, Key256(kAltLeft)},
      {TextRow(screen256::OffsetLegend(3)), kOffsetUp, kOffsetUp, Key256(kAltRight)},
      {reset_and_step, 0, 25, Key256(kAltIns)},
      {reset_and_step, 26, 35, Key256(kF6)},
      {page_up, 0, 4, Key256(kHomeKey)},
      {page_up, 5, 8, Key256(kEndKey)},
      {page_up, 9, 12, Key256(kPgUpKey)},
      {page_down, 0, 4, Key256(kHomeKey)},
      {page_down, 5, 8, Key256(kEndKey)},
      {page_down, 9, 12, Key256(kPgDnKey)},
  };
  const MouseAction256* target = FindTarget(targets, text_row, text_column);
  // A click that hits no target gives kNoKey, which CommandFor256 turns into kNone.
  return target != nullptr ? *target : Key256(kNoKey);
}

// On this screen Home, End, PgUp and PgDn move the cursor instead of changing levels, and F1 and
// F6 have their own commands.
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
