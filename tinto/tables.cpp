#include "tinto/tables.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "mous/mouse.h"
#include "platform/runtime/basic.h"
#include "platform/runtime/cp866.h"
#include "tinto/help_text.h"
#include "tinto/state.h"

namespace tinto {
namespace {

using platform::Chr;
using platform::Spaces;

// Texts are written here in UTF-8 so that they stay readable; the program shows them in code
// page 866.
std::string Cp(const char* utf8) {
  return platform::Cp866FromUtf8(utf8);
}

// A colour value from its three six-bit components.
constexpr int32_t Rgb(int32_t red, int32_t green, int32_t blue) {
  return red + 256 * green + 65536 * blue;
}

// The arrow characters of the display font.
const std::string kUp = Chr(24);
const std::string kDown = Chr(25);
const std::string kRight = Chr(26);
const std::string kLeft = Chr(27);

void FillDefaultPalettes(ProgramState& s) {
  // EGA: the eight two-thirds mixtures, dark grey, then the full-intensity mixtures.
  for (int entry = 0; entry <= 7; ++entry) s.ega_default(entry) = entry;
  s.ega_default(8) = 56;
  for (int entry = 9; entry <= 15; ++entry) s.ega_default(entry) = 9 * (entry - 8);

  // VGA: the same mixtures at level 42 and 63 with grey 21 between them. Entry 6 is red and
  // green at the same level (not the brown of the adapter's own table), so that the defaults
  // are exactly what the base levels rebuild.
  const int32_t vga[16] = {Rgb(0, 0, 0),    Rgb(0, 0, 42),  Rgb(0, 42, 0),  Rgb(0, 42, 42),
                           Rgb(42, 0, 0),   Rgb(42, 0, 42), Rgb(42, 42, 0), Rgb(42, 42, 42),
                           Rgb(21, 21, 21), Rgb(0, 0, 63),  Rgb(0, 63, 0),  Rgb(0, 63, 63),
                           Rgb(63, 0, 0),   Rgb(63, 0, 63), Rgb(63, 63, 0), Rgb(63, 63, 63)};
  for (int entry = 0; entry <= 15; ++entry) s.vga_default(entry) = vga[entry];
}

void FillInterfaceColours(ProgramState& s) {
  const int16_t colours[7] = {13, 0, 15, 11, 12, 9, 14};
  for (int i = 0; i <= 6; ++i) s.interface_colours(i) = colours[i];
}

// Each group of the base table is filled by its own loop over i, counting from 0 within the
// group. Every component a group sets to 0 stays 0 in that whole group, which is what the
// offsets of the 256-colour screen rely on when they are added.
void FillBase256(ProgramState& s) {
  platform::Array<int32_t>& base = s.base_256;
  for (int i = 0; i <= 15; ++i) base(i) = s.vga_default(i);
  for (int i = 0; i <= 15; ++i) base(16 + i) = Rgb(4 * i + 3, 4 * i + 3, 4 * i + 3);
  for (int i = 0; i <= 15; ++i) base(32 + i) = Rgb(4 * i + 3, 0, 0);
  for (int i = 0; i <= 15; ++i) base(48 + i) = Rgb(4 * i + 3, 4 * i + 3, 0);
  for (int i = 0; i <= 15; ++i) base(64 + i) = Rgb(0, 4 * i + 3, 0);
  for (int i = 0; i <= 15; ++i) base(80 + i) = Rgb(0, 4 * i + 3, 4 * i + 3);
  for (int i = 0; i <= 15; ++i) base(96 + i) = Rgb(0, 0, 4 * i + 3);
  for (int i = 0; i <= 15; ++i) base(112 + i) = Rgb(4 * i + 3, 0, 4 * i + 3);
  for (int i = 0; i <= 31; ++i) base(128 + i) = Rgb(16 + i, 48 - i, 0);
  for (int i = 0; i <= 31; ++i) base(160 + i) = Rgb(16 + i, 0, 48 - i);
  for (int i = 0; i <= 31; ++i) base(192 + i) = Rgb(0, 16 + i, 48 - i);
  for (int i = 0; i <= 7; ++i) base(224 + i) = Rgb(42 + 3 * i, 21 + 3 * i, 0);
  for (int i = 0; i <= 7; ++i) base(232 + i) = Rgb(42 + 3 * i, 0, 21 + 3 * i);
  for (int i = 0; i <= 7; ++i) base(240 + i) = Rgb(0, 42 + 3 * i, 21 + 3 * i);
  for (int i = 0; i <= 7; ++i) base(248 + i) = Rgb(21 + 6 * i, 21 + 6 * i, 21 + 6 * i);
}

void FillTextTables(ProgramState& s) {
  // The first letter of the third heading is a Latin H, as the program has always shown it.
  s.table_header = Cp("        СОСТАВ  ЦВЕТА             ОБРАЗЕЦ         HОМЕР ЦВЕТА В ПАЛИТРЕ");

  // Mixture names are right-aligned in 25 characters so that they end next to their samples.
  s.mixture_names(1) = Cp("                    синий");
  s.mixture_names(2) = Cp("                  зеленый");
  s.mixture_names(3) = Cp("          синий + зеленый");
  s.mixture_names(4) = Cp("                  кpасный");
  s.mixture_names(5) = Cp("          синий + кpасный");
  s.mixture_names(6) = Cp("        зеленый + кpасный");
  s.mixture_names(7) = Cp("синий + зеленый + кpасный");
  s.mixture_names(0) = "";

  s.component_names(1) = Cp("  синий");
  s.component_names(2) = Cp("зеленый");
  s.component_names(3) = Cp("кpасный");

  // The columns of the arrows and of the second halves are the mouse targets of the 16-colour
  // event loop, so the padding here is part of the interface.
  s.main_help(1) =
      Cp("    <Alt>+`E` - режим EGA;   <Alt>+`V` - режим VGA;   <Alt>+`H` - режим 256");
  s.main_help(2) = Cp("      Del -установить стандаpтную палитpу") + Spaces(12) + kUp + " " +
                   kDown + Cp(" -сменить текущий цвет");
  s.main_help(3) = "      " + kLeft + " " + kRight + Cp(" -изменить яpкость текущего цвета") +
                   "    Ctrl+  " + kLeft + " " + kRight + Cp(" -изменить яpкость всех");
  s.main_help(4) =
      Cp("     Home -текущий на минимум") + Spaces(17) + Cp("Ctrl+ Home -все на минимум");
  s.main_help(5) =
      Cp("      End -текущий на максимум") + Spaces(16) + Cp("Ctrl+  End -все на максимум");
  s.main_help(6) =
      Cp(" Alt+ Ins -pедактиpовать по номеpу") + Spaces(19) + Cp("Esc -выход из пpогpаммы");
  s.main_help(7) = Cp("мышь на стpелках:");
  s.main_help(8) = Cp(" левая кнопка - изменить яpкость текущего цвета");
  s.main_help(9) = Cp("пpавая кнопка - изменить яpкость всех");
  s.main_help(10) = Cp("мышь на полосе: установить яpкость текущего цвета");
  s.main_help(11) = Cp("нажатие обеих кнопок: выход из пpогpаммы");

  // The arrows of the editing-mode help stand in columns 8 and 10, which a click hits.
  s.edit_help(1) = "       " + kLeft + " " + kRight + Cp(" -изменить яpкость кpасной части");
  s.edit_help(2) = "Ctrl+  " + kLeft + " " + kRight + Cp(" -изменить яpкость зеленой части");
  s.edit_help(3) = " Alt+  " + kLeft + " " + kRight + Cp(" -изменить яpкость синей части");
  s.edit_help(4) = Cp(" Alt+  Ins -ввести желаемый номеp цвета");
  s.edit_help(5) = Cp("       Esc -выйти из pежима");
  s.edit_help(6) = Spaces(80);

  // Eight-character prefixes put the arrows at the 9th and 11th characters.
  s.legend_256(1) = Cp("│       ") + kLeft + " " + kRight + Cp(" -кpасный");
  s.legend_256(2) = Cp("│Ctrl+  ") + kLeft + " " + kRight + Cp(" -зеленый");
  s.legend_256(3) = Cp("│ Alt+  ") + kLeft + " " + kRight + Cp(" -синий");
}

}  // namespace

void ReadHelpText() {
  ProgramState& s = State();
  std::string_view resource = HelpTextResource();
  for (int line = 1; line <= kHelpLineCount; ++line) {
    const std::size_t end = resource.find('\n');
    const std::string_view text = resource.substr(0, end);
    s.help_text(line) = platform::Cp866FromUtf8(std::string(text));
    resource.remove_prefix(end == std::string_view::npos ? resource.size() : end + 1);
  }
}

void AllocateAndFillTables() {
  ProgramState& s = State();
  s.ega_default.Allocate(0, 15);
  s.vga_default.Allocate(0, 15);
  s.working_palette.Allocate(0, 15);
  s.base_levels.Allocate(0, 3);
  s.interface_colours.Allocate(0, 6);
  s.base_256.Allocate(0, 255);
  s.working_256.Allocate(0, 255);
  s.component_names.Allocate(0, 3);
  s.mixture_names.Allocate(0, 7);
  s.main_help.Allocate(0, 11);
  s.edit_help.Allocate(0, 6);
  s.legend_256.Allocate(0, 3);
  s.help_text.Allocate(0, kHelpLineCount + 1);
  s.logo.Allocate(1, 9);
  s.mouse_parameters.Allocate(1, 5);
  s.pointer_masks.Allocate(0, 31);
  s.screen_save.assign(kScreenSaveBytes, 0);

  FillDefaultPalettes(s);
  FillInterfaceColours(s);
  // Speed 8, 8 and the hot spot at the centre of the 16x16 pointer image, packed as 2000a + b.
  s.mouse_parameters(1) = mous::PackedPair(8, 8);
  s.mouse_parameters(5) = mous::PackedPair(24, 24);
  FillBase256(s);
  FillTextTables(s);
  for (int entry = 0; entry <= 255; ++entry) s.working_256(entry) = 0;
  s.screen_mode = kEgaMode;
  ReadHelpText();
}

}  // namespace tinto
