// What the window does with a key before the program sees it. Kept apart from the window
// library's headers, so that the host's interface does not bring them along.
#pragma once

namespace platform {

enum class WindowKeyAction {
  kToProgram,         // pressed on the virtual keyboard
  kToggleFullscreen,  // Alt+Enter: the window's own; the program never sees it
  kIgnore,            // a key the PC keyboard does not have
  // The host keys, all Ctrl+Shift+letter, a combination the program never uses.
  kCopyColour,          // C: the colour under the pointer to the clipboard
  kNextCopyFormat,      // F: the next clipboard format
  kSavePalette,         // P: the palette to .gpl, .pal and .hex files
  kSaveScreenshot,      // S: the screen to PNG files
  kToggleScaling,       // I: integer scaling on and off
  kRememberWindowSize,  // W: keep the window's size for the next start
  kForgetWindowSize,    // D: forget it again
  kToggleHostKeyList,   // H: the list of host keys over the picture
};

}  // namespace platform
