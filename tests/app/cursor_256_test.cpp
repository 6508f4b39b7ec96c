// The cursor arithmetic of the 256-colour screen on its own: the snap to a cell's centre and the
// entry found under the cursor at the edges of the two halves of the field.
#include <gtest/gtest.h>

#include "platform/machine/display.h"
#include "tests/support/test_machine.h"
#include "tinto/procedures.h"
#include "tinto/program.h"
#include "tinto/state.h"
#include "tinto/tables.h"

namespace {

class Cursor256Test : public ::testing::Test {
 protected:
  // Puts the program state straight into screen mode 13 with the tables filled, without running
  // the program, so that the two cursor routines can be called on their own.
  void SetUp() override {
    tinto::ResetProgramState();
    tinto::AllocateAndFillTables();
    platform::SetScreenMode(13);
    // Each working entry starts as its base colour. The entry test below compares the colour
    // picked up under the cursor against the base table.
    for (int entry = 0; entry <= 255; ++entry) s.working_256(entry) = s.base_256(entry);
  }
  void TearDown() override { tinto::ResetProgramState(); }

  testing_support::TestMachine machine;
  tinto::ProgramState& s = tinto::State();
};

TEST_F(Cursor256Test, KeyMovesSnapToTheCellCentreMouseMovesOnlySetTheCellSize) {
  struct Case {
    int32_t keyboard_move;
    int x, y;
    int snapped_x, snapped_y;
    int width, height;
  };
  // Cells are 20 by 8 in the left half and 40 by 4 from x 160 on. With keyboard_move set, (37, 13)
  // lies in the cell 20..39 by 8..15 and snaps to its centre (30, 12). (-20, -8) snaps to (-10,
  // -4), so the cell is found by rounding down. With keyboard_move 0 only the cell size is set.
  const Case cases[] = {
      {-1, 37, 13, 30, 12, 20, 8},   {-1, 200, 13, 220, 14, 40, 4},   {0, 37, 13, 37, 13, 20, 8},
      {0, 200, 13, 200, 13, 40, 4},  {-1, 159, 127, 150, 124, 20, 8}, {-1, 160, 0, 180, 2, 40, 4},
      {-1, -20, -8, -10, -4, 20, 8}, {-1, 340, 130, 340, 130, 40, 4},
  };
  for (const Case& c : cases) {
    s.keyboard_move = c.keyboard_move;
    s.cursor_x = static_cast<int16_t>(c.x);
    s.cursor_y = static_cast<int16_t>(c.y);
    tinto::SnapCursor256();
    EXPECT_EQ(s.cursor_x, c.snapped_x) << c.x << "," << c.y;
    EXPECT_EQ(s.cursor_y, c.snapped_y) << c.x << "," << c.y;
    EXPECT_EQ(s.cell_width, c.width) << c.x;
    EXPECT_EQ(s.cell_height, c.height) << c.x;
  }
}

TEST_F(Cursor256Test, EntryUnderTheCursorAtTheEdgesOfBothHalves) {
  struct Case {
    int x, y;
    int entry;
  };
  // Left-half entries run down columns of 16: (30, 20) is column 1, row 2, so 16 + 2 = 18.
  // Right-half columns hold 32 entries from 128: (200, 0) gives 128 + 32 = 160, and (319, 127)
  // gives 128 + 3 * 32 + 31 = 255.
  const Case cases[] = {{0, 0, 0},     {19, 7, 0},    {20, 0, 16},   {159, 127, 127}, {160, 0, 128},
                        {199, 3, 128}, {160, 4, 129}, {200, 0, 160}, {319, 127, 255}, {30, 20, 18}};
  for (const Case& c : cases) {
    s.cursor_x = static_cast<int16_t>(c.x);
    s.cursor_y = static_cast<int16_t>(c.y);
    tinto::ShowColour256();
    EXPECT_EQ(s.entry_under_cursor, c.entry) << c.x << "," << c.y;
    EXPECT_EQ(s.work_colour, s.base_256(c.entry)) << c.x << "," << c.y;
  }
}

}  // namespace
