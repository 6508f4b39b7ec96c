// Screen, palette and drawing primitives of the virtual PC's display adapter.
//
// Mode numbers are the program's: 0 colour text 80x25, 7 320x200x16, 9 640x350x16,
// 12 640x480x16, 13 320x200x256. Drawing works in the graphics modes only; in mode 0 every
// drawing call is an illegal argument (runtime error 5). Coordinates are screen pixels; real
// coordinates are rounded to the nearest pixel, ties to even.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/array.h"

namespace platform {

enum class LineKind { kLine = 0, kBox = 1, kFilledBox = 2 };

// Switches only when the mode differs from the current one: the screen is cleared, the palette
// reset and the text cursor homed. The current mode again does nothing.
void SetScreenMode(int mode);
int CurrentScreenMode();
void SetTextSize(int columns, int rows);
void ClearScreen();

// Modes 0, 7 and 9: an EGA colour 0..63; modes 12 and 13: a colour value. -1 leaves the entry.
void SetPaletteEntry(int attribute, int32_t colour);
// All N entries (16, or 256 in mode 13) from table(first)..table(first + N - 1): all validated
// first, then written from entry N - 1 down to 0; -1 leaves an entry.
void LoadPalette(const Array<int32_t>& table, int first);
void ResetPalette();

// colour -1 is the current foreground colour; otherwise its low byte, limited to the mode's
// highest attribute. Clipped to the screen. The graphics cursor ends at (x2, y2).
void DrawLine(double x1, double y1, double x2, double y2, int colour, LineKind kind);
// Off-screen points draw nothing. The graphics cursor becomes (x, y).
void PlotPixel(double x, double y, int colour);
// The attribute of the pixel, or -1 off the screen. The graphics cursor stays.
int ReadPixel(double x, double y);
// border -1 means border = paint. A start point off the screen does nothing.
void FloodFill(double x, double y, int paint, int border);

// A name for the screen on show, for a host that tells the user which screen it is (the window
// title) when the mode alone does not; the next mode switch forgets it.
void NameScreen(const std::string& name);

// The input wait's blinking bar: MarkBlinkingBar just before the bar is drawn over the
// rectangle (corners included) in `colour`, UnmarkBlinkingBar once the picture under it is put
// back. The bar stays in the picture; hosts only learn which pixels are not the picture's own.
void MarkBlinkingBar(int x1, int y1, int x2, int y2, int colour);
void UnmarkBlinkingBar();

// Bytes SaveBlock needs for a w x h block in the current mode: a 4-byte header (width in bits,
// height) and the rows, plane by plane in the 16-colour modes.
std::size_t BlockSize(int width, int height);
// Copies the rectangle into `buffer` from byte `first_byte` on; a block that does not fit is an
// illegal argument.
void SaveBlock(int x1, int y1, int x2, int y2, std::vector<uint8_t>& buffer,
               std::size_t first_byte = 0);
// Puts a saved block back with its top-left corner at (x, y), replacing the pixels. A block that
// does not fit the screen is an illegal argument.
void RestoreBlock(int x, int y, const std::vector<uint8_t>& buffer, std::size_t first_byte = 0);

// The most work one drawing-command string may do, its sub-strings included: one unit for each
// command letter, each pixel step of a drawn line and each pixel a fill paints. A string that
// would do more (over a dozen fills of a whole 640x480 screen, or sub-strings that call each
// other twice on every level) is refused as an illegal argument, the same as a malformed one. A
// glyph of the built-in stroke font at the largest scale does well under a hundredth of it.
inline constexpr int64_t kDrawCommandsWorkLimit = int64_t{1} << 22;

// Executes a string of drawing commands from the graphics cursor and returns the work it did.
int64_t RunDrawCommands(const std::string& commands);

// Writes s at the text cursor with the current attribute and moves to the next line.
void PrintLine(const std::string& s);

}  // namespace platform
