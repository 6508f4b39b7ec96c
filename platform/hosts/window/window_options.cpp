#include "platform/hosts/window/window_options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/hosts/export/output_file.h"
#include "platform/runtime/trim.h"

namespace platform {

namespace {

// UTF-8 spelt out byte by byte, so that the source character set cannot change the title.
constexpr char kDash[] = " \xE2\x80\x94 ";                      // " — "
constexpr char kCyrillicLayout[] = "\xD0\xA0\xD0\xA3\xD0\xA1";  // "РУС"

constexpr int kBaseWidth = 640;
constexpr int kBaseHeight = 480;
// The share of the desktop's usable area the first window may take.
constexpr double kDesktopShare = 0.85;
// Remembered sizes outside these bounds come from a damaged or hand-edited file.
constexpr int kSmallestRemembered = 64;
constexpr int kLargestRemembered = 32768;
// A settings file is a few short lines; anything larger is not one of ours.
constexpr std::size_t kLargestSettingsFile = 4096;

std::optional<int> ParseSize(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < kSmallestRemembered || value > kLargestRemembered) return std::nullopt;
  return value;
}

}  // namespace

std::string WindowTitle(const TitleState& state) {
  std::string title = "TINTO";
  title += kDash + state.screen;
  title += kDash;
  title += state.scroll_lock ? kCyrillicLayout : "LAT";
  title += state.insert ? " INS" : " OVR";
  title += kDash + ("copy " + CopyFormatLabel(state.copy_format));
  title += kDash + (state.message.empty() ? std::string("Ctrl+Shift+H: host keys") : state.message);
  return title;
}

WindowSize ChooseWindowSize(WindowSize usable) {
  const double room_width = std::max(0, usable.width) * kDesktopShare;
  const double room_height = std::max(0, usable.height) * kDesktopShare;
  const int multiple =
      static_cast<int>(std::floor(std::min(room_width / kBaseWidth, room_height / kBaseHeight)));
  if (multiple >= 1) return WindowSize{kBaseWidth * multiple, kBaseHeight * multiple};
  // A desktop smaller than the screen itself (or one that could not be measured, which reports
  // nothing): the largest 4:3 window that fits, but never less than a quarter of the screen.
  if (room_width <= 0 || room_height <= 0) return WindowSize{kBaseWidth, kBaseHeight};
  const double scale = std::min(room_width / kBaseWidth, room_height / kBaseHeight);
  const int width = std::max(kBaseWidth / 4, static_cast<int>(std::floor(kBaseWidth * scale)));
  return WindowSize{width, width * 3 / 4};
}

PictureRect PlacePicture(Scaling scaling, int window_width, int window_height, int frame_width,
                         int frame_height, double pixel_aspect) {
  const PictureRect fit =
      FitPicture(window_width, window_height, frame_width, frame_height, pixel_aspect);
  if (scaling == Scaling::kFit || fit.width <= 0) return fit;
  // One times the screen in 4:3: its width, and its height stretched by the pixel aspect.
  const double base_height = frame_height * pixel_aspect;
  const int multiple =
      static_cast<int>(std::min(std::floor(window_width / static_cast<double>(frame_width)),
                                std::floor(window_height / base_height + 1e-9)));
  if (multiple < 1) return fit;
  PictureRect rect;
  rect.width = frame_width * multiple;
  rect.height = static_cast<int>(std::lround(base_height * multiple));
  rect.x = (window_width - rect.width) / 2;
  rect.y = (window_height - rect.height) / 2;
  return rect;
}

std::string WindowSettingsPath(const char* xdg_config_home, const char* home) {
  // Relative values are to be ignored, as the desktop's base-directory rules say.
  if (xdg_config_home != nullptr && xdg_config_home[0] == '/') {
    return std::string(xdg_config_home) + "/tinto/window.conf";
  }
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/tinto/window.conf";
  return "";
}

std::string FormatWindowSettings(const WindowSettings& settings) {
  return "# The TINTO window's size, kept by Ctrl+Shift+W. Ctrl+Shift+D or deleting this file\n"
         "# forgets it.\n"
         "width=" +
         std::to_string(settings.size.width) + "\nheight=" + std::to_string(settings.size.height) +
         "\nscaling=" + (settings.scaling == Scaling::kInteger ? "integer" : "fit") + "\n";
}

std::optional<WindowSettings> ParseWindowSettings(std::string_view text) {
  std::optional<int> width;
  std::optional<int> height;
  WindowSettings settings;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    if (key == "width") width = ParseSize(value);
    if (key == "height") height = ParseSize(value);
    if (key == "scaling" && value == "integer") settings.scaling = Scaling::kInteger;
    if (key == "scaling" && value == "fit") settings.scaling = Scaling::kFit;
  }
  if (!width || !height) return std::nullopt;
  settings.size = WindowSize{*width, *height};
  return settings;
}

namespace {

// Makes the folder and its parent if they are missing (only the user may look in them, as the
// desktop's rules ask of new configuration folders).
bool MakeFolders(const std::string& file_path, std::string& error) {
  const std::size_t slash = file_path.rfind('/');
  if (slash == std::string::npos || slash == 0) return true;
  const std::string folder = file_path.substr(0, slash);
  const std::size_t parent_slash = folder.rfind('/');
  for (const std::string& dir :
       {parent_slash == std::string::npos || parent_slash == 0 ? std::string()
                                                               : folder.substr(0, parent_slash),
        folder}) {
    if (dir.empty()) continue;
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
      error = dir + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

}  // namespace

// Replaces the settings file as a whole: written beside it under a fresh name of our own, for
// the user's eyes only, then renamed over it, so that a failure half-way never leaves a damaged
// file behind and a link planted in the folder is never written through.
bool WriteSettingsFile(const std::string& path, const std::string& text, std::string& error) {
  if (!MakeFolders(path, error)) return false;
  OutputFailure failure;
  if (!WriteOutputFile(path, text, ExistingFile::kReplace, FileAccess::kOwnerOnly, failure)) {
    error = failure.message;
    return false;
  }
  return true;
}

std::optional<WindowSettings> ReadSettingsFile(const std::string& path, std::string& complaint) {
  complaint.clear();
  if (path.empty()) return std::nullopt;
  // Only a small regular file is read, wherever a link the user made points: a device or a
  // pipe is not read from at all (the zero device never ends, a pipe would hold the window
  // back). Opening without blocking lets a pipe be recognised instead of waited on.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) {
      complaint = path + ": " + std::strerror(errno) + "; the usual window size is used";
    }
    return std::nullopt;
  }
  struct stat info {};
  std::string text;
  if (fstat(fd, &info) != 0) {
    complaint = path + ": " + std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    complaint = path + ": not a regular file";
  } else {
    text.resize(kLargestSettingsFile + 1);
    std::size_t got = 0;
    while (got < text.size()) {
      const ssize_t n = read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        complaint = path + ": " + std::strerror(errno);
        break;
      }
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    if (complaint.empty() && got > kLargestSettingsFile) {
      complaint = path + ": larger than " + std::to_string(kLargestSettingsFile) +
                  " bytes, more than settings ever take";
    }
  }
  close(fd);
  if (!complaint.empty()) {
    complaint += "; the usual window size is used";
    return std::nullopt;
  }
  return ParseWindowSettings(text);
}

std::vector<std::string> HostKeyList(CopyFormat copy_format, Scaling scaling) {
  return {
      "Host keys of the window (the program never sees them)",
      "",
      "Ctrl+Shift+C   copy the colour under the pointer",
      "middle button  the same, where you click",
      "Ctrl+Shift+F   next copy format, now " + CopyFormatLabel(copy_format),
      "Ctrl+Shift+P   save the palette: .gpl .pal .hex",
      "Ctrl+Shift+S   save a screenshot: .png as is and enlarged",
      std::string("Ctrl+Shift+I   integer scaling on/off, now ") +
          (scaling == Scaling::kInteger ? "on" : "off"),
      "Ctrl+Shift+W   remember this window size",
      "Ctrl+Shift+D   forget the remembered size",
      "Alt+Enter      full screen on/off",
      "Ctrl+Shift+H   hide this list",
      "",
      "Files go to the current folder and never replace one.",
  };
}

CommandLineAnswer AnswerCommandLine(const std::vector<std::string>& arguments,
                                    const std::string& version) {
  constexpr char kUsage[] = "usage: tinto [--help | --version]";
  CommandLineAnswer answer;
  if (arguments.empty()) return answer;
  answer.run = false;
  if (arguments.size() == 1 && arguments[0] == "--help") {
    answer.output =
        std::string(kUsage) +
        "\n"
        "Shows the palette of an EGA or VGA screen in a window and lets you change its\n"
        "colours until you find the ones you want. The program takes no arguments:\n"
        "F1 in the window lists its keys, Ctrl+Shift+H the window's own.\n"
        "\n"
        "  --help     show this text and exit\n"
        "  --version  show the version and exit\n";
    return answer;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    answer.output = "tinto " + version + "\n";
    return answer;
  }
  answer.exit_status = 2;
  const std::string& first =
      arguments[0] == "--help" || arguments[0] == "--version" ? arguments[1] : arguments[0];
  answer.error = "tinto: unexpected argument '" + first + "'; " + kUsage + "\n";
  return answer;
}

}  // namespace platform
