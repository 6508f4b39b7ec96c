/*
 * Wraps the input library's wait so that every call passes the page value kept in the program
 * state. WaitForInput hands the caller's cursor, flags and colour straight through and sleeps one
 * tick after a refusal. WaitForRelease runs the same wait with no cursor and colour 0, and drops
 * every result it gets.
 */
#include "tinto/input.h"

#include "kurs/wait_input.h"
#include "platform/machine/clock.h"
#include "tinto/state.h"

namespace tinto {

bool IsWaitRefusal(const std::string& key_string) {
  return key_string.size() == 3 && key_string == std::string(3, '\xFF');
}

void WaitForInput(int16_t row, int16_t column, int16_t cursor_size, int16_t flags, int16_t& buttons,
                  int16_t& mouse_row, int16_t& mouse_column, int16_t cursor_colour,
                  std::string& key_string) {
  kurs::WaitInput(row, column, cursor_size, flags, buttons, mouse_row, mouse_column, cursor_colour,
                  State().page, key_string);
  if (IsWaitRefusal(key_string)) platform::SleepOneTick(platform::Wake::kOnInput);
}

void WaitForRelease(int16_t row, int16_t column, int16_t button_state) {
  int16_t buttons = 0;
  int16_t mouse_row = 0;
  int16_t mouse_column = 0;
  std::string scratch;
  // Multiplying by 16 moves the button state four bits up into the flags, e.g. the left button
  // state 1 becomes 16.
  const int16_t flags = static_cast<int16_t>(button_state * 16);
  const int16_t cursor_size = 0;
  const int16_t colour = 0;
  kurs::WaitInput(row, column, cursor_size, flags, buttons, mouse_row, mouse_column, colour,
                  State().page, scratch);
}

}  // namespace tinto
