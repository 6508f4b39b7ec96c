// Thin wrappers over the text and drawing libraries with the arguments the palette editor always
// passes, so that each screen reads as a list of what goes where.
#include "anvo/print_text.h"
#include "grap/draw_vector_text.h"
#include "platform/machine/display.h"
#include "tinto/procedures.h"
#include "tinto/state.h"

namespace tinto {

int16_t Ic(int index) {
  return State().interface_colours(index);
}

void Print(const std::string& text, int row, int column, int foreground, int background) {
  ProgramState& s = State();
  // The library takes every argument by reference; the status is never examined.
  const int16_t row16 = static_cast<int16_t>(row);
  const int16_t column16 = static_cast<int16_t>(column);
  const int16_t foreground16 = static_cast<int16_t>(foreground);
  const int16_t background16 = static_cast<int16_t>(background);
  anvo::PrintText(text, row16, column16, foreground16, background16, s.page, s.status);
}

void PrintNormal(const std::string& text, int row, int column) {
  Print(text, row, column, Ic(kTextColour), Ic(kPaperColour));
}

void DrawStroke(const std::string& text, float x, float y, int colour, int background) {
  ProgramState& s = State();
  const int16_t colour16 = static_cast<int16_t>(colour);
  const int16_t background16 = static_cast<int16_t>(background);
  const float scale = 1.0f;
  const float angle = 0.0f;
  grap::DrawVectorText("", text, x, y, colour16, background16, scale, angle, s.status);
}

void DrawLabel(const std::string& text, float x, float y) {
  // A background of -15 asks for no frame, so labels keep the white of the screen around them.
  DrawStroke(text, x, y, Ic(kTextColour), -15);
}

void FillBox(int x1, int y1, int x2, int y2, int colour) {
  platform::DrawLine(x1, y1, x2, y2, colour, platform::LineKind::kFilledBox);
}

}  // namespace tinto
