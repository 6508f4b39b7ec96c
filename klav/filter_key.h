// Module KLAV: the key filter that WaitInput runs after every poll, and Pause.
#pragma once

#include <cstdint>
#include <string>

namespace klav {

// Translates a one-character key by the Cyrillic layout while Scroll Lock is on, folds it to
// upper case on request (bit 10), and decides whether the poll ends the wait (done stays -1) or
// not (done = 0, and in a graphics mode the poll is held for 0.1 s).
void FilterKey(const int16_t& buttons_before, const int16_t& column_before,
               const int16_t& row_before, const int16_t& buttons, const int16_t& mouse_row,
               const int16_t& mouse_column, const int16_t& shift_state,
               const int16_t& request_flags, const int16_t& active_flags, const int16_t& page,
               int16_t& done, std::string& key_string);

// Waits until more than `seconds` have passed on the clock (0: until it moves on once).
void Pause(const double& seconds);

}  // namespace klav
