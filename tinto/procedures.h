// The procedures of the palette editor. Like the program they come from, they take no arguments
// and work on the one program state (tinto/state.h).
#pragma once

#include <cstdint>
#include <string>

namespace tinto {

// --- start-up and the screens
void StartUp();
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
void LevelToEgaBits();
void ShowLevels();
void RestoreHelpLines();
void EditByNumber();
void SplitColour();
void EnterColourNumber();

// --- the 256-colour screen
void Recolour256();
void SnapCursor256();
void ShowColour256();

// --- the frame of the program
void StartupScreen();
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
