// What the end-to-end tests need to run the real program on a private X display: child
// processes ended by their own id, an Xvfb server of our own, the X tools run against it,
// screenshots of a window read back as RGB, and a window-manager close.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/read_file.h"

namespace e2e {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Where the real program was built.
inline const std::string kTintoBinary = TINTO_BINARY_DIR "/tinto/tinto";
inline const std::string kReplayBinary = TINTO_BINARY_DIR "/tools/tinto-replay";

// The first of `tools` that is not on the PATH, or "" when all are.
std::string MissingTool(std::initializer_list<const char*> tools);

using testing_support::ReadFile;

// How a child process ended.
struct ExitInfo {
  bool signalled = false;
  int code = 0;    // the exit status when not signalled
  int signal = 0;  // the signal that ended it
  bool core_dumped = false;
  std::string Describe() const;
};

// A child process that is ended, by its own id, when the test is done with it.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Stop(); }

  // Starts `argv` with `env`; standard output and error go to `log_path`. Descriptors that are
  // not close-on-exec stay open in the child.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& log_path);
  bool running() { return pid_ > 0 && !Poll(); }
  pid_t pid() const { return pid_; }
  // How the child ended, once it has; else nothing.
  std::optional<ExitInfo> Poll();
  std::optional<ExitInfo> WaitFor(milliseconds limit);
  void Signal(int signal_number);
  // SIGTERM, and SIGKILL when that is not enough.
  void Stop();

 private:
  pid_t pid_ = -1;
  std::optional<ExitInfo> exit_;
};

// The environment of this process with `replacements` ("NAME=value") set and `removals` unset.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& replacements,
                                         const std::vector<std::string>& removals);

// An Xvfb server of our own on a display number it picks itself.
class PrivateDisplay {
 public:
  // Starts the server with one screen of the given size; returns false with the reason.
  bool Start(const std::string& work_dir, int width, int height, std::string& reason);
  const std::string& name() const { return name_; }
  Child& server() { return server_; }

 private:
  std::string name_;
  Child server_;
};

// Runs a shell command with DISPLAY set (limited to 20 s) and returns its standard output.
std::string RunOnDisplay(const std::string& display, const std::string& command);

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // three bytes a pixel, rows from the top
  const uint8_t* At(int x, int y) const {
    return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
  }
};

// The window's picture as the X server has it.
std::optional<Picture> Screenshot(const std::string& display, const std::string& window);
// Pixels that differ; pictures of different sizes differ everywhere.
long Difference(const Picture& a, const Picture& b);

// Takes screenshots until the picture has stayed the same (up to `noise_pixels` changed
// pixels, room for a blinking cursor) for `quiet`; returns the last one, or nothing when the
// picture is still changing after `limit`.
std::optional<Picture> SettledPicture(const std::string& display, const std::string& window,
                                      milliseconds quiet, milliseconds limit, long noise_pixels);

// Starts the program on `display` (sound off) and waits for its window; returns the window
// id, or "" when no window appeared.
std::string StartTinto(Child& tinto, const std::string& display, const std::string& log_path);

// Asks the window to close the way a window manager does (WM_DELETE_WINDOW). Returns false with
// the reason when the X library cannot be loaded or the display not opened.
bool CloseLikeWindowManager(const std::string& display, const std::string& window,
                            std::string& reason);

// A fresh folder under /tmp, removed again by the destructor.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace e2e
