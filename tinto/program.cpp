// The palette editor from start-up to its end: the start-up sequence and the mode cycle that
// moves between the 16-colour screens and the 256-colour screen.
#include "tinto/program.h"

#include "font/load_text_font.h"
#include "mous/mouse.h"
#include "platform/machine/display.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/traps.h"
#include "tinto/procedures.h"
#include "tinto/state.h"
#include "tinto/tables.h"

namespace tinto {

ProgramState& State() {
  static ProgramState state;
  return state;
}

namespace {

enum class Opening { kStartupScreen, kStraightToTheEditor };

void StartUp(Opening opening) {
  ProgramState& s = State();
  font::FontBitmap.Allocate(0, 2047);
  // F1 is recorded from now on but shows the help only once the trap is switched on, after
  // the start-up screen.
  platform::TrapKey(1, HelpScreen);
  platform::TrapErrors(ErrorRoutine);
  AllocateAndFillTables();
  // The reset: its status is what tells every later mouse call whether there is a mouse.
  mous::MouseSetup(s.mouse_parameters, 5, s.pointer_masks, 31, 0, 0, mous::MousePresent);
  platform::SetScreenMode(0);
  platform::SetTextSize(80, 25);
  const int32_t offset = 0;
  const int16_t kind = 12;  // the built-in 8x16 font
  font::LoadTextFont("", offset, kind, s.status);
  s.page = -1;
  s.step = 1;
  if (opening == Opening::kStartupScreen) {
    StartupScreen();
  } else {
    PrepareStartupScreen();
  }
  platform::KeyTrapOn(1);
}

void Run(Opening opening) {
  ResetProgramState();
  try {
    StartUp(opening);
    NextScreen next = NextScreen::kSixteenColour;
    for (;;) {
      next = next == NextScreen::kSixteenColour ? SixteenColourScreen() : Screen256();
    }
  } catch (const platform::WindowClosed&) {
    // A closed window ends the program the way Esc does.
    ExitRoutine();
  }
}

}  // namespace

void Program() {
  Run(Opening::kStartupScreen);
}

void ProgramWithoutStartupScreen() {
  Run(Opening::kStraightToTheEditor);
}

void ResetProgramState() {
  State() = ProgramState{};
  // The tables the libraries share with the program belong to a fresh process too.
  font::FontBitmap.Free();
  font::WordsPerGlyph = 0;
  mous::MousePresent = 0;
}

}  // namespace tinto
