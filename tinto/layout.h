// Where things stand on the palette editor's screens, written once: the drawing code places its
// items by these names and the mouse rules find what lies under the pointer by the same ones, so
// a label and the cells that answer a click on it can never drift apart.
#pragma once

#include <cstdint>

namespace tinto {

// --- the 16-colour screens (EGA and VGA)
//
// Everything stands in text cells of 8x14 pixels, rows and columns counted from 1; the mouse
// reports its position in the same cells.
namespace screen16 {

struct Cell {
  int row;
  int column;
};

constexpr int kColumns = 80;
// Rows 1..34 are cleared on entry; the EGA screen shows only rows 1..25 of them.
constexpr int kClearedRows = 34;
constexpr int kHeaderRow = 1;

// The colour table: mixture r (1..7) in row r + 3 with its name, its sample and the number of
// palette entry r.
constexpr int MixtureRow(int mixture) {
  return mixture + 3;
}
constexpr int kMixtureNameColumn = 2;
constexpr int kSampleColumn = 29;
constexpr int kSampleWidth = 20;
constexpr int kPaletteNumberColumn = 55;

// The three components, each a row with its name and level, the mark of the current one, the
// arrows and the bar of maximum level + 1 cells.
constexpr int ComponentRow(int32_t component) {
  return 2 * component + 10;
}
constexpr int kFirstComponentRow = ComponentRow(1);
constexpr int kLastComponentRow = ComponentRow(3);
constexpr int kComponentNameColumn = 1;
constexpr int kMarkColumn = 12;
constexpr int kLeftArrowColumn = 15;
constexpr int BarColumn(int32_t level) {
  return 16 + level;
}
constexpr int RightArrowColumn(int32_t maximum_level) {
  return BarColumn(maximum_level) + 1;
}

// The key help: lines 1..6 in rows 18..23, from the first column.
constexpr int kKeyHelpLines = 6;
constexpr int KeyHelpRow(int line) {
  return 17 + line;
}
constexpr int kKeyHelpColumn = 1;
// Cells left of this column belong to the left half of a key help line (its first command),
// the others to the right half.
constexpr int kKeyHelpLeftHalfEnd = 44;

// The mouse help, main help lines 7..11: beside the short EGA bars, below the key help in VGA,
// where the bars reach the last column.
constexpr Cell EgaMouseHelp(int line) {
  return {line + 5, 25};
}
constexpr Cell VgaMouseHelp(int line) {
  return {line + 18, 3};
}

// "<F1> - помощь" in the last row of each screen.
constexpr Cell kEgaHelpKeyLabel = {25, 34};
constexpr Cell kVgaHelpKeyLabel = {34, 34};

// The editing mode: row 2 shows its label, the sample, the sample's number (a sign space, then
// the digits, which the number field covers exactly) and its levels; its own help replaces the
// key help, after the rows from the first key help row to the last one the VGA help uses are
// blanked.
constexpr int kEditRow = 2;
constexpr int kEditLabelColumn = 2;
constexpr int kEditCursorColumn = 11;
constexpr int kEditNumberColumn = 50;
constexpr int kEditFieldColumn = kEditNumberColumn + 1;
constexpr int kEditLevelsColumn = 59;
// Where the number entry clears the rest of the row once its field is left.
constexpr int kEditAfterFieldColumn = 55;
constexpr int kEditBlankedRows = VgaMouseHelp(11).row - KeyHelpRow(1) + 1;

}  // namespace screen16

// --- the 256-colour screen
//
// Pixels, x 0..319 and y 0..199. The mouse pointer's x runs at twice that (0..639); text labels
// are placed by the centre of their first 6x8 character cell, and the mouse's text cells are
// 6 screen pixels wide and 8 high.
namespace screen256 {

struct Box {
  int x1;
  int y1;
  int x2;
  int y2;
};

// The inside of an outlined box.
constexpr Box Inside(const Box& box) {
  return {box.x1 + 1, box.y1 + 1, box.x2 - 1, box.y2 - 1};
}

struct Point {
  float x;
  float y;
};

constexpr Box kScreen = {0, 0, 319, 199};

// The colour field: two halves of cells laid out column by column, left the entries 0..127 in
// cells of 20x8, right 128..255 in cells of 40x4.
struct FieldHalf {
  int left;
  int cell_width;
  int cell_height;
  int columns;
  int rows;
  int first_entry;
};
constexpr FieldHalf kLeftHalf = {0, 20, 8, 8, 16, 0};
constexpr FieldHalf kRightHalf = {160, 40, 4, 4, 32, 128};
constexpr int kFieldWidth = 320;
constexpr int kFieldHeight = 128;

constexpr const FieldHalf& HalfAt(int x) {
  return x < kRightHalf.left ? kLeftHalf : kRightHalf;
}
constexpr Box CellBox(const FieldHalf& half, int column, int row) {
  const int x = half.left + half.cell_width * column;
  const int y = half.cell_height * row;
  return {x, y, x + half.cell_width - 1, y + half.cell_height - 1};
}
constexpr int CellEntry(const FieldHalf& half, int column, int row) {
  return half.first_entry + half.rows * column + row;
}
// The entry under a point of the field (outside 0..255 for a point right of it).
constexpr int EntryAt(int x, int y) {
  const FieldHalf& half = HalfAt(x);
  return CellEntry(half, (x - half.left) / half.cell_width, y / half.cell_height);
}
constexpr int CellCentreX(const FieldHalf& half, int column) {
  return half.left + half.cell_width * column + half.cell_width / 2;
}

// The storage cells are the second column of the left half, entries 16..31.
constexpr int kStorageColumn = 1;
constexpr int kFirstStorageEntry = CellEntry(kLeftHalf, kStorageColumn, 0);
constexpr int kLastStorageEntry = CellEntry(kLeftHalf, kStorageColumn, kLeftHalf.rows - 1);
constexpr Box kStorageCells = {CellBox(kLeftHalf, kStorageColumn, 0).x1, 0,
                               CellBox(kLeftHalf, kStorageColumn, 0).x2, kFieldHeight - 1};
// The mouse acts on the field down to this row only; its last pixel row does not react.
constexpr int kMouseFieldLastY = kFieldHeight - 2;

// The labels under the field and in the lower text area. A left click on one is taken as its
// key, by the text cells it covers.
struct Label {
  const char* utf8;
  Point at;
};
enum LabelIndex {
  kModeKeysLabel,
  kExitAndHelpLabel,
  kSpaceEnterLabel,
  kButtonsLabel,
  kRememberCopyLabel,
  kResetAndStepLabel,
  kHomeEndLabel,
  kPgUpLabel,
  kPgDnLabel,
  kLabelCount,
};
// The first two stand under the field; the others belong to the lower text area.
constexpr int kUpperLabelCount = 2;
constexpr Label kLabels[kLabelCount] = {
    {"<Alt>+`E` - EGA;  <Alt>+`V` - VGA;  <Alt>+`H` - 256", {5, 138}},
    {"Esc - выход из пpогpаммы;  F1 - помощь", {5, 146}},
    {"Space или │Enter или", {5, 154}},
    {"(правая)- │(левая) -", {5, 162}},
    {"запомнить │копировать", {5, 170}},
    {"Alt+Ins -сброс изменений; F6 -шаг", {5, 178}},
    {"Home End", {5, 190}},
    {"PgUp ─┬─перемещение курсора", {61, 186}},
    {"PgDn ─┘ на один цвет", {61, 194}},
};
// The offset keys' legend, lines 1..3 (red, green, blue) of the program's table.
constexpr Point OffsetLegend(int line) {
  return {140, static_cast<float>(146 + 8 * line)};
}
// The mouse's text cells over the labels, in screen pixels (the pointer's x runs at twice that).
constexpr int kTextCellWidth = 6;
constexpr int kTextCellHeight = 8;
// The text row of the mouse that runs through a label's centre.
constexpr int TextRow(const Point& at) {
  return static_cast<int>(at.y) / kTextCellHeight;
}

constexpr Box kLowerTextArea = {0, 151, 319, 199};
// The offset box: the red, green and blue offsets, one a line; F6 edits the step there.
constexpr Box kOffsetBox = {262, 151, 318, 176};
constexpr Point OffsetReadout(int line) {
  return {270, static_cast<float>(147 + 8 * line)};
}
// The step field, in the 8x14 text cells of the input library: pixel (264, 154), inside the
// offset box.
constexpr int kStepFieldRow = 12;
constexpr int kStepFieldColumn = 34;
// The colour box: the number of the entry under the cursor and its components.
constexpr Box kColourBox = {222, 176, 318, 196};
constexpr Point kColourNumber = {244, 183};
constexpr Point kColourComponents = {230, 191};

}  // namespace screen256

}  // namespace tinto
