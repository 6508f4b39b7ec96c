// What the end-to-end tests need beyond the shared child processes and private X server: the
// real program started on the display, screenshots of a window read back as RGB, and a
// window-manager close.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/read_file.h"

namespace e2e {

using testing_support::Clock;
using testing_support::milliseconds;

// Where the real program was built.
inline const std::string kTintoBinary = TINTO_BINARY_DIR "/tinto/tinto";
inline const std::string kReplayBinary = TINTO_BINARY_DIR "/tools/tinto-replay";

// The first of `tools` that is not on the PATH, or "" when all are.
std::string MissingTool(std::initializer_list<const char*> tools);

using testing_support::Child;
using testing_support::EnvironmentWith;
using testing_support::ExitInfo;
using testing_support::PrivateDisplay;
using testing_support::ReadFile;
using testing_support::RunOnDisplay;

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
