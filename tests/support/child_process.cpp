/*
 * Spawns and reaps child processes, builds their environments and starts a private Xvfb for tests
 * that run real programs. Child::Start spawns with output sent to a log, and Poll reaps the child
 * once by its id, caching the result in exit_ so that later calls return it without waitpid.
 * WaitFor and Stop are built on Poll. PrivateDisplay::Start runs Xvfb through a Child, reads the
 * display number the server writes to a pipe, then probes it through RunOnDisplay when xdotool is
 * present.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "tests/support/read_file.h"

// The live environment, which EnvironmentWith copies.
extern char** environ;

namespace testing_support {

bool OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::stringstream dirs(path);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    // Empty PATH entries are skipped rather than taken as the current folder.
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string ExitInfo::Describe() const {
  if (!signalled) return "exit status " + std::to_string(code);
  return std::string("signal ") + strsignal(signal) + (core_dumped ? " (core dumped)" : "");
}

bool Child::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  const std::string& log_path, const std::string& dir) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input comes from /dev/null so the child cannot wait on the terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // This must follow the open of descriptor 1 so that standard error lands in the same log.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<char*> args;
  // posix_spawnp takes char*; the strings in argv outlive the call.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  // The program is looked up on this process's PATH, not on the PATH in `env`.
  const int failed = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // With pid_ at -1, Poll, Signal and Stop do nothing, and clearing exit_ keeps a reused Child
  // from reporting its previous run's end.
  if (failed != 0) pid_ = -1;
  exit_.reset();
  return failed == 0;
}

std::optional<ExitInfo> Child::Poll() {
  if (pid_ <= 0) return exit_;
  int status = 0;
  // WNOHANG gives 0 while the child runs, so pid_ stays set until it has ended.
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    ExitInfo info;
    info.signalled = WIFSIGNALED(status);
    if (info.signalled) {
      info.signal = WTERMSIG(status);
      info.core_dumped = WCOREDUMP(status);
    } else {
      info.code = WEXITSTATUS(status);
    }
    exit_ = info;
  }
  return exit_;
}

std::optional<ExitInfo> Child::WaitFor(milliseconds limit) {
  const auto until = Clock::now() + limit;
  while (!Poll() && Clock::now() < until) std::this_thread::sleep_for(milliseconds(50));
  return Poll();
}

void Child::Signal(int signal_number) {
  if (pid_ > 0) kill(pid_, signal_number);
}

void Child::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Up to 3 s for SIGTERM, then SIGKILL; the destructor calls this.
  if (!WaitFor(milliseconds(3000))) {
    kill(pid_, SIGKILL);
    WaitFor(milliseconds(3000));
  }
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& replacements,
                                         const std::vector<std::string>& removals) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool drop = std::find(removals.begin(), removals.end(), name) != removals.end();
    // A variable named in `replacements` is dropped from the copy and appended at the end, so it
    // appears once: with PATH=/x given, the old PATH entry goes and PATH=/x is last.
    for (const std::string& r : replacements) drop = drop || r.substr(0, r.find('=')) == name;
    if (!drop) env.push_back(entry);
  }
  env.insert(env.end(), replacements.begin(), replacements.end());
  return env;
}

std::string RunOnDisplay(const std::string& display, const std::string& command) {
  // Runs through the shell; standard error is thrown away, so an empty result means no output, a
  // failed start or a timeout.
  const std::string line = "DISPLAY=" + display + " timeout 20 " + command + " 2>/dev/null";
  FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return "";
  std::string out;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

bool PrivateDisplay::Start(const std::string& work_dir, int width, int height,
                           std::string& reason) {
  if (!OnPath("Xvfb")) {
    reason = "Xvfb is not installed";
    return false;
  }
  // Xvfb picks a free display number itself and writes it to the pipe, so that tests running
  // side by side never share a server. It is not reset when its last client leaves, so that a
  // keyboard layout or lock state set by one tool is still there for the program started after
  // it.
  int fds[2];
  if (pipe(fds) != 0) {
    reason = "no pipe";
    return false;
  }
  // Only the write end may be inherited by Xvfb.
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  const std::string log_path = work_dir + "/xvfb.log";
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const bool started = server_.Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                      screen, "-nolisten", "tcp", "-noreset"},
                                     EnvironmentWith({}, {}), log_path);
  // Closing our write end lets read see end of file if Xvfb exits without writing.
  close(fds[1]);
  std::string number;
  pollfd ready{fds[0], POLLIN, 0};
  // Waits up to 15 s for each byte and stops at the newline: "5\n" gives name_ ":5".
  while (started && poll(&ready, 1, 15000) > 0) {
    char c = 0;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  // Also covers a failed spawn, since the loop is skipped when started is false.
  if (number.empty()) {
    reason = "Xvfb could not be started: " + ReadFile(log_path);
    return false;
  }
  name_ = ":" + number;
  // The server has said it is ready, but a client may still be refused for a moment right after
  // another server on this machine was killed; wait until one gets an answer. Without the tool
  // that asks, the server's word is taken.
  if (!OnPath("xdotool")) return true;
  const auto until = Clock::now() + milliseconds(5000);
  while (RunOnDisplay(name_, "xdotool getdisplaygeometry").empty()) {
    if (Clock::now() > until) {
      reason = "Xvfb on " + name_ + " does not answer";
      return false;
    }
    std::this_thread::sleep_for(milliseconds(100));
  }
  return true;
}

}  // namespace testing_support
