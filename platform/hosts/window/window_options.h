// The window's own settings and texts, kept apart from the window library so that they can be
// tested as plain functions: the title, the first window size, the two ways of scaling the
// picture, the remembered window size and the list of host keys.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hosts/export/colour_text.h"
#include "platform/hosts/window/window_geometry.h"

namespace platform {

// What the window title tells: the screen, the two keyboard toggles the program depends on, the
// clipboard format, and either a message about the last host command or the key that lists the
// host keys.
struct TitleState {
  std::string screen;        // "VGA 640×480", UTF-8
  bool scroll_lock = false;  // typing Cyrillic letters
  bool insert = false;       // fields insert rather than overwrite
  CopyFormat copy_format = CopyFormat::kHashHex;
  std::string message;  // empty: none
  bool operator==(const TitleState&) const = default;
};

// "TINTO — VGA 640×480 — LAT INS — copy #RRGGBB — Ctrl+Shift+H: host keys", in UTF-8.
std::string WindowTitle(const TitleState& state);

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

// The first window size on a desktop whose usable area is `usable`: the largest whole multiple
// of 640x480 within 85% of it, or, on a desktop too small even for 640x480, the largest 4:3 size
// within that 85%.
WindowSize ChooseWindowSize(WindowSize usable);

enum class Scaling {
  kFit,      // as large as the window allows, in 4:3
  kInteger,  // a whole multiple of the screen's width, still 4:3, with bars all round
};

// Where the picture goes with `scaling`. In kInteger the picture is the screen's width times the
// largest whole number that fits, and 4:3 tall; a window too small for one times falls back to
// kFit.
PictureRect PlacePicture(Scaling scaling, int window_width, int window_height, int frame_width,
                         int frame_height, double pixel_aspect);

// The window settings a user asked to keep.
struct WindowSettings {
  WindowSize size;
  Scaling scaling = Scaling::kFit;
  bool operator==(const WindowSettings&) const = default;
};

// The settings file: $XDG_CONFIG_HOME/tinto/window.conf, or ~/.config/tinto/window.conf when
// XDG_CONFIG_HOME is unset or not an absolute path; empty when neither can be had.
std::string WindowSettingsPath(const char* xdg_config_home, const char* home);

// "width=…", "height=…" and "scaling=fit|integer" lines, with a comment saying how to forget
// them.
std::string FormatWindowSettings(const WindowSettings& settings);
// Reads what FormatWindowSettings wrote; comments, blank and unknown lines are skipped. Nothing
// when the size is missing or out of reason, so that a damaged file only means the usual size.
std::optional<WindowSettings> ParseWindowSettings(std::string_view text);

// Replaces the settings file at `path` with `text` as a whole, making its folder (and that
// folder's parent) if they are missing; false with the reason when it could not.
bool WriteSettingsFile(const std::string& path, const std::string& text, std::string& error);
// The settings in the file at `path`; nothing when there is no path, no file, or no sense in it.
// Only a regular file of at most 4 KB is read; anything else at the path gives nothing and a
// one-line `complaint` that names it (empty otherwise).
std::optional<WindowSettings> ReadSettingsFile(const std::string& path, std::string& complaint);

// The lines of the host-key list shown over the picture (ASCII, for the adapter's own font).
std::vector<std::string> HostKeyList(CopyFormat copy_format, Scaling scaling);

// What the window program's command line asks for. The palette editor itself takes nothing;
// the window answers --help and --version, and anything else is a mistake the user should hear
// of rather than have ignored.
struct CommandLineAnswer {
  bool run = true;      // open the window
  int exit_status = 0;  // when not running
  std::string output;   // for standard output
  std::string error;    // for standard error, one line
};
// `arguments` are those after the program's name; `version` is the release ("4.0").
CommandLineAnswer AnswerCommandLine(const std::vector<std::string>& arguments,
                                    const std::string& version);

}  // namespace platform
