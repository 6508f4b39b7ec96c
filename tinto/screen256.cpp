// The 256-colour screen (320x200): the field of all 256 palette entries, the three offsets that
// shift most of them at once, the sixteen storage cells and the read-out of the cell under the
// cursor; its set-up and its event loop.
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "kurs/wait_input.h"
#include "mous/mouse.h"
#include "platform/machine/display.h"
#include "platform/runtime/basic.h"
#include "platform/runtime/cp866.h"
#include "platform/runtime/traps.h"
#include "poin/edit_field.h"
#include "tinto/input.h"
#include "tinto/key_rules.h"
#include "tinto/layout.h"
#include "tinto/procedures.h"
#include "tinto/state.h"

namespace tinto {
namespace {

using platform::Chr;

constexpr int16_t kLoopWaitFlags = kurs::kPlainKey | kurs::kExtendedKey | kurs::kLeftDown |
                                   kurs::kRightDown | kurs::kMouseMoved;  // 0x10F
constexpr int16_t kPointerCharacter = 43;                                 // "+"

bool IsStorageEntry(int entry) {
  return entry >= screen256::kFirstStorageEntry && entry <= screen256::kLastStorageEntry;
}

// The labels in code page 866, converted once.
const std::string& LabelText(int index) {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> converted;
    for (const screen256::Label& label : screen256::kLabels) {
      converted.push_back(platform::Cp866FromUtf8(label.utf8));
    }
    return converted;
  }();
  return texts[static_cast<std::size_t>(index)];
}

void DrawLabelAt(const std::string& text, const screen256::Point& at) {
  DrawLabel(text, at.x, at.y);
}

void DrawLabels(int first, int end) {
  for (int i = first; i < end; ++i) DrawLabelAt(LabelText(i), screen256::kLabels[i].at);
}

void Fill(const screen256::Box& box, int colour) {
  FillBox(box.x1, box.y1, box.x2, box.y2, colour);
}

void SetUpMouse(ProgramState& s, int operations) {
  mous::MouseSetup(s.mouse_parameters, 5, s.pointer_masks, 31, static_cast<int16_t>(operations),
                   kPointerCharacter, s.status);
}

// The white ground, the 256 cells and the first two text lines.
void DrawField() {
  Fill(screen256::kScreen, Ic(kPaperColour));
  for (const screen256::FieldHalf& half : {screen256::kLeftHalf, screen256::kRightHalf}) {
    for (int i = 0; i < half.columns; ++i) {
      for (int j = 0; j < half.rows; ++j) {
        Fill(screen256::CellBox(half, i, j), screen256::CellEntry(half, i, j));
      }
    }
  }
  DrawLabels(0, screen256::kUpperLabelCount);
}

// The key legends, the offset legend and the two read-out boxes.
void DrawLowerTextArea(const ProgramState& s) {
  Fill(screen256::kLowerTextArea, Ic(kPaperColour));
  for (int line = 1; line <= 3; ++line) {
    DrawLabelAt(s.legend_256(line), screen256::OffsetLegend(line));
  }
  DrawLabels(screen256::kUpperLabelCount, screen256::kLabelCount);
  for (const screen256::Box& box : {screen256::kOffsetBox, screen256::kColourBox}) {
    platform::DrawLine(box.x1, box.y1, box.x2, box.y2, Ic(kTextColour), platform::LineKind::kBox);
  }
}

void SetUpScreen256(ProgramState& s) {
  platform::SetScreenMode(0);
  platform::SetScreenMode(13);
  s.screen_kind = k256Kind;
  s.page = -1;
  platform::ResetPalette();
  // Every visit starts from the base colours; the offsets, the step and the remembered colour
  // are kept, so the next offset key continues from where the user left.
  for (int entry = 0; entry <= 255; ++entry) s.working_256(entry) = s.base_256(entry);
  s.cursor_x = 0;
  s.cursor_y = 0;
  SnapCursor256();
  DrawField();
  // The whole screen, the pointer's x at two units a pixel.
  s.mouse_parameters(3) = mous::PackedPair(0, 2 * screen256::kScreen.x2 + 1);
  s.mouse_parameters(4) = mous::PackedPair(0, screen256::kScreen.y2);
  {
    using namespace mous::setup;
    SetUpMouse(s, kGraphicsScreen | kInvertedBlock | kSetPosition | kSetHorizontalRange |
                      kSetVerticalRange);
  }
  platform::LoadPalette(s.working_256, 0);
  s.keyboard_move = -1;
  DrawLowerTextArea(s);
  // A plus-shaped pointer from the font's "+" glyph, inverting what lies under it.
  SetUpMouse(s, mous::setup::kGraphicsScreen | mous::setup::kFromCharacter);
}

void StoreRememberedColour(ProgramState& s) {
  s.working_256(s.entry_under_cursor) = s.remembered_colour;
  platform::SetPaletteEntry(s.entry_under_cursor, s.remembered_colour);
}

// After a key moved the cursor: snap it to its cell's centre and wrap it round the field.
void CursorStep(ProgramState& s) {
  s.keyboard_move = -1;
  SnapCursor256();
  // Off one side of the field, the cursor comes back in the outermost column or row of the other.
  using screen256::kFieldHeight;
  using screen256::kFieldWidth;
  if (s.cursor_x < 0) {
    s.cursor_x = static_cast<int16_t>(
        screen256::CellCentreX(screen256::kRightHalf, screen256::kRightHalf.columns - 1));
  }
  if (s.cursor_x > kFieldWidth - 1) {
    s.cursor_x = static_cast<int16_t>(screen256::CellCentreX(screen256::kLeftHalf, 0));
  }
  if (s.cursor_y < 0) s.cursor_y = static_cast<int16_t>(kFieldHeight - s.cell_height / 2);
  if (s.cursor_y > kFieldHeight - 1) s.cursor_y = static_cast<int16_t>(s.cell_height / 2);
  ShowColour256();
}

void EditStep(ProgramState& s) {
  Fill(screen256::Inside(screen256::kOffsetBox), Ic(kPaperColour));
  std::string text = platform::StrTrimmed(s.step);
  const int16_t row = screen256::kStepFieldRow;
  const int16_t column = screen256::kStepFieldColumn;
  const int16_t width = -1;  // one digit, starting with the present step
  poin::EditField(text, row, column, width, Ic(kTextColour), Ic(kPaperColour), s.page, s.status);
  if (!text.empty()) {
    const std::optional<int32_t> step = platform::RoundToInt32(platform::Val(text));
    if (step) s.step = *step;
  }
}

// Both buttons, or a click on the Esc label: the program ends at once, without the exit
// routine.
[[noreturn]] void EndAtOnce() {
  platform::SetScreenMode(9);
  platform::SetScreenMode(0);
  platform::EndProgram();
}

// Handles a mouse action (or a refused wait). Returns false when the loop is to wait again;
// otherwise `code` holds the key code to dispatch.
bool MouseToKeyCode(ProgramState& s, int32_t& code) {
  if (s.buttons != kNoButton) WaitForRelease(1, 1, s.buttons);
  const MouseAction256 action = TranslateMouse256(s.buttons, s.mouse_row, s.mouse_column);
  switch (action.kind) {
    case MouseAction256::Kind::kNothing:
      return false;
    case MouseAction256::Kind::kMoveCursor:
      s.cursor_x = static_cast<int16_t>(s.mouse_column / 2);
      s.cursor_y = s.mouse_row;
      SnapCursor256();
      ShowColour256();
      return false;
    case MouseAction256::Kind::kStoreColour:
      // Only the storage cells take a colour, even when the cursor was last seen elsewhere.
      if (IsStorageEntry(s.entry_under_cursor)) StoreRememberedColour(s);
      return false;
    case MouseAction256::Kind::kRememberColour:
      s.remembered_colour = s.work_colour;
      return false;
    case MouseAction256::Kind::kKey:
      code = action.code;
      return true;
    case MouseAction256::Kind::kEndAtOnce:
      EndAtOnce();
  }
  return false;
}

NextScreen EventLoop256(ProgramState& s) {
  for (;;) {
    platform::PollPoint();
    // The pointer follows the cursor after a key moved it (pointer x runs at twice the pixels).
    s.mouse_parameters(2) = mous::PackedPair(2 * s.cursor_x, s.cursor_y);
    if (s.keyboard_move != 0) {
      SetUpMouse(s, mous::setup::kSetPosition);
      s.keyboard_move = 0;
    }
    // The cursor bar is drawn in the colour after the one under it, so it always shows.
    const int16_t colour = static_cast<int16_t>(~platform::ReadPixel(s.cursor_x, s.cursor_y));
    WaitForInput(static_cast<int16_t>(s.cursor_x - 1), static_cast<int16_t>(s.cursor_y - 6), 1,
                 kLoopWaitFlags, s.buttons, s.mouse_row, s.mouse_column, colour, s.key_string);

    if (s.key_string == Chr(27)) ExitRoutine();
    if (s.key_string == " ") {
      s.remembered_colour = s.work_colour;
      continue;
    }
    if (s.key_string == Chr(13)) {
      if (IsStorageEntry(s.entry_under_cursor)) StoreRememberedColour(s);
      continue;
    }
    if (s.key_string.size() == 1) continue;

    int32_t code = kNoKey;
    if (s.key_string.size() == 2) {
      code = static_cast<uint8_t>(s.key_string[1]);
    } else if (!MouseToKeyCode(s, code)) {
      continue;
    }

    switch (CommandFor256(code)) {
      case Command256::kEgaScreen:
        s.screen_mode = kEgaMode;
        return NextScreen::kSixteenColour;
      case Command256::kVgaScreen:
        s.screen_mode = kVgaMode;
        return NextScreen::kSixteenColour;
      case Command256::kHelp:
        HelpScreen();
        break;
      case Command256::kReset:
        for (int entry = 0; entry <= 255; ++entry) s.working_256(entry) = s.base_256(entry);
        s.red_offset = 0;
        s.green_offset = 0;
        s.blue_offset = 0;
        Recolour256();
        break;
      case Command256::kEditStep:
        EditStep(s);
        break;
      case Command256::kRedDown:
        s.red_offset -= s.step;
        Recolour256();
        break;
      case Command256::kRedUp:
        s.red_offset += s.step;
        Recolour256();
        break;
      case Command256::kGreenDown:
        s.green_offset -= s.step;
        Recolour256();
        break;
      case Command256::kGreenUp:
        s.green_offset += s.step;
        Recolour256();
        break;
      case Command256::kBlueDown:
        s.blue_offset -= s.step;
        Recolour256();
        break;
      case Command256::kBlueUp:
        s.blue_offset += s.step;
        Recolour256();
        break;
      case Command256::kCursorLeft:
        s.cursor_x = static_cast<int16_t>(s.cursor_x - s.cell_width);
        CursorStep(s);
        break;
      case Command256::kCursorRight:
        s.cursor_x = static_cast<int16_t>(s.cursor_x + s.cell_width);
        CursorStep(s);
        break;
      case Command256::kCursorUp:
        s.cursor_y = static_cast<int16_t>(s.cursor_y - s.cell_height);
        CursorStep(s);
        break;
      case Command256::kCursorDown:
        s.cursor_y = static_cast<int16_t>(s.cursor_y + s.cell_height);
        CursorStep(s);
        break;
      case Command256::kNone:
        break;
    }
  }
}

}  // namespace

void Recolour256() {
  platform::PollPoint();
  ProgramState& s = State();
  s.red_offset = WrapLevel(s.red_offset, 63);
  s.green_offset = WrapLevel(s.green_offset, 63);
  s.blue_offset = WrapLevel(s.blue_offset, 63);
  const int32_t red = s.red_offset;
  const int32_t green = 256 * s.green_offset;
  const int32_t blue = 65536 * s.blue_offset;
  // Each group receives the offsets of the components its base colours leave at 0, so every
  // sum is still a colour value with components 0..63.
  struct Group {
    int first;
    int last;
    int32_t addition;
  };
  const Group groups[] = {
      {32, 47, green + blue}, {48, 63, blue},    {64, 79, blue + red}, {80, 95, red},
      {96, 111, green + red}, {112, 127, green}, {128, 159, blue},     {160, 191, green},
      {192, 223, red},        {224, 231, blue},  {232, 239, green},    {240, 247, red},
  };
  for (const Group& group : groups) {
    for (int entry = group.first; entry <= group.last; ++entry) {
      s.working_256(entry) = s.base_256(entry) + group.addition;
    }
  }
  platform::LoadPalette(s.working_256, 0);
  Fill(screen256::Inside(screen256::kOffsetBox), Ic(kPaperColour));
  DrawLabelAt(platform::Str(s.red_offset), screen256::OffsetReadout(1));
  DrawLabelAt(platform::Str(s.green_offset), screen256::OffsetReadout(2));
  DrawLabelAt(platform::Str(s.blue_offset), screen256::OffsetReadout(3));
  ShowColour256();
}

void SnapCursor256() {
  platform::PollPoint();
  ProgramState& s = State();
  const screen256::FieldHalf& half = screen256::HalfAt(s.cursor_x);
  s.cell_width = static_cast<int16_t>(half.cell_width);
  s.cell_height = static_cast<int16_t>(half.cell_height);
  // Only a cursor moved by keys jumps to the centre of its cell; one that follows the mouse
  // stays under the pointer.
  if (s.keyboard_move != 0) {
    s.cursor_x = static_cast<int16_t>(
        platform::FloorDiv<int>(s.cursor_x, s.cell_width) * s.cell_width + s.cell_width / 2);
    s.cursor_y = static_cast<int16_t>(
        platform::FloorDiv<int>(s.cursor_y, s.cell_height) * s.cell_height + s.cell_height / 2);
  }
}

void ShowColour256() {
  platform::PollPoint();
  ProgramState& s = State();
  const int entry = screen256::EntryAt(s.cursor_x, s.cursor_y);
  if (entry < 0 || entry > 255) return;
  s.entry_under_cursor = static_cast<int16_t>(entry);
  const int32_t c = s.working_256(entry);
  s.work_colour = c;
  Fill(screen256::Inside(screen256::kColourBox), Ic(kPaperColour));
  // The colours of this screen are packed as the VGA screen's are.
  const ColourLevels levels = SplitColour(c, kVgaMode);
  s.red_level = levels.red;
  s.green_level = levels.green;
  s.blue_level = levels.blue;
  DrawLabelAt(platform::Str(c), screen256::kColourNumber);
  DrawLabelAt("R=" + platform::StrTrimmed(s.red_level) + " G=" +
                  platform::StrTrimmed(s.green_level) + " B=" + platform::StrTrimmed(s.blue_level),
              screen256::kColourComponents);
}

NextScreen Screen256() {
  ProgramState& s = State();
  SetUpScreen256(s);
  // The first pass puts the pointer at the cursor. That is no move of the user's, so the wait
  // starts from there rather than from the 16-colour screen's last mouse cell: the colour box
  // stays empty, and the work colour keeps its value, until the cursor really moves.
  s.mouse_column = static_cast<int16_t>(2 * s.cursor_x);
  s.mouse_row = s.cursor_y;
  return EventLoop256(s);
}

}  // namespace tinto
