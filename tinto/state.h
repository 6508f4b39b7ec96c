// The palette editor keeps everything it knows in one place: the tables filled at start-up, the
// palettes being edited, the state of the 256-colour screen and the variables its event loops
// share with the library procedures. Keeping it in one structure lets a test (or a second run in
// the same process) start again from a fresh process's state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/array.h"

namespace tinto {

// Indices into the interface colour table; the values name palette entries that the user can
// never change, so the interface keeps its look while colours are edited.
enum InterfaceColour : int {
  kBarColour = 0,          // 13: the empty level bars
  kTextColour = 1,         // 0: all text, outlines, the input cursor
  kPaperColour = 2,        // 15: text background, fill of the 256-colour screen
  kArrowColour = 3,        // 11: foreground of the bar arrows
  kArrowPaperColour = 4,   // 12: background of the bar arrows
  kMarkerColour = 5,       // 9: the level marker
  kMarkerPaperColour = 6,  // 14: background of the level marker
};

// Screen modes of the 16-colour screens and the screen kinds the help screen tells apart.
constexpr int16_t kEgaMode = 9;
constexpr int16_t kVgaMode = 12;
constexpr int32_t k256Kind = 13;

// Components as the 16-colour screens number them (bit order of a colour number).
constexpr int32_t kBlue = 1;
constexpr int32_t kGreen = 2;
constexpr int32_t kRed = 3;

// The help screen needs the whole of the largest screen: 20001 elements of 8 bytes.
constexpr std::size_t kScreenSaveBytes = 20001 * 8;

struct ProgramState {
  // --- palettes of the 16-colour screens
  platform::Array<int32_t> ega_default;      // 0..15, EGA colours
  platform::Array<int32_t> vga_default;      // 0..15, colour values
  platform::Array<int32_t> working_palette;  // 0..15, the palette of the screen shown

  int16_t screen_mode = kEgaMode;  // which 16-colour screen the mode cycle sets up
  int32_t screen_kind = 0;         // 9, 12 or 13 once a screen is shown; 0 before
  int32_t maximum_level = 3;
  int32_t default_level = 1;
  platform::Array<int32_t> base_levels;  // 0..3; 1 blue, 2 green, 3 red
  int32_t current_component = 1;
  int32_t display_component = 1;

  platform::Array<int16_t> interface_colours;  // 0..6

  // --- the 256-colour screen
  platform::Array<int32_t> base_256;     // 0..255, never changed after start-up
  platform::Array<int32_t> working_256;  // 0..255
  int32_t step = 1;
  int32_t red_offset = 0;
  int32_t green_offset = 0;
  int32_t blue_offset = 0;
  int16_t cursor_x = 0;
  int16_t cursor_y = 0;
  int16_t cell_width = 20;
  int16_t cell_height = 8;
  int32_t keyboard_move = 0;  // -1 after a key moved the cursor (or the screen was just drawn)
  int16_t entry_under_cursor = 0;
  int32_t work_colour = 0;
  int32_t remembered_colour = 0;

  // The levels of the editing mode's work colour, and of the colour under the 256-colour
  // screen's cursor (ShowColour256 splits it).
  int32_t red_level = 0;
  int32_t green_level = 0;
  int32_t blue_level = 0;

  // --- text tables, code page 866
  std::string table_header;
  platform::Array<std::string> component_names;  // 0..3
  platform::Array<std::string> mixture_names;    // 0..7
  platform::Array<std::string> main_help;        // 0..11
  platform::Array<std::string> edit_help;        // 0..6
  platform::Array<std::string> legend_256;       // 0..3
  platform::Array<std::string> help_text;        // 0..57
  platform::Array<std::string> logo;             // 1..9

  // --- shared with the libraries
  platform::Array<int32_t> mouse_parameters;  // 1..5
  platform::Array<int16_t> pointer_masks;     // 0..31
  std::vector<uint8_t> screen_save;           // the picture under the help screen
  int16_t page = -1;
  int16_t status = 0;
  std::string key_string;
  int16_t buttons = 0;
  int16_t mouse_row = 0;
  int16_t mouse_column = 0;
};

// The one state of the program.
ProgramState& State();

}  // namespace tinto
