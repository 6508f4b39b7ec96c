// The window's own commands, the host keys: copying the colour under the pointer, saving the
// palette and the screen, scaling, full screen and the remembered window size.
#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/hosts/export/colour_text.h"
#include "platform/hosts/export/export_files.h"
#include "platform/hosts/export/palette_files.h"
#include "platform/hosts/export/screenshot_png.h"
#include "platform/hosts/window/clipboard.h"
#include "platform/hosts/window/window_host.h"
#include "platform/hosts/window/window_options.h"
#include "platform/hosts/window/window_state.h"
#include "platform/machine/frame.h"
#include "platform/machine/machine.h"

namespace platform {

namespace {

// The file name without its folder, for messages.
std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string SavedMessage(const std::vector<std::string>& paths) {
  std::string message = "saved";
  for (std::size_t i = 0; i < paths.size(); ++i)
    message += (i == 0 ? " " : ", ") + BaseName(paths[i]);
  return message;
}

}  // namespace

void WindowHost::SetClipboard(Clipboard* clipboard) {
  State& s = *state_;
  s.clipboard = clipboard != nullptr ? clipboard : &s.desktop_clipboard;
}

void WindowHost::SetExportFolder(const std::string& folder) {
  state_->export_folder = folder;
}

void WindowHost::RunCommand(WindowKeyAction action) {
  State& s = *state_;
  if (s.window == nullptr) return;
  s.RunCommand(action);
  s.Show();
  s.UpdateTitle();
}

void WindowHost::State::RunCommand(WindowKeyAction action) {
  switch (action) {
    case WindowKeyAction::kToProgram:
    case WindowKeyAction::kIgnore:
      return;
    case WindowKeyAction::kToggleFullscreen:
      ToggleFullscreen();
      return;
    case WindowKeyAction::kCopyColour:
      CopyColour();
      return;
    case WindowKeyAction::kNextCopyFormat:
      copy_format = NextCopyFormat(copy_format);
      // The title shows the new format; the list, if it is up, says it too.
      Say("copy format " + CopyFormatLabel(copy_format));
      needs_redraw = needs_redraw || list_shown;
      return;
    case WindowKeyAction::kSavePalette:
      SavePalette();
      return;
    case WindowKeyAction::kSaveScreenshot:
      SaveScreenshot();
      return;
    case WindowKeyAction::kToggleScaling:
      scaling = scaling == Scaling::kFit ? Scaling::kInteger : Scaling::kFit;
      Say(scaling == Scaling::kInteger ? "integer scaling" : "scaled to fit");
      needs_redraw = true;
      return;
    case WindowKeyAction::kRememberWindowSize:
      RememberWindowSize();
      return;
    case WindowKeyAction::kForgetWindowSize:
      ForgetWindowSize();
      return;
    case WindowKeyAction::kToggleHostKeyList:
      list_shown = !list_shown;
      needs_redraw = true;
      return;
  }
}

void WindowHost::State::ToggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  needs_redraw = true;
}

void WindowHost::State::CopyColour() {
  // Beside the picture or outside the window the program's pointer only stands where the
  // desktop's last left the picture; copying its colour would copy something the user is not
  // pointing at.
  if (pointer_off_picture) {
    Say("nothing under the pointer");
    return;
  }
  const auto [screen_x, screen_y] = Pc().mouse().PointerScreenPosition();
  const std::optional<PointedColour> colour =
      ColourAt(Pc().adapter(), static_cast<int>(std::floor(screen_x)),
               static_cast<int>(std::floor(screen_y)));
  if (!colour) {
    Say("nothing under the pointer");
    return;
  }
  const std::string text = ColourText(*colour, copy_format);
  std::string error;
  if (!clipboard->SetText(text, error)) {
    Say("not copied: " + error);
    return;
  }
  Say("copied " + text + " (entry " + std::to_string(colour->attribute) + ")");
}

void WindowHost::State::SavePalette() {
  std::vector<std::string> paths;
  std::string error;
  if (ExportPalette(SnapshotPalette(Pc().adapter()), export_folder, paths, error)) {
    Say(SavedMessage(paths));
  } else {
    Say("not saved: " + error);
  }
}

void WindowHost::State::SaveScreenshot() {
  // The program's picture as it drew it: no pointer, no blinking cursor or cursor bar, no
  // host-key list.
  Frame screen;
  Pc().adapter().RenderFrame(screen);
  Pc().adapter().RemoveBlinkingBar(screen);
  std::vector<std::string> paths;
  std::string error;
  if (ExportScreenshot(screen, ScreenFileTag(Pc().adapter().mode()), export_folder, paths, error)) {
    Say(SavedMessage(paths));
  } else {
    Say("not saved: " + error);
  }
}

void WindowHost::State::RememberWindowSize() {
  if (settings_path.empty()) {
    Say("nowhere to keep the size: neither XDG_CONFIG_HOME nor HOME is set");
    return;
  }
  // A full-screen window's size is the display's, not one the user chose for the window.
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    Say("leave full screen (Alt+Enter) to keep a window size");
    return;
  }
  WindowSettings settings;
  SDL_GetWindowSize(window, &settings.size.width, &settings.size.height);
  settings.scaling = scaling;
  std::string error;
  if (!WriteSettingsFile(settings_path, FormatWindowSettings(settings), error)) {
    Say("size not kept: " + error);
    return;
  }
  Say("size " + std::to_string(settings.size.width) + "x" + std::to_string(settings.size.height) +
      " kept in " + settings_path);
}

void WindowHost::State::ForgetWindowSize() {
  if (settings_path.empty()) {
    Say("no window size was kept");
    return;
  }
  if (unlink(settings_path.c_str()) == 0) {
    Say("window size forgotten; the next start picks one");
    return;
  }
  const int unlink_errno = errno;
  if (unlink_errno == ENOENT) {
    Say("no window size was kept");
    return;
  }
  Say("cannot forget: " + settings_path + ": " + std::strerror(unlink_errno));
}

}  // namespace platform
