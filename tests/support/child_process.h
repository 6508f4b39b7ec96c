// What the tests that run real programs share: child processes ended by their own id, their
// environments, a private X server (Xvfb) that picks a free display itself, and the X tools run
// against it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

bool OnPath(const std::string& name);

// How a child process ended.
struct ExitInfo {
  bool signalled = false;
  int code = 0;    // the exit status when not signalled
  int signal = 0;  // the signal that ended it
  bool core_dumped = false;
  std::string Describe() const;
  // The status as a shell reports it: the exit status, or 128 and the signal's number.
  int ShellStatus() const { return signalled ? 128 + signal : code; }
};

// The shell's status of an ended child, or nothing while it runs.
inline std::optional<int> ShellStatusOf(const std::optional<ExitInfo>& exit) {
  if (!exit) return std::nullopt;
  return exit->ShellStatus();
}

// A child process that is ended, by its own id, when the test is done with it.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Stop(); }

  // Starts `argv` with `env` in folder `dir` (empty: this process's); standard output and
  // error go to `log_path`. Descriptors that are not close-on-exec stay open in the child.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& log_path, const std::string& dir = "");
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

// Runs a shell command with DISPLAY set (limited to 20 s) and returns its standard output.
std::string RunOnDisplay(const std::string& display, const std::string& command);

inline std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// An Xvfb server of our own on a display number it picks itself.
class PrivateDisplay {
 public:
  // Starts the server with one screen of the given size, its log in `work_dir`; returns false
  // with the reason.
  bool Start(const std::string& work_dir, int width, int height, std::string& reason);
  const std::string& name() const { return name_; }
  Child& server() { return server_; }

 private:
  std::string name_;
  Child server_;
};

}  // namespace testing_support
