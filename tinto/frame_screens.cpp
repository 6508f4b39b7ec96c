// The screens that frame the editor: the start-up screen with its palette fade, the help screen
// that the F1 key trap lays over any screen, and the two ways out, the exit routine and the
// error routine.
#include <array>
#include <string>

#include "klav/filter_key.h"
#include "mous/mouse.h"
#include "platform/machine/clock.h"
#include "platform/machine/display.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/sound.h"
#include "platform/runtime/basic.h"
#include "platform/runtime/cp866.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/traps.h"
#include "tinto/help_text.h"
#include "tinto/procedures.h"
#include "tinto/state.h"

namespace tinto {
namespace {

std::string Cp(const char* utf8) {
  return platform::Cp866FromUtf8(utf8);
}

// Attributes of the start-up screen: its palette is all black but for these, so that the
// picture drawn in attributes 1 and 14 appears only when the fade lights them.
constexpr int kStartupInk = 11;
constexpr int kNoticeInk = 9;
constexpr int kNoticePaper = 11;
constexpr int kLogoInk = 14;
constexpr int kLogoPaper = 1;

// Credit lines of 26, 26 and 24 characters: the program and its edition, the platform it was
// rebuilt for, and how it is shown there.
constexpr std::array<const char*, 3> kCredits = {
    "TINTO - редакция 4 (Linux)",
    "Новая сборка для ОС Linux.",
    "Экран: окно SDL2 или PNG",
};

// The usage notice, five lines padded to 53 characters so that its frame is one block.
constexpr std::array<const char*, 5> kNotice = {
    "Просмотр и подбор палитры экранов EGA и VGA.",
    "Цвета выбираются клавишами или мышью; номера и",
    "составы цветов выписываются и переносятся в другие",
    "программы. Файлы пишутся только по вашей команде.",
    "Подробности по клавише <F1> в любом режиме.",
};
constexpr int kNoticeWidth = 53;

// A small palette of swatches drawn with box-drawing characters.
constexpr std::array<const char*, 9> kLogo = {
    "╔═══╤═══╗", "║┌─┐│┌─┐║", "║└─┘│└─┘║", "╟───┼───╢", "║┌─┐│┌─┐║",
    "║└─┘│└─┘║", "╟───┼───╢", "║╞═╡│╞═╡║", "╚═══╧═══╝",
};

// One step of the fade: blue ground and yellow lines at level 4i + 3.
void SetFadeLevel(ProgramState& s, int i) {
  const int32_t level = 4 * i + 3;
  s.working_256(1) = level * 65536;
  s.working_256(14) = level * 257;
  platform::SetPaletteEntry(1, s.working_256(1));
  platform::SetPaletteEntry(14, s.working_256(14));
  klav::Pause(0.1);
}

// The rectangle of the whole screen of a screen kind, or false for no screen.
bool ScreenExtent(int32_t screen_kind, int& right, int& bottom) {
  switch (screen_kind) {
    case kEgaMode:
      right = 639;
      bottom = 349;
      return true;
    case kVgaMode:
      right = 639;
      bottom = 479;
      return true;
    case k256Kind:
      right = 319;
      bottom = 199;
      return true;
    default:
      return false;
  }
}

// Neither way out may show the help any more: the screen it would save is going away.
void DisableHelp(ProgramState& s) {
  platform::KeyTrapOff(1);
  s.screen_kind = 0;
}

}  // namespace

void PrepareStartupScreen() {
  ProgramState& s = State();
  for (int line = 1; line <= 9; ++line) s.logo(line) = Cp(kLogo[line - 1]);
  s.working_256(15) = s.vga_default(15);
  s.working_256(11) = s.vga_default(11);
  s.working_256(9) = s.vga_default(1);
}

void StartupScreen() {
  ProgramState& s = State();
  PrepareStartupScreen();

  // Each mode is really set on the way, so an adapter that lacks one fails here, at once.
  platform::SetScreenMode(7);
  platform::SetScreenMode(9);
  platform::SetScreenMode(12);
  platform::SetScreenMode(13);
  // The window's title says which screen is on show; this one is no 256-colour screen.
  platform::NameScreen("start-up screen");
  platform::LoadPalette(s.working_256, 0);

  for (int row = 1; row <= 14; ++row) Print(platform::Spaces(40), row, 1, 3, 0);
  Print(Cp("    TINTO.EXE, версия 4"), 2, 2, kStartupInk, 0);
  Print(Cp("(ПРОСМОТР И ПОДБОР ПАЛИТРЫ)"), 4, 2, kStartupInk, 0);
  for (int line = 1; line <= 3; ++line) {
    Print(Cp(kCredits[line - 1]), 4 + 2 * line, 2, kStartupInk, 0);
  }
  for (int line = 1; line <= 9; ++line) Print(s.logo(line), line + 1, 31, kLogoInk, kLogoPaper);
  for (int line = 1; line <= 5; ++line) {
    std::string notice = Cp(kNotice[line - 1]);
    notice.resize(kNoticeWidth, ' ');
    DrawStroke(notice, 3, static_cast<float>(157 + 8 * (line - 1)), kNoticeInk, kNoticePaper);
  }

  klav::Pause(1);
  for (int i = 0; i <= 15; ++i) SetFadeLevel(s, i);
  klav::Pause(1);
  for (int i = 15; i >= 0; --i) SetFadeLevel(s, i);
  klav::Pause(1);
  platform::ClearScreen();
}

void HelpScreen() {
  ProgramState& s = State();
  int right = 0;
  int bottom = 0;
  // Before the first editor screen there is nothing to lay the help over.
  if (!ScreenExtent(s.screen_kind, right, bottom)) return;
  platform::KeyTrapOff(1);
  mous::MouseHide();
  platform::SaveBlock(0, 0, right, bottom, s.screen_save);
  FillBox(0, 0, right, bottom, 15);

  switch (s.screen_kind) {
    case kVgaMode:
      for (int line = 1; line <= kLastSixteenColourHelpLine; ++line) {
        Print(s.help_text(line), line + 1, 2, 0, 15);
      }
      break;
    case kEgaMode:
      // The EGA screen has only 25 text rows, so the 31 lines are drawn in the smaller stroke
      // font, 10 pixels apart.
      for (int line = 1; line <= kLastSixteenColourHelpLine; ++line) {
        DrawStroke(s.help_text(line), 33, static_cast<float>(10 * line + 3), 0, 15);
      }
      break;
    default:
      // The 320-pixel screen gets the narrower version of the help.
      for (int line = 1; line <= kHelpLineCount - kLastSixteenColourHelpLine; ++line) {
        DrawStroke(s.help_text(kLastSixteenColourHelpLine + line), 3,
                   static_cast<float>(8 * line - 5), 0, 15);
      }
      break;
  }

  // Any key ends the help and is consumed; mouse buttons do not end it.
  while (platform::ReadKey().empty()) platform::SleepOneTick(platform::Wake::kOnInput);

  // Clicks made while the help was shown were not meant for the screen under it: the wait that
  // the help interrupted sees only what the mouse does from now on.
  mous::MouseForgetButtons();
  platform::RestoreBlock(0, 0, s.screen_save);
  platform::KeyTrapOn(1);
  mous::MouseShow();
}

void ExitRoutine() {
  ProgramState& s = State();
  DisableHelp(s);
  if (s.help_text.allocated()) {
    for (int line = 1; line <= kHelpLineCount; ++line) s.help_text(line).clear();
  }
  s.help_text.Free();
  s.screen_save.clear();
  s.screen_save.shrink_to_fit();
  platform::ClearScreen();
  platform::SetScreenMode(0);
  platform::EndProgram();
}

void ErrorRoutine() {
  ProgramState& s = State();
  DisableHelp(s);
  // Passing through mode 9 makes the switch to the text mode a real one even when the program
  // was already in it: a cleared screen with the default palette.
  platform::SetScreenMode(9);
  platform::SetScreenMode(0);
  platform::ClearScreen();
  if (platform::ErrorNumber() == platform::kOutOfMemory) {
    platform::PrintLine("Not enough memory");
  } else {
    platform::PrintLine("Unknown error");
  }
  platform::PrintLine("Program abort");
  platform::Beep();
  try {
    klav::Pause(3);
  } catch (const platform::WindowClosed&) {
    // Closing the window during the pause only ends the program a little sooner.
  }
  platform::EndProgram();
}

}  // namespace tinto
