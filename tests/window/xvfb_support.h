// What the window tests share: child processes ended by their own id, environments for them, and
// a private X server (Xvfb) that picks a free display itself.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/read_file.h"
extern char** environ;

namespace window_testing {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

inline bool OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::stringstream dirs(path);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

using testing_support::ReadFile;

// Runs a shell command on the test display and returns its standard output.
inline std::string RunOnDisplay(const std::string& display, const std::string& command) {
  const std::string line = "DISPLAY=" + display + " timeout 20 " + command + " 2>/dev/null";
  FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return "";
  std::string out;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

inline std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// A child process that is ended, by its own id, when the test is done with it.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Stop(); }

  // Starts `argv` with `env` in folder `dir` (empty: this process's); the child's standard
  // output and error go to `log_path`. `keep_fd` stays open in the child (it was opened without
  // close-on-exec) and `close_fd` is closed there.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& log_path, int close_fd = -1, const std::string& dir = "") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (close_fd >= 0) posix_spawn_file_actions_addclose(&actions, close_fd);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const int failed = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) pid_ = -1;
    exit_status_.reset();
    return failed == 0;
  }

  pid_t pid() const { return pid_; }

  // The exit status once the child has ended, else nothing.
  std::optional<int> Poll() {
    if (pid_ <= 0) return exit_status_;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return exit_status_;
  }

  std::optional<int> WaitFor(milliseconds limit) {
    const auto until = Clock::now() + limit;
    while (!Poll() && Clock::now() < until) std::this_thread::sleep_for(milliseconds(50));
    return Poll();
  }

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (!WaitFor(milliseconds(3000))) {
      kill(pid_, SIGKILL);
      WaitFor(milliseconds(3000));
    }
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> exit_status_;
};

// This process's environment with some variables replaced ("NAME=value") or removed.
inline std::vector<std::string> EnvironmentWith(const std::vector<std::string>& replacements,
                                                const std::vector<std::string>& removals) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool drop = std::find(removals.begin(), removals.end(), name) != removals.end();
    for (const std::string& r : replacements) drop = drop || r.substr(0, r.find('=')) == name;
    if (!drop) env.push_back(entry);
  }
  env.insert(env.end(), replacements.begin(), replacements.end());
  return env;
}

// A scratch folder with a private X server; `display()` is empty when the server could not be
// started, and `why()` then says why.
class PrivateXServer {
 public:
  PrivateXServer() {
    char dir_template[] = "/tmp/tinto_window_test_XXXXXX";
    if (mkdtemp(dir_template) == nullptr) {
      why_ = "no scratch folder";
      return;
    }
    dir_ = dir_template;
    if (!OnPath("Xvfb")) {
      why_ = "Xvfb is not installed";
      return;
    }
    // Xvfb picks a free display itself and writes its number to the pipe. It is not reset when
    // its last client leaves, so that a keyboard layout or lock state set by one tool is still
    // there for the program started after it.
    int fds[2];
    if (pipe(fds) != 0) {
      why_ = "no pipe";
      return;
    }
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const bool started = xvfb_.Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                      "1600x1200x24", "-nolisten", "tcp", "-noreset"},
                                     EnvironmentWith({}, {}), dir_ + "/xvfb.log", fds[0]);
    close(fds[1]);
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    while (started && poll(&ready, 1, 15000) > 0) {
      char c = 0;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) {
      why_ = "Xvfb could not be started: " + ReadFile(dir_ + "/xvfb.log");
      return;
    }
    display_ = ":" + number;
  }
  ~PrivateXServer() {
    xvfb_.Stop();
    if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  const std::string& display() const { return display_; }
  const std::string& dir() const { return dir_; }
  const std::string& why() const { return why_; }

 private:
  Child xvfb_;
  std::string dir_;
  std::string display_;
  std::string why_;
};

}  // namespace window_testing
