// The two 16-colour screens (EGA 640x350 and VGA 640x480): their set-up by the mode cycle and
// their event loop, which turns keys and mouse clicks into level changes.
#include <cstdint>
#include <string>

#include "kurs/wait_input.h"
#include "mous/mouse.h"
#include "platform/machine/display.h"
#include "platform/machine/keyboard.h"
#include "platform/runtime/basic.h"
#include "platform/runtime/cp866.h"
#include "platform/runtime/traps.h"
#include "tinto/input.h"
#include "tinto/key_rules.h"
#include "tinto/layout.h"
#include "tinto/procedures.h"
#include "tinto/state.h"

namespace tinto {
namespace {

using platform::Chr;
using platform::Spaces;

constexpr int16_t kLoopWaitFlags = kurs::kPlainKey | kurs::kExtendedKey | kurs::kLeftDown |
                                   kurs::kRightDown | kurs::kCellUnits;  // 0x20F
constexpr int kCheckMark = 251;

// The background, the table header and the colour table with its samples.
void DrawColourTable(const ProgramState& s) {
  // Rows 26..34 lie below the EGA screen and simply show nothing there.
  for (int row = 1; row <= screen16::kClearedRows; ++row) {
    PrintNormal(Spaces(screen16::kColumns), row, 1);
  }
  PrintNormal(s.table_header, screen16::kHeaderRow, 1);
  for (int mixture = 1; mixture <= 7; ++mixture) {
    const int row = screen16::MixtureRow(mixture);
    PrintNormal(s.mixture_names(mixture), row, screen16::kMixtureNameColumn);
    // Foreground and background in the mixture's own entry: the sample follows the palette.
    Print(Spaces(screen16::kSampleWidth), row, screen16::kSampleColumn, mixture, mixture);
  }
}

void DrawBarArrows(const ProgramState& s, int32_t component) {
  const int row = screen16::ComponentRow(component);
  Print(Chr(27), row, screen16::kLeftArrowColumn, Ic(kArrowColour), Ic(kArrowPaperColour));
  Print(Chr(26), row, screen16::RightArrowColumn(s.maximum_level), Ic(kArrowColour),
        Ic(kArrowPaperColour));
}

void DrawMark(const ProgramState& s) {
  PrintNormal(Chr(kCheckMark), screen16::ComponentRow(s.current_component), screen16::kMarkColumn);
}

void RemoveMark(const ProgramState& s) {
  PrintNormal(" ", screen16::ComponentRow(s.current_component), screen16::kMarkColumn);
}

// Redraws what a change of the current component's level touches.
void MarkerStep(ProgramState& s) {
  s.display_component = s.current_component;
  ApplyBaseLevels();
  ShowLevels();
  DrawMark(s);
}

// Sets every level by `change` in turn, redrawing each bar as it goes.
template <typename Change>
void ChangeAllLevels(ProgramState& s, Change change) {
  for (int32_t k = 1; k <= 3; ++k) {
    s.base_levels(k) = change(s.base_levels(k));
    ApplyBaseLevels();
    s.display_component = k;
    ShowLevels();
  }
}

void SetUpSixteenColourScreen(ProgramState& s) {
  // Passing through the text mode makes the switch a real one, so that entering the same
  // screen again also clears it and resets its palette.
  platform::SetScreenMode(0);
  platform::SetTextSize(80, 25);
  platform::ResetPalette();
  platform::SetScreenMode(s.screen_mode);
  s.screen_kind = s.screen_mode;
  s.page = -1;
  if (s.screen_mode == kEgaMode) {
    s.maximum_level = 3;
    s.default_level = 1;
  } else {
    s.maximum_level = 63;
    s.default_level = 42;
  }
  const platform::Array<int32_t>& defaults =
      s.screen_mode == kVgaMode ? s.vga_default : s.ega_default;
  for (int entry = 0; entry <= 15; ++entry) s.working_palette(entry) = defaults(entry);
  platform::LoadPalette(s.working_palette, 0);
  // Entry 8 is the sample of the editing mode; it starts black.
  platform::SetPaletteEntry(8, 0);
  s.working_palette(8) = 0;

  DrawColourTable(s);
  for (int32_t k = 1; k <= 3; ++k) {
    s.base_levels(k) = s.default_level;
    DrawBarArrows(s, k);
  }
  ApplyBaseLevels();
  for (int32_t k = 1; k <= 3; ++k) {
    s.display_component = k;
    ShowLevels();
  }
  s.current_component = 1;
  PrintHelpKeyLabel();
  RestoreHelpLines();
  DrawMark(s);

  // Keys typed while the screen was being built are not meant for it.
  while (!platform::ReadKey().empty()) {
  }

  // Speed, pointer at cell (12, 12), the whole screen as range, and an inverted 8x14 block.
  s.mouse_parameters(3) = mous::PackedPair(0, 639);
  s.mouse_parameters(4) = mous::PackedPair(0, 479);
  s.mouse_parameters(2) = mous::PackedPair(12, 12);
  using namespace mous::setup;
  constexpr int16_t kOperations = kGraphicsScreen | kInvertedBlock | kSetSpeed | kSetPosition |
                                  kSetHorizontalRange | kSetVerticalRange;
  static_assert(kOperations == 486);
  mous::MouseSetup(s.mouse_parameters, 5, s.pointer_masks, 31, kOperations, 8, s.status);
}

// Turns a mouse action into a key code, or says that the pass is over. Returns false when the
// loop is to wait again; otherwise `code` holds the key code to dispatch.
bool MouseToKeyCode(ProgramState& s, int32_t& code) {
  const MouseAction16 action = TranslateMouse16(s.buttons, s.mouse_row, s.mouse_column,
                                                s.maximum_level, s.current_component);
  switch (action.kind) {
    case MouseAction16::Kind::kKeepKey:
      break;
    case MouseAction16::Kind::kIgnore:
      return false;
    case MouseAction16::Kind::kEscape:
      s.key_string = Chr(27);
      break;
    case MouseAction16::Kind::kExtendedKey:
      s.key_string = Chr(0) + Chr(action.value);
      break;
    case MouseAction16::Kind::kSetLevel:
      s.base_levels(s.current_component) = action.value;
      code = kNoKey;
      return true;
    case MouseAction16::Kind::kSelectComponent:
      RemoveMark(s);
      s.current_component = action.value;
      code = kNoKey;
      return true;
    case MouseAction16::Kind::kMarkerStep:
      code = kNoKey;
      return true;
  }
  if (s.key_string == Chr(27)) ExitRoutine();
  if (s.key_string.size() < 2) return false;
  // Only the last character counts, which also makes the refusal result of the wait match
  // no command.
  code = static_cast<uint8_t>(s.key_string.back());
  return true;
}

NextScreen SixteenColourEventLoop(ProgramState& s) {
  for (;;) {
    platform::PollPoint();
    WaitForInput(1, 1, 0, kLoopWaitFlags, s.buttons, s.mouse_row, s.mouse_column, Ic(kTextColour),
                 s.key_string);
    if (s.buttons != kNoButton) WaitForRelease(1, 1, s.buttons);
    int32_t code = kNoKey;
    if (!MouseToKeyCode(s, code)) continue;

    const int32_t maximum = s.maximum_level;
    switch (CommandFor16(code)) {
      case Command16::kEgaScreen:
        s.screen_mode = kEgaMode;
        return NextScreen::kSixteenColour;
      case Command16::kVgaScreen:
        s.screen_mode = kVgaMode;
        return NextScreen::kSixteenColour;
      case Command16::k256Screen:
        return NextScreen::k256Colour;
      case Command16::kPreviousComponent:
        RemoveMark(s);
        s.current_component = s.current_component == 1 ? 3 : s.current_component - 1;
        break;
      case Command16::kNextComponent:
        RemoveMark(s);
        s.current_component = s.current_component == 3 ? 1 : s.current_component + 1;
        break;
      case Command16::kCurrentToMinimum:
        s.base_levels(s.current_component) = 0;
        break;
      case Command16::kCurrentToMaximum:
        s.base_levels(s.current_component) = maximum;
        break;
      case Command16::kCurrentDown:
        s.base_levels(s.current_component) =
            WrapLevel(s.base_levels(s.current_component) - 1, maximum);
        break;
      case Command16::kCurrentUp:
        s.base_levels(s.current_component) =
            WrapLevel(s.base_levels(s.current_component) + 1, maximum);
        break;
      case Command16::kAllToDefault:
        ChangeAllLevels(s, [&](int32_t) { return s.default_level; });
        break;
      case Command16::kAllToMinimum:
        ChangeAllLevels(s, [](int32_t) { return 0; });
        break;
      case Command16::kAllToMaximum:
        ChangeAllLevels(s, [&](int32_t) { return maximum; });
        break;
      case Command16::kAllDown:
        ChangeAllLevels(s, [&](int32_t level) { return WrapLevel(level - 1, maximum); });
        break;
      case Command16::kAllUp:
        ChangeAllLevels(s, [&](int32_t level) { return WrapLevel(level + 1, maximum); });
        break;
      case Command16::kEditByNumber:
        EditByNumber();
        break;
      case Command16::kMarkerStep:
        break;
      case Command16::kNone:
        continue;
    }
    MarkerStep(s);
  }
}

}  // namespace

void PrintHelpKeyLabel() {
  static const std::string help_key = platform::Cp866FromUtf8("<F1> - помощь");
  const screen16::Cell at =
      State().screen_mode == kEgaMode ? screen16::kEgaHelpKeyLabel : screen16::kVgaHelpKeyLabel;
  PrintNormal(help_key, at.row, at.column);
}

NextScreen SixteenColourScreen() {
  ProgramState& s = State();
  SetUpSixteenColourScreen(s);
  return SixteenColourEventLoop(s);
}

}  // namespace tinto
