// The one-line field editor: every editing rule as a table of key sequences, the refusals, the
// hidden field, the cursor it shows, and the field in a graphics screen.
#include "poin/edit_field.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "font/load_text_font.h"
#include "platform/runtime/basic.h"
#include "platform/runtime/cp866.h"
#include "platform/machine/display.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "tests/support/test_machine.h"

namespace {

using platform::PcKey;
using platform::Toggle;
using platform::ToggleState;
using testing_support::TestMachine;

// One-based row and column as passed to EditField; the adapter's cells are zero-based, hence the
// -1 wherever cells are read or set, so column 10 is cell 9.
constexpr int16_t kRow = 5;
constexpr int16_t kColumn = 10;

// Queues a key sequence written as typed characters and <Name> for the other keys.
void QueueKeys(TestMachine& machine, const std::string& keys) {
  // A name between angle brackets maps to a key and its modifiers; any other character is typed as
  // itself.
  static const std::map<std::string, std::pair<PcKey, platform::KeyMods>> kNamed = {
      {"Enter", {PcKey::kEnter, {}}}, {"CtrlEnter", {PcKey::kEnter, {false, true, false}}},
      {"Esc", {PcKey::kEsc, {}}},     {"BS", {PcKey::kBackspace, {}}},
      {"Left", {PcKey::kLeft, {}}},   {"Right", {PcKey::kRight, {}}},
      {"Home", {PcKey::kHome, {}}},   {"End", {PcKey::kEnd, {}}},
      {"Del", {PcKey::kDelete, {}}},  {"Ins", {PcKey::kInsert, {}}},
      {"Tab", {PcKey::kTab, {}}},     {"F2", {PcKey::kF2, {}}},
  };
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == '<') {
      const std::size_t end = keys.find('>', i);
      const auto named = kNamed.find(keys.substr(i + 1, end - i - 1));
      // An unknown name fails the test; ASSERT returns only from this helper, so the caller goes
      // on with the keys queued so far.
      ASSERT_NE(named, kNamed.end()) << keys;
      machine.Key(named->second.first, named->second.second);
      // Leaves i on the '>' so that the loop's increment moves past it.
      i = end;
    } else {
      machine.Type(std::string(1, keys[i]));
    }
  }
}

// The characters of `count` text cells of the field's row from its first column.
std::string Cells(int count) {
  std::string cells;
  for (int i = 0; i < count; ++i) {
    cells += static_cast<char>(platform::Pc().adapter().CellCharacter(kColumn - 1 + i, kRow - 1));
  }
  return cells;
}

// A machine as the program runs it for the editor: the font bitmap allocated and loaded, since
// the text printer reads it.
class EditMachine : public TestMachine {
 public:
  // The allocation comes first because the loader and the text printer both work on FontBitmap.
  EditMachine() {
    font::FontBitmap.Allocate(0, 2047);
    int16_t status = 0;
    const int32_t offset = 0;
    const int16_t kind = 12;
    font::LoadTextFont("", offset, kind, status);
    EXPECT_EQ(status, -1);
  }
  // WordsPerGlyph is process-wide state; clearing it keeps one machine's font from carrying into
  // the next test or table case.
  ~EditMachine() { font::WordsPerGlyph = 0; }
};

// EditField reads this toggle to choose between insert and overwrite.
void SetInsert(bool on) {
  platform::Pc().keyboard().SetToggle(Toggle::kInsert, on ? ToggleState::kOn : ToggleState::kOff);
}

// A negative width keeps and shows the initial text in a field of |width| cells, while a positive
// width starts empty. cells is the expected screen row, and beeps the expected number of tones.
struct EditCase {
  const char* name;
  std::string initial;
  int16_t width;
  bool insert;
  std::string keys;
  std::string text;
  int16_t status;
  std::string cells;
  int beeps;
};

TEST(EditFieldTest, EditingRules) {
  // Example, the full-field case: "123" in three cells in the insert state; Home puts the cursor
  // on the 1, and typing 9 inserts there and pushes the 3 out, which leaves "912".
  const std::vector<EditCase> cases = {
      {"backspace deletes in insert state", "12", -3, true, "<BS><Enter>", "1", -1, "1  ", 0},
      {"backspace only moves in overwrite state", "12", -3, false, "<BS><Enter>", "12", -1, "12 ",
       0},
      {"after backspace in overwrite the cursor is on the 2", "12", -3, false, "<BS>9<Enter>", "19",
       -1, "19 ", 0},
      {"positive width starts empty", "abc", 5, true, "<Enter>", "", -1, "     ", 0},
      {"a full field loses its last character", "123", -3, true, "<Home>9<Enter>", "912", -1, "912",
       0},
      {"typing after a full field beeps (insert)", "123", -3, true, "9<Enter>", "123", -1, "123",
       1},
      {"typing after a full field beeps (overwrite)", "123", -3, false, "9<Enter>", "123", -1,
       "123", 1},
      {"overwrite replaces the character under the cursor", "123", -3, false,
       "<Home><Right>9<Enter>", "193", -1, "193", 0},
      {"overwrite at the end appends", "12", -4, false, "3<Enter>", "123", -1, "123 ", 0},
      {"insert in the middle shifts the rest", "ac", -5, true, "<Left>b<Enter>", "abc", -1, "abc  ",
       0},
      {"right stops at the end of the text", "12", -5, true, "<Right><Left>9<Enter>", "192", -1,
       "192  ", 0},
      {"left stops at the start", "12", -5, true, "<Home><Left><Right>9<Enter>", "192", -1, "192  ",
       0},
      {"end goes after the text", "ab", -5, false, "<Home><End>c<Enter>", "abc", -1, "abc  ", 0},
      {"escape empties the field and editing goes on", "abc", -5, true, "<Esc>x<Enter>", "x", -1,
       "x    ", 0},
      {"escape then enter gives an empty text", "abc", -5, true, "<Esc><Enter>", "", -1, "     ",
       0},
      {"ctrl+enter ends with -2", "ab", -5, true, "c<CtrlEnter>", "abc", -2, "abc  ", 0},
      {"del deletes under the cursor", "123", -3, true, "<Home><Del><Enter>", "23", -1, "23 ", 0},
      {"del at the end changes nothing", "12", -3, true, "<Del><Enter>", "12", -1, "12 ", 0},
      {"del in overwrite does nothing", "123", -3, false, "<Home><Del><Enter>", "123", -1, "123",
       0},
      {"backspace in the middle", "abc", -5, true, "<Left><BS><Enter>", "ac", -1, "ac   ", 0},
      {"backspace at the start beeps", "12", -3, true, "<Home><BS><Enter>", "12", -1, "12 ", 1},
      {"other extended keys beep", "", 3, true, "<F2><Enter>", "", -1, "   ", 1},
      {"ins switches to insert without a beep", "13", -5, false, "<Home><Right><Ins>2<Enter>",
       "123", -1, "123  ", 0},
      {"control characters are typed", "", 3, true, "a<Tab><Enter>", "a\t", -1, "a\t ", 0},
  };
  for (const EditCase& c : cases) {
    // A fresh machine for each case, so toggles, queued keys, tone counts and the screen never
    // carry over from the previous case.
    EditMachine machine;
    SetInsert(c.insert);
    QueueKeys(machine, c.keys);
    std::string text = c.initial;
    int16_t status = 0;
    poin::EditField(text, kRow, kColumn, c.width, 15, 1, 0, status);
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_EQ(Cells(static_cast<int>(c.cells.size())), c.cells) << c.name;
    EXPECT_EQ(machine.host.tones(), c.beeps) << c.name;
    if (c.beeps > 0) {
      // Every refusal beep in these cases is a 9999 Hz tone.
      EXPECT_EQ(machine.host.last_tone_hz(), 9999) << c.name;
    }
    // Zero pending events shows the editor read exactly up to its final Enter and left no key
    // unread.
    EXPECT_EQ(machine.host.pending_events(), 0u) << c.name;
  }
}

// Status 1 marks a bad colour, 2 a bad page and 3 a bad width or a text too long for the field.
struct RefusalCase {
  const char* name;
  std::string text;
  int16_t width;
  int16_t colour;
  int16_t background;
  int16_t page;
  int16_t status;
};

TEST(EditFieldTest, RefusalsDrawNothingAndKeepTheText) {
  // The pairs "colour before page" and "page before width" pin the order of the checks: colour
  // first, then page, then width.
  const std::vector<RefusalCase> cases = {
      {"colour too high", "ab", 5, 32, 0, 0, 1},
      {"colour negative", "ab", 5, -1, 0, 0, 1},
      {"background too high", "ab", 5, 15, 16, 0, 1},
      {"colour before page", "ab", 5, 32, 0, -10, 1},
      {"page below -9", "ab", 5, 15, 0, -10, 2},
      {"page above 3", "ab", 5, 15, 0, 4, 2},
      {"page before width", "ab", 0, 15, 0, 4, 2},
      {"width 0", "ab", 0, 15, 0, 0, 3},
      {"text longer than the field", "1234", -3, 15, 0, 0, 3},
  };
  for (const RefusalCase& c : cases) {
    EditMachine machine;
    // Six marked cells let any drawing at all show up as a changed character.
    for (int i = 0; i < 6; ++i) platform::Pc().adapter().SetCell(kColumn - 1 + i, kRow - 1, 'z', 7);
    std::string text = c.text;
    int16_t status = 0;
    poin::EditField(text, kRow, kColumn, c.width, c.colour, c.background, c.page, status);
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(Cells(6), "zzzzzz") << c.name;
  }
}

TEST(EditFieldTest, HiddenInputChangesTheTextButDrawsNothingNew) {
  EditMachine machine;
  SetInsert(true);
  QueueKeys(machine, "cd<Left>x<Enter>");
  std::string text = "ab";
  int16_t status = 0;
  // Colour 16 + 15 = 31 is still accepted (32 is refused) and hides the typed input.
  poin::EditField(text, kRow, kColumn, -5, 16 + 15, 1, 0, status);
  EXPECT_EQ(status, -1);
  // The edits still apply: "ab" + "cd", then Left and x in the insert state, gives "abcxd".
  EXPECT_EQ(text, "abcxd");
  EXPECT_EQ(Cells(5), "ab   ") << "the starting text is shown, typed characters are not";
}

TEST(EditFieldTest, TypedAheadKeysAreDropped) {
  EditMachine machine;
  SetInsert(true);
  // These keys are queued before EditField runs and must be discarded; only the keys after them
  // count.
  machine.TypeAhead(PcKey::kX);
  machine.TypeAhead(PcKey::kEnter);
  QueueKeys(machine, "a<Enter>");
  std::string text;
  int16_t status = 0;
  poin::EditField(text, kRow, kColumn, 5, 15, 1, 0, status);
  EXPECT_EQ(text, "a");
  EXPECT_EQ(status, -1);
}

TEST(EditFieldTest, ScrollLockTypesCyrillic) {
  EditMachine machine;
  SetInsert(true);
  platform::Pc().keyboard().SetToggle(Toggle::kScrollLock, ToggleState::kOn);
  // With Scroll Lock on, Latin keys follow the Russian layout, and the text is stored in CP866 as
  // the expected value shows.
  QueueKeys(machine, "Ghbdtn<Enter>");
  std::string text;
  int16_t status = 0;
  poin::EditField(text, kRow, kColumn, 8, 15, 1, 0, status);
  EXPECT_EQ(text, platform::Cp866FromUtf8("Привет"));
}

TEST(EditFieldTest, CursorFollowsThePositionAndTheInsertState) {
  EditMachine machine;
  SetInsert(true);
  struct Look {
    int column;
    std::optional<std::pair<int, int>> shape;
  };
  std::vector<Look> looks;
  // Each ObserveEvent runs between keys and records the cursor column and shape at that moment.
  auto look = [&looks] {
    looks.push_back(
        {platform::Pc().adapter().cursor_column(), platform::Pc().adapter().CursorShape()});
  };
  machine.host.Enqueue(platform::ObserveEvent{look});
  machine.Key(PcKey::kInsert);
  machine.host.Enqueue(platform::ObserveEvent{look});
  machine.Key(PcKey::kHome);
  machine.host.Enqueue(platform::ObserveEvent{look});
  machine.Key(PcKey::kEnter);
  std::string text = "ab";
  int16_t status = 0;
  poin::EditField(text, kRow, kColumn, -5, 15, 1, 0, status);
  ASSERT_EQ(looks.size(), 3u);
  // At the start the cursor sits after "ab": cell 9 + 2 = 11.
  EXPECT_EQ(looks[0].column, kColumn - 1 + 2);
  EXPECT_EQ(looks[0].shape, std::make_pair(6, 7)) << "two lines in the insert state";
  // Insert only changes the shape, not the column.
  EXPECT_EQ(looks[1].column, kColumn - 1 + 2);
  EXPECT_EQ(looks[1].shape, std::make_pair(4, 7)) << "four lines in the overwrite state";
  // After Home the cursor is on the field's first cell, 9.
  EXPECT_EQ(looks[2].column, kColumn - 1);
}

TEST(EditFieldTest, WorksInAGraphicsScreen) {
  EditMachine machine;
  platform::SetScreenMode(9);
  SetInsert(true);
  QueueKeys(machine, "ab<Left>x<Enter>");
  std::string text;
  int16_t status = 0;
  // Page -1 is accepted here because the screen is in graphics mode.
  poin::EditField(text, kRow, kColumn, 6, 14, 1, -1, status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(text, "axb");
  // The field's cells (8x14 pixels from column 10, row 5) hold ink of the text colour on the
  // background colour, and no cursor bar is left behind.
  int ink = 0;
  // In mode 9 a cell is 8x14 pixels: row 5 starts at y = 4 * 14 = 56, column 10 at x = 9 * 8 = 72,
  // and six cells span 48 pixels.
  for (int y = 56; y < 70; ++y) {
    for (int x = 72; x < 72 + 48; ++x) {
      const int pixel = platform::ReadPixel(x, y);
      // Only the text and background colours appear, so the cursor bar was erased before return.
      EXPECT_TRUE(pixel == 14 || pixel == 1) << x << "," << y;
      ink += pixel == 14 ? 1 : 0;
    }
  }
  EXPECT_GT(ink, 0);
}

// A wait that is refused can only be refused again, so the editor ends instead of beeping
// forever; the text keeps what it had.
TEST(EditFieldTest, RefusedWaitEndsTheEditor) {
  EditMachine machine;
  QueueKeys(machine, "x<Enter>");
  std::string text = "12";
  // Starting at 99 shows that EditField really writes 0.
  int16_t status = 99;
  poin::EditField(text, kRow, kColumn, -3, 15, 1, -1, status);  // graphics page, text screen
  EXPECT_EQ(status, 0);
  EXPECT_EQ(text, "12");
  EXPECT_EQ(machine.host.tones(), 1);
  // The x and the Enter both stay queued, unread.
  EXPECT_EQ(machine.host.pending_events(), 2u);
}

}  // namespace
