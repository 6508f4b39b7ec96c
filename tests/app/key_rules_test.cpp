// The tables that turn mouse actions and key codes into commands, case by case.
#include "tinto/key_rules.h"

#include <gtest/gtest.h>

namespace {

using tinto::Command16;
using tinto::Command256;
using tinto::EditClick;
using tinto::EditCommand;
using tinto::MouseAction16;
using tinto::MouseAction256;
using Kind16 = MouseAction16::Kind;
using Kind256 = MouseAction256::Kind;

TEST(ClickedComponent, RowsRoundHalvesToTheEvenComponent) {
  const int rows[] = {12, 13, 14, 15, 16};
  const int components[] = {1, 2, 2, 2, 3};
  // The row is streamed into the failure message so that a failing case names its input.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(tinto::ClickedComponent(rows[i]), components[i]) << rows[i];
}

// One click on the sixteen-colour screens. buttons is a bit set, as the cases use it: 1 left, 2
// right, 3 both, 4 a third button. row and column are one-based text cells, maximum is the top
// level of a bar (3 on EGA, 63 on VGA), and current is the selected component, 1..3.
struct Mouse16Case {
  const char* what;
  int buttons;
  int row;
  int column;
  int maximum;
  int current;
  MouseAction16 expected;
};

// A component's bar spans columns 16 to 16 + maximum, with its left arrow at 15 and its right
// arrow one column past the bar, which is column 20 on EGA and column 80 on VGA. A click on the
// bar sets the level to column - 16, so column 79 with maximum 63 gives 63. Arrows and bar act
// only in the current component's row: the same left-arrow click in row 12 with component 2
// current only selects component 1.
TEST(TranslateMouse16, EveryTargetOfTheSixteenColourScreens) {
  // Both buttons end the program, except in row 16 or column 12. The right button alone lowers or
  // raises every level, but only on the two arrow columns (any row). On EGA, column 80 is no
  // arrow, so a right click there is ignored.
  const Mouse16Case cases[] = {
      {"no button keeps the key", 0, 12, 15, 3, 1, {Kind16::kKeepKey, 0}},
      {"both buttons in row 16", 3, 16, 40, 3, 1, {Kind16::kIgnore, 0}},
      {"both buttons in column 12", 3, 3, 12, 3, 1, {Kind16::kIgnore, 0}},
      {"both buttons elsewhere", 3, 5, 40, 3, 1, {Kind16::kEscape, 0}},
      {"left arrow of the current bar", 1, 12, 15, 3, 1, {Kind16::kExtendedKey, 75}},
      {"EGA right arrow", 1, 14, 20, 3, 2, {Kind16::kExtendedKey, 77}},
      {"VGA right arrow in the last column", 1, 14, 80, 63, 2, {Kind16::kExtendedKey, 77}},
      {"bar start", 1, 14, 16, 63, 2, {Kind16::kSetLevel, 0}},
      {"bar end", 1, 14, 79, 63, 2, {Kind16::kSetLevel, 63}},
      {"EGA bar end", 1, 16, 19, 3, 3, {Kind16::kSetLevel, 3}},
      {"name of the current component", 1, 12, 3, 3, 1, {Kind16::kMarkerStep, 0}},
      {"row 13 selects green", 1, 13, 40, 3, 1, {Kind16::kSelectComponent, 2}},
      {"row 15 selects green", 1, 15, 40, 3, 3, {Kind16::kSelectComponent, 2}},
      {"row 16 selects red", 1, 16, 15, 3, 1, {Kind16::kSelectComponent, 3}},
      {"row 12 arrow of another component", 1, 12, 15, 3, 2, {Kind16::kSelectComponent, 1}},
      {"row 17 is nothing", 1, 17, 16, 3, 3, {Kind16::kIgnore, 0}},
      {"row 11 is nothing", 1, 11, 16, 3, 1, {Kind16::kIgnore, 0}},
      {"row 24 is nothing", 1, 24, 10, 3, 1, {Kind16::kIgnore, 0}},
      {"Alt+E label", 1, 18, 5, 3, 1, {Kind16::kExtendedKey, 18}},
      {"Alt+E label end", 1, 18, 25, 3, 1, {Kind16::kExtendedKey, 18}},
      {"between labels", 1, 18, 27, 3, 1, {Kind16::kMarkerStep, 0}},
      {"Alt+V label", 1, 18, 30, 3, 1, {Kind16::kExtendedKey, 47}},
      {"Alt+V label end", 1, 18, 50, 3, 1, {Kind16::kExtendedKey, 47}},
      {"Alt+H label", 1, 18, 75, 3, 1, {Kind16::kExtendedKey, 35}},
      {"after the labels", 1, 18, 76, 3, 1, {Kind16::kMarkerStep, 0}},
      {"Del line", 1, 19, 44, 3, 1, {Kind16::kExtendedKey, 83}},
      {"up arrow", 1, 19, 54, 3, 1, {Kind16::kExtendedKey, 72}},
      {"between the arrows", 1, 19, 55, 3, 1, {Kind16::kMarkerStep, 0}},
      {"down arrow", 1, 19, 56, 3, 1, {Kind16::kExtendedKey, 80}},
      {"left arrow of line 3", 1, 20, 7, 3, 1, {Kind16::kExtendedKey, 75}},
      {"right arrow of line 3", 1, 20, 9, 3, 1, {Kind16::kExtendedKey, 77}},
      {"Ctrl left arrow", 1, 20, 54, 3, 1, {Kind16::kExtendedKey, 115}},
      {"Ctrl right arrow", 1, 20, 56, 3, 1, {Kind16::kExtendedKey, 116}},
      {"text of line 3", 1, 20, 8, 3, 1, {Kind16::kMarkerStep, 0}},
      {"Home half", 1, 21, 44, 3, 1, {Kind16::kExtendedKey, 71}},
      {"Ctrl+Home half", 1, 21, 45, 3, 1, {Kind16::kExtendedKey, 119}},
      {"End half", 1, 22, 1, 3, 1, {Kind16::kExtendedKey, 79}},
      {"Ctrl+End half", 1, 22, 80, 3, 1, {Kind16::kExtendedKey, 117}},
      {"Alt+Ins half", 1, 23, 44, 3, 1, {Kind16::kExtendedKey, 162}},
      {"Esc half", 1, 23, 45, 3, 1, {Kind16::kEscape, 0}},
      {"right button on a left arrow column", 2, 5, 15, 3, 1, {Kind16::kExtendedKey, 115}},
      {"right button on the EGA right arrow column", 2, 30, 20, 3, 1, {Kind16::kExtendedKey, 116}},
      {"right button on the VGA right arrow column", 2, 12, 80, 63, 1, {Kind16::kExtendedKey, 116}},
      {"right button on EGA column 80", 2, 12, 80, 3, 1, {Kind16::kIgnore, 0}},
      {"right button elsewhere", 2, 12, 16, 3, 1, {Kind16::kIgnore, 0}},
      {"a third button", 4, 12, 15, 3, 1, {Kind16::kIgnore, 0}},
  };
  // Each failure is reported with its case description.
  for (const Mouse16Case& c : cases) {
    EXPECT_EQ(tinto::TranslateMouse16(c.buttons, c.row, c.column, c.maximum, c.current), c.expected)
        << c.what;
  }
}

// The codes are the second byte of extended keys: 75 Left, 77 Right, 72 Up, 80 Down, 71 Home, 79
// End, 83 Del. Code 0 maps to the same marker step that clicks on plain text give. Codes the
// 256-colour screen uses, such as 59, 64 and 73, do nothing here.
TEST(CommandFor16, KeyCodes) {
  const std::pair<int, Command16> cases[] = {
      {18, Command16::kEgaScreen},
      {47, Command16::kVgaScreen},
      {35, Command16::k256Screen},
      {72, Command16::kPreviousComponent},
      {80, Command16::kNextComponent},
      {71, Command16::kCurrentToMinimum},
      {79, Command16::kCurrentToMaximum},
      {75, Command16::kCurrentDown},
      {77, Command16::kCurrentUp},
      {83, Command16::kAllToDefault},
      {119, Command16::kAllToMinimum},
      {117, Command16::kAllToMaximum},
      {115, Command16::kAllDown},
      {116, Command16::kAllUp},
      {162, Command16::kEditByNumber},
      {0, Command16::kMarkerStep},
      {59, Command16::kNone},
      {64, Command16::kNone},
      {73, Command16::kNone},
      {255, Command16::kNone},
  };
  for (const auto& [code, command] : cases) EXPECT_EQ(tinto::CommandFor16(code), command) << code;
}

TEST(WrapLevel, OneStepPastEitherEndWrapsToTheOtherEnd) {
  EXPECT_EQ(tinto::WrapLevel(-1, 3), 3);
  EXPECT_EQ(tinto::WrapLevel(4, 3), 0);
  EXPECT_EQ(tinto::WrapLevel(-1, 63), 63);
  EXPECT_EQ(tinto::WrapLevel(64, 63), 0);
  // A bigger jump (an offset step of 5) still lands on the other end, not further round.
  EXPECT_EQ(tinto::WrapLevel(67, 63), 0);
  // With maximum 63, -5 gives 63 and not 59: the same rule on the low side.
  EXPECT_EQ(tinto::WrapLevel(-5, 63), 63);
  EXPECT_EQ(tinto::WrapLevel(0, 3), 0);
  EXPECT_EQ(tinto::WrapLevel(63, 63), 63);
}

// The editing help has one pair of arrows per component, in rows 18 (red), 19 (green) and 20
// (blue), with the left arrow at column 8 and the right at column 10. They give the codes the main
// screens use for Left/Right (75/77) and Ctrl+Left/Ctrl+Right (115/116), plus 155 and 157 for
// blue. Row 21 at any column enters a number (162), row 22 escapes, and every other cell keeps the
// key.
TEST(TranslateEditClick, TheArrowsAndRowsOfTheEditingHelp) {
  struct Case {
    int row;
    int column;
    EditClick expected;
  };
  const Case cases[] = {
      {18, 8, {EditClick::Kind::kExtendedKey, 75}},  {18, 10, {EditClick::Kind::kExtendedKey, 77}},
      {19, 8, {EditClick::Kind::kExtendedKey, 115}}, {19, 10, {EditClick::Kind::kExtendedKey, 116}},
      {20, 8, {EditClick::Kind::kExtendedKey, 155}}, {20, 10, {EditClick::Kind::kExtendedKey, 157}},
      {21, 1, {EditClick::Kind::kExtendedKey, 162}}, {21, 80, {EditClick::Kind::kExtendedKey, 162}},
      {22, 40, {EditClick::Kind::kEscape, 0}},       {18, 9, {EditClick::Kind::kKeepKey, 0}},
      {23, 8, {EditClick::Kind::kKeepKey, 0}},       {2, 11, {EditClick::Kind::kKeepKey, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tinto::TranslateEditClick(c.row, c.column), c.expected) << c.row << "," << c.column;
  }
}

// EditCommandFor answers only the six arrow codes and 162. Code 72, which selects the previous
// component on the main screens, does nothing while editing.
TEST(EditCommandFor, KeyCodes) {
  const std::pair<int, EditCommand> cases[] = {
      {75, EditCommand::kRedDown},      {77, EditCommand::kRedUp},
      {115, EditCommand::kGreenDown},   {116, EditCommand::kGreenUp},
      {155, EditCommand::kBlueDown},    {157, EditCommand::kBlueUp},
      {162, EditCommand::kEnterNumber}, {0, EditCommand::kNone},
      {72, EditCommand::kNone},         {255, EditCommand::kNone},
  };
  for (const auto& [code, command] : cases) EXPECT_EQ(tinto::EditCommandFor(code), command) << code;
}

// The x values count 12 units per text column, so 19 * 12 is column 19, and y 140 falls in text
// row 17. The field answers moves only on rows 0..126, and storing needs the left button at x
// 40..79 on those rows. The right button remembers a colour only over the field. Both buttons, or
// a third, end at once.
TEST(TranslateMouse256, FieldButtonsAndTheLowerTextArea) {
  struct Case {
    const char* what;
    int buttons;
    int y;
    int x;
    MouseAction256 expected;
  };
  const Case cases[] = {
      {"moving over the field", 0, 126, 639, {Kind256::kMoveCursor, 0}},
      {"moving over the field's last row", 0, 127, 100, {Kind256::kNothing, 0}},
      {"moving over the labels", 0, 150, 100, {Kind256::kNothing, 0}},
      {"left on the storage column", 1, 0, 40, {Kind256::kStoreColour, 0}},
      {"left on the storage column's right edge", 1, 126, 79, {Kind256::kStoreColour, 0}},
      {"left on the standard colours", 1, 60, 39, {Kind256::kKey, 0}},
      {"left beside the storage column", 1, 60, 80, {Kind256::kKey, 0}},
      {"left on the storage column's last row", 1, 127, 60, {Kind256::kKey, 0}},
      {"right on the field", 2, 100, 500, {Kind256::kRememberColour, 0}},
      {"right on the labels", 2, 150, 100, {Kind256::kKey, 0}},
      {"both buttons", 3, 60, 100, {Kind256::kEndAtOnce, 0}},
      {"a third button", 4, 180, 100, {Kind256::kEndAtOnce, 0}},
      {"left on the Alt+V label", 1, 140, 19 * 12, {Kind256::kKey, 47}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tinto::TranslateMouse256(c.buttons, c.y, c.x), c.expected) << c.what;
  }
}

// The lower text area has rows 17..24, with columns counted from 0. Each label answers over its
// whole text. Row 17 holds the mode keys. Row 18 splits into ending at once (columns 0..25) and
// help (59). Rows 19..21 carry the red, green and blue arrows at columns 31 and 33. Row 22 holds
// the reset (162) and the step field (64). Rows 23 and 24 hold Home, End, PgUp and PgDn. Gaps and
// other rows give key 0.
TEST(TextAreaKey256, EveryLabel) {
  struct Case {
    int row;
    int column;
    MouseAction256 expected;
  };
  // key builds the expected result for a label, so each table row reads as a cell and a code.
  const auto key = [](int code) { return MouseAction256{Kind256::kKey, code}; };
  const Case cases[] = {
      {17, 0, key(0)},
      {17, 1, key(18)},
      {17, 15, key(18)},
      {17, 16, key(0)},
      {17, 19, key(47)},
      {17, 33, key(47)},
      {17, 37, key(35)},
      {17, 51, key(35)},
      {17, 52, key(0)},
      {18, 0, {Kind256::kEndAtOnce, 0}},
      {18, 25, {Kind256::kEndAtOnce, 0}},
      {18, 26, key(59)},
      {18, 53, key(59)},
      {19, 31, key(75)},
      {19, 32, key(0)},
      {19, 33, key(77)},
      {20, 31, key(115)},
      {20, 33, key(116)},
      {21, 31, key(155)},
      {21, 33, key(157)},
      {21, 30, key(0)},
      {22, 0, key(162)},
      {22, 25, key(162)},
      {22, 26, key(64)},
      {22, 35, key(64)},
      {22, 36, key(0)},
      {23, 0, key(71)},
      {23, 4, key(71)},
      {23, 5, key(79)},
      {23, 8, key(79)},
      {23, 9, key(73)},
      {23, 12, key(73)},
      {23, 13, key(0)},
      {24, 4, key(71)},
      {24, 5, key(79)},
      {24, 12, key(81)},
      {16, 5, key(0)},
      {5, 5, key(0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tinto::TextAreaKey256(c.row, c.column), c.expected) << c.row << "," << c.column;
  }
}

// Alt+H (35) maps to nothing on this screen, and Up (72) and Del (83) have no meaning either.
// Home, End, PgUp and PgDn (71, 79, 73, 81) move the cursor here instead of changing levels.
TEST(CommandFor256, KeyCodes) {
  const std::pair<int, Command256> cases[] = {
      {18, Command256::kEgaScreen},   {47, Command256::kVgaScreen},  {59, Command256::kHelp},
      {162, Command256::kReset},      {64, Command256::kEditStep},   {75, Command256::kRedDown},
      {77, Command256::kRedUp},       {115, Command256::kGreenDown}, {116, Command256::kGreenUp},
      {155, Command256::kBlueDown},   {157, Command256::kBlueUp},    {71, Command256::kCursorLeft},
      {79, Command256::kCursorRight}, {73, Command256::kCursorUp},   {81, Command256::kCursorDown},
      {35, Command256::kNone},        {0, Command256::kNone},        {72, Command256::kNone},
      {83, Command256::kNone},
  };
  for (const auto& [code, command] : cases) EXPECT_EQ(tinto::CommandFor256(code), command) << code;
}

}  // namespace
