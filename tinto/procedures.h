// The procedures of the palette editor. Like the program they come from, they take no arguments
// and work on the one program state (tinto/state.h).
#pragma once

#include <cstdint>
#include <string>

namespace tinto {

// --- start-up and the screens
// Which screen the mode cycle sets up next.
enum class NextScreen { kSixteenColour, k256Colour };
// Sets up the 16-colour screen of the screen mode and runs its event loop until the user
// chooses another screen.
NextScreen SixteenColourScreen();
// Sets up the 256-colour screen and runs its event loop until the user chooses another screen.
NextScreen Screen256();
// "<F1> - помощь" in the last row of the 16-colour screen shown.
void PrintHelpKeyLabel();

// --- colour editing in the 16-colour screens
void ApplyBaseLevels();
// The EGA colour bits of a component's level 0..3 (bit 0 two-thirds, bit 3 one-third
// intensity), to be shifted into the component's place.
int32_t LevelToEgaBits(int32_t level);
void ShowLevels();
void RestoreHelpLines();
void EditByNumber();
struct ColourLevels {
  int32_t red;
  int32_t green;
  int32_t blue;
};
// The levels of a colour of the screen mode: the two bits of each component in EGA (bits above
// bit 5 ignored), R + 256 G + 65536 B otherwise, by truncating division, so that a number
// outside the mode's colours gives levels that the editing mode's wrap brings into range.
ColourLevels SplitColour(int32_t colour, int16_t screen_mode);
void EnterColourNumber();

// --- the 256-colour screen
void Recolour256();
void SnapCursor256();
void ShowColour256();

// --- the frame of the program
void StartupScreen();
// The state the start-up screen leaves behind (the logo lines, the working colours it fades), set
// without showing the screen.
void PrepareStartupScreen();
void HelpScreen();
[[noreturn]] void ExitRoutine();
[[noreturn]] void ErrorRoutine();

// --- drawing helpers shared by the screens
// PrintText with the program's page value and status variable.
void Print(const std::string& text, int row, int column, int foreground, int background);
// PrintText in the normal colours: black text on white.
void PrintNormal(const std::string& text, int row, int column);
// DrawVectorText with the built-in glyphs, scale 1 and no turn.
void DrawStroke(const std::string& text, float x, float y, int colour, int background);
// A label or read-out of the 256-colour screen: black, without a background frame.
void DrawLabel(const std::string& text, float x, float y);
void FillBox(int x1, int y1, int x2, int y2, int colour);
// The palette entry an interface colour names.
int16_t Ic(int index);

}  // namespace tinto
