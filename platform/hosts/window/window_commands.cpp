// The window's own commands, the host keys: copying the colour under the pointer, saving the
// palette and the screen, scaling, full screen and the remembered window size.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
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
#include "platform/hosts/window/window_present_path.h"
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

// The title names the first file saved and counts the others; the whole list, with the folder,
// is for the overlay.
std::string SavedShort(const std::vector<std::string>& paths) {
  if (paths.empty()) return "saved";
  std::string message = "saved " + BaseName(paths[0]);
  if (paths.size() > 1) message += " +" + std::to_string(paths.size() - 1);
  return message;
}

std::string SavedInFull(const std::vector<std::string>& paths, const std::string& folder) {
  std::string message = "saved";
  for (std::size_t i = 0; i < paths.size(); ++i)
    message += (i == 0 ? " " : ", ") + BaseName(paths[i]);
  return message + " in " + folder;
}

}  // namespace

void WindowHost::SetClipboard(Clipboard* clipboard) {
  State& s = *state_;
  Clipboard* desktop =
      s.x11_clipboard ? static_cast<Clipboard*>(s.x11_clipboard.get()) : &s.desktop_clipboard;
  s.clipboard = clipboard != nullptr ? clipboard : desktop;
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
  needs_redraw = true;
  if (fullscreen) {
    fullscreen = false;
    notice_lines.clear();
    if (own_fullscreen) {
      own_fullscreen = false;
      SDL_SetWindowBordered(window, SDL_TRUE);
      SDL_SetWindowSize(window, windowed.w, windowed.h);
      SDL_SetWindowPosition(window, windowed.x, windowed.y);
    } else {
      SDL_SetWindowFullscreen(window, 0);
    }
    return;
  }
  fullscreen = true;
  // A window manager is asked for full screen. Without one nobody would carry the request out:
  // the window library would take the window for as large as the display while it stays as it
  // was. So the window covers the display itself, without a border, and is put back afterwards.
  if (DisplayHasWindowManager(video_driver)) {
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  SDL_Rect display{};
  if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &display) != 0) {
    fullscreen = false;
    Say("no full screen", std::string("no full screen: ") + SDL_GetError());
    return;
  }
  own_fullscreen = true;
  SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
  SDL_GetWindowSize(window, &windowed.w, &windowed.h);
  SDL_SetWindowBordered(window, SDL_FALSE);
  SDL_SetWindowPosition(window, display.x, display.y);
  SDL_SetWindowSize(window, display.w, display.h);
  SDL_RaiseWindow(window);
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
    Say("not copied", "not copied: " + error);
    return;
  }
  Say("copied " + text + " (entry " + std::to_string(colour->attribute) + ")");
}

void WindowHost::State::SavePalette() {
  std::vector<std::string> paths;
  std::string error;
  if (ExportPalette(SnapshotPalette(Pc().adapter()), export_folder, paths, error)) {
    Say(SavedShort(paths), SavedInFull(paths, export_folder));
  } else {
    Say("not saved", "not saved: " + error);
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
    Say(SavedShort(paths), SavedInFull(paths, export_folder));
  } else {
    Say("not saved", "not saved: " + error);
  }
}

void WindowHost::State::RememberWindowSize() {
  if (settings_path.empty()) {
    Say("size not kept: no HOME",
        "nowhere to keep the size: neither XDG_CONFIG_HOME nor HOME is set");
    return;
  }
  // A full-screen window's size is the display's, not one the user chose for the window.
  if (fullscreen) {
    Say("leave full screen first", "leave full screen (Alt+Enter) to keep a window size");
    return;
  }
  WindowSettings settings;
  SDL_GetWindowSize(window, &settings.size.width, &settings.size.height);
  settings.scaling = scaling;
  std::string error;
  if (!WriteSettingsFile(settings_path, FormatWindowSettings(settings), error)) {
    Say("size not kept", "size not kept: " + error);
    return;
  }
  const std::string size =
      std::to_string(settings.size.width) + "x" + std::to_string(settings.size.height);
  Say("size " + size + " kept", "size " + size + " and scaling kept in " + settings_path);
}

void WindowHost::State::ForgetWindowSize() {
  if (settings_path.empty()) {
    Say("no window size was kept");
    return;
  }
  if (unlink(settings_path.c_str()) == 0) {
    Say("window size forgotten", "window size forgotten; the next start picks one");
    return;
  }
  const int unlink_errno = errno;
  if (unlink_errno == ENOENT) {
    Say("no window size was kept");
    return;
  }
  Say("size not forgotten", "cannot forget: " + settings_path + ": " + std::strerror(unlink_errno));
}

}  // namespace platform
