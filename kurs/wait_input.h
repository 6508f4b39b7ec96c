// Module KURS: the single place where the program waits for the user, with a blinking cursor.
#pragma once

#include <cstdint>
#include <string>

namespace kurs {

// Flag bits of WaitInput.
constexpr int16_t kPlainKey = 0x001, kExtendedKey = 0x002, kLeftDown = 0x004,
                  kRightDown = 0x008, kLeftUp = 0x010, kRightUp = 0x020, kLeftChanged = 0x040,
                  kRightChanged = 0x080, kMouseMoved = 0x100, kCellUnits = 0x200,
                  kFoldUpper = 0x400;

void WaitInput(int16_t& row, int16_t& column, const int16_t& cursor_size, const int16_t& flags,
               int16_t& buttons, int16_t& mouse_row, int16_t& mouse_column,
               const int16_t& cursor_colour, const int16_t& page, std::string& key_string);

// Pauses about `milliseconds` through the system BIOS wait.
void ShortWait(const int16_t& milliseconds);

}  // namespace kurs
