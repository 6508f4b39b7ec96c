// Mouse actions after which the program once stopped taking input, or ended, though the user
// asked for neither: it must go on waiting for the user, and the replay must reach the end of its
// script. Each replay runs in a child process, so that a program that spins without ever
// sleeping fails the test instead of holding up the whole suite.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "platform/hosts/headless/replay_run.h"
#include "tinto/program.h"

namespace {

// The replay tool's status for `script`, or nothing when the program was still running after
// `limit` (the child is then killed).
std::optional<int> ReplayInChild(const std::string& script, std::chrono::seconds limit) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    std::string error;
    const int status = platform::RunReplay(script, "/tmp", tinto::Program, error);
    if (status != 0) std::fprintf(stderr, "replay: %s\n", error.c_str());
    _exit(status);
  }
  const auto until = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct OddInput {
  const char* what;
  const char* script;
};

TEST(NoHang, TheProgramGoesOnAfterOddMouseActions) {
  const OddInput cases[] = {
      // Both buttons stand for no command in the editing mode; it must wait for their release
      // rather than see them still down at once, over and over.
      {"both buttons in the EGA editing mode", "key Alt+Ins\nclick both 300 200\nkey Right\n"},
      {"both buttons in the VGA editing mode",
       "key Alt+V\nkey Alt+Ins\nmove 300 300\ndown both\nwait 0.5\nup both\nkey Left\n"},
      {"both buttons in the number field", "key Alt+Ins\nkey Alt+Ins\nclick both 5 5\nkey Enter\n"},
      {"both buttons over the help", "key F1\nclick both 5 5\nwait 1\nkey Space\nkey Right\n"},
      {"the right button in the editing mode", "key Alt+Ins\nclick right 80 250\nkey Right\n"},
  };
  for (const OddInput& c : cases) {
    // The replay takes a fraction of a second; a program that still runs after this long is
    // spinning.
    const std::optional<int> status = ReplayInChild(c.script, std::chrono::seconds(20));
    if (!status) {
      ADD_FAILURE() << c.what << ": the program stopped taking input";
      continue;
    }
    EXPECT_EQ(*status, 0) << c.what << ": the replay did not reach the end of its script";
  }
}

}  // namespace
