// The colour editing procedures of the 16-colour screens: the base levels and their bars, the
// key help, and the editing mode for the sample colour with its typed colour number.
#include <cstdint>
#include <string>

#include "kurs/wait_input.h"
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
using platform::Spaces;
using screen16::kEditRow;

constexpr int16_t kEditWaitFlags =
    kurs::kPlainKey | kurs::kExtendedKey | kurs::kLeftDown | kurs::kCellUnits;  // 0x207
constexpr int kSampleEntry = 8;

// The text of the levels of the sample colour, padded to 21 characters so that it always
// covers what was shown before.
std::string LevelsLine(int32_t red, int32_t green, int32_t blue) {
  static const std::string red_label = platform::Cp866FromUtf8("КРА=");
  static const std::string green_label = platform::Cp866FromUtf8(" ЗЕЛ=");
  static const std::string blue_label = platform::Cp866FromUtf8(" СИН=");
  std::string line = red_label + platform::StrTrimmed(red) + green_label +
                     platform::StrTrimmed(green) + blue_label + platform::StrTrimmed(blue);
  if (line.size() < 21) line += Spaces(static_cast<int>(21 - line.size()));
  return line;
}

void SetLevels(ProgramState& s, const ColourLevels& levels) {
  s.red_level = levels.red;
  s.green_level = levels.green;
  s.blue_level = levels.blue;
}

// Wraps the three levels into the mode's range and builds the colour they make.
int32_t ApplyLevels(ProgramState& s) {
  if (s.screen_mode == kVgaMode) {
    s.red_level = WrapLevel(s.red_level, 63);
    s.green_level = WrapLevel(s.green_level, 63);
    s.blue_level = WrapLevel(s.blue_level, 63);
    return 65536 * s.blue_level + 256 * s.green_level + s.red_level;
  }
  const auto bits = [](int32_t level) { return (level / 2) * 8 + level % 2; };
  s.red_level = bits(WrapLevel(s.red_level, 3));
  s.green_level = bits(WrapLevel(s.green_level, 3));
  s.blue_level = bits(WrapLevel(s.blue_level, 3));
  return 4 * s.red_level + 2 * s.green_level + s.blue_level;
}

// Shows the sample's number and its levels on row 2.
void ShowSample(ProgramState& s) {
  PrintNormal(platform::Str(s.working_palette(kSampleEntry)) + Spaces(21), kEditRow,
              screen16::kEditNumberColumn);
  s.work_colour = s.working_palette(kSampleEntry);
  SetLevels(s, SplitColour(s.work_colour, s.screen_mode));
  PrintNormal(LevelsLine(s.red_level, s.green_level, s.blue_level), kEditRow,
              screen16::kEditLevelsColumn);
}

// Waits for a key or a left click in the editing mode; a click on the help block stands for the
// key printed under it. Returns the key string.
std::string WaitEditInput(ProgramState& s) {
  int16_t row = kEditRow;
  int16_t column = screen16::kEditCursorColumn;
  WaitForInput(row, column, 2, kEditWaitFlags, s.buttons, s.mouse_row, s.mouse_column,
               Ic(kTextColour), s.key_string);
  if (s.buttons == kLeftButton) {
    WaitForRelease(row, column, kLeftButton);
    const EditClick click = TranslateEditClick(s.mouse_row, s.mouse_column);
    if (click.kind == EditClick::Kind::kExtendedKey) {
      s.key_string = Chr(0) + Chr(click.code);
    } else if (click.kind == EditClick::Kind::kEscape) {
      s.key_string = Chr(27);
    }
  } else if (s.buttons != 0) {
    // Any other button state that ended the wait (both buttons, say) is waited out too: the left
    // button is still down, so the next wait would end at once and the mode would spin.
    WaitForRelease(row, column, s.buttons);
  }
  return s.key_string;
}

}  // namespace

int32_t LevelToEgaBits(int32_t level) {
  // Level 1 is the two-thirds bit, level 2 the one-third bit, level 3 both. Levels are always
  // wrapped into 0..3 before they get here.
  switch (level) {
    case 1:
      return 1;
    case 2:
      return 8;
    case 3:
      return 9;
    default:
      return 0;
  }
}

void ApplyBaseLevels() {
  platform::PollPoint();
  ProgramState& s = State();
  int32_t blue = 0;
  int32_t green = 0;
  int32_t red = 0;
  if (s.screen_mode == kVgaMode) {
    blue = 65536 * s.base_levels(kBlue);
    green = 256 * s.base_levels(kGreen);
    red = s.base_levels(kRed);
  } else {
    blue = LevelToEgaBits(s.base_levels(kBlue));
    green = 2 * LevelToEgaBits(s.base_levels(kGreen));
    red = 4 * LevelToEgaBits(s.base_levels(kRed));
  }
  // Entries 1..7 follow the bit order of a colour number, like the mixture names beside them.
  s.working_palette(1) = blue;
  s.working_palette(2) = green;
  s.working_palette(3) = blue + green;
  s.working_palette(4) = red;
  s.working_palette(5) = red + blue;
  s.working_palette(6) = red + green;
  s.working_palette(7) = blue + green + red;
  for (int entry = 1; entry <= 7; ++entry) {
    platform::SetPaletteEntry(entry, s.working_palette(entry));
  }
}

void ShowLevels() {
  platform::PollPoint();
  ProgramState& s = State();
  const int32_t k = s.display_component;
  const int row = screen16::ComponentRow(k);
  PrintNormal(s.component_names(k) + platform::Str(s.base_levels(k)) + " ", row,
              screen16::kComponentNameColumn);
  Print(Spaces(s.maximum_level + 1), row, screen16::BarColumn(0), Ic(kBarColour), Ic(kBarColour));
  Print(Chr(8), row, screen16::BarColumn(s.base_levels(k)), Ic(kMarkerColour),
        Ic(kMarkerPaperColour));
  // The whole number column is rewritten, since a level change can move any of the mixtures.
  for (int entry = 1; entry <= 7; ++entry) {
    PrintNormal(platform::Str(s.working_palette(entry)) + Spaces(13), screen16::MixtureRow(entry),
                screen16::kPaletteNumberColumn);
  }
}

void RestoreHelpLines() {
  platform::PollPoint();
  ProgramState& s = State();
  for (int line = 1; line <= screen16::kKeyHelpLines; ++line) {
    PrintNormal(s.main_help(line), screen16::KeyHelpRow(line), screen16::kKeyHelpColumn);
  }
  if (s.screen_mode == kVgaMode) {
    // The VGA bars reach the last column, so the mouse help goes below the key help.
    for (int line = 7; line <= 11; ++line) {
      const screen16::Cell at = screen16::VgaMouseHelp(line);
      PrintNormal(Chr(0) + s.main_help(line), at.row, at.column);
    }
  } else {
    // The EGA bars are short: the mouse help stands beside them, after a vertical line.
    for (int line = 7; line <= 11; ++line) {
      const screen16::Cell at = screen16::EgaMouseHelp(line);
      PrintNormal(Chr(179) + s.main_help(line), at.row, at.column);
    }
  }
}

ColourLevels SplitColour(int32_t colour, int16_t screen_mode) {
  const int32_t c = colour;
  if (screen_mode == kVgaMode) {
    // Truncating division: a negative colour gives negative levels, which the apply step wraps.
    const int32_t blue = c / 65536;
    return {c % 256, (c - 65536 * blue) / 256, blue};
  }
  // Each EGA component has a two-thirds bit and a one-third bit; the level is the first plus
  // twice the second. Bits above bit 5 are ignored.
  const auto level = [](int32_t t) { return t / 4 + t % 8; };
  return {level((c & 36) / 4), level((c & 18) / 2), level(c & 9)};
}

void EnterColourNumber() {
  platform::PollPoint();
  ProgramState& s = State();
  std::string text = platform::StrTrimmed(s.working_palette(kSampleEntry));
  // The field is exactly as wide as the largest number of the mode: 4144959 or 63.
  const int16_t width = s.screen_mode == kVgaMode ? -7 : -2;
  const int16_t row = kEditRow;
  const int16_t column = screen16::kEditFieldColumn;
  // The normal colours swapped make the field stand out over the number it edits.
  poin::EditField(text, row, column, width, Ic(kPaperColour), Ic(kTextColour), s.page, s.status);
  if (!text.empty()) {
    // A number beyond the signed 32-bit range (9E9) cannot be a colour: it changes nothing.
    const std::optional<int32_t> number = platform::RoundToInt32(platform::Val(text));
    if (number) s.work_colour = *number;
  }
  PrintNormal(Spaces(24), kEditRow, screen16::kEditAfterFieldColumn);
}

void EditByNumber() {
  platform::PollPoint();
  ProgramState& s = State();
  static const std::string label = platform::Cp866FromUtf8("текущий:  ");
  PrintNormal(label, kEditRow, screen16::kEditLabelColumn);
  Print(Spaces(screen16::kSampleWidth), kEditRow, screen16::kSampleColumn, kSampleEntry,
        kSampleEntry);
  for (int line = 1; line <= screen16::kEditBlankedRows; ++line) {
    PrintNormal(Spaces(screen16::kColumns), screen16::KeyHelpRow(line), 1);
  }
  for (int line = 1; line <= 6; ++line) {
    PrintNormal(s.edit_help(line), screen16::KeyHelpRow(line), screen16::kKeyHelpColumn);
  }

  for (;;) {
    ShowSample(s);
    EditCommand command = EditCommand::kNone;
    while (command == EditCommand::kNone) {
      const std::string key = WaitEditInput(s);
      if (key == Chr(27)) {
        RestoreHelpLines();
        // The mode blanked rows 18..29, which on the EGA screen hold the help key's label.
        PrintHelpKeyLabel();
        PrintNormal(Spaces(screen16::kColumns), kEditRow, 1);
        return;
      }
      if (key.size() == 1) continue;
      const int32_t code = key.size() == 2 ? static_cast<uint8_t>(key[1]) : 0;
      command = EditCommandFor(code);
    }
    switch (command) {
      case EditCommand::kRedDown:
        --s.red_level;
        break;
      case EditCommand::kRedUp:
        ++s.red_level;
        break;
      case EditCommand::kGreenDown:
        --s.green_level;
        break;
      case EditCommand::kGreenUp:
        ++s.green_level;
        break;
      case EditCommand::kBlueDown:
        --s.blue_level;
        break;
      case EditCommand::kBlueUp:
        ++s.blue_level;
        break;
      case EditCommand::kEnterNumber:
        EnterColourNumber();
        SetLevels(s, SplitColour(s.work_colour, s.screen_mode));
        break;
      case EditCommand::kNone:
        break;
    }
    s.work_colour = ApplyLevels(s);
    platform::SetPaletteEntry(kSampleEntry, s.work_colour);
    s.working_palette(kSampleEntry) = s.work_colour;
  }
}

}  // namespace tinto
