// The palette editor's two ways of waiting for the user through the input library.
#pragma once

#include <cstdint>
#include <string>

namespace tinto {

// WaitInput with the program's page value. When the wait is refused (three characters of code
// 255, for lack of memory) this sleeps one clock tick before returning, so that a loop which
// simply waits again does not spin while the refusal lasts.
void WaitForInput(int16_t row, int16_t column, int16_t cursor_size, int16_t flags, int16_t& buttons,
                  int16_t& mouse_row, int16_t& mouse_column, int16_t cursor_colour,
                  std::string& key_string);

// Waits until the buttons of `button_state` are up again, so that one click acts once.
void WaitForRelease(int16_t row, int16_t column, int16_t button_state);

// True for the refusal result of WaitInput.
bool IsWaitRefusal(const std::string& key_string);

}  // namespace tinto
