// The real program in a real window: the tinto binary runs on a private X display, gets real key
// presses through the X test extension, and its window's picture is read back. Where no X
// server can be started the test says so and is skipped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const std::string kTintoBinary = TINTO_BINARY_DIR "/tinto/tinto";

bool OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::stringstream dirs(path);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// A child process that is ended, by its own id, when the test is done with it.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Stop(); }

  // Starts `argv` with `env`; the child's standard output and error go to `log_path`, and
  // `keep_fd` (if not -1) stays open in it.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& log_path, int keep_fd = -1, int close_fd = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (close_fd >= 0) posix_spawn_file_actions_addclose(&actions, close_fd);
    (void)keep_fd;  // inherited as it is: it was opened without close-on-exec
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const int failed = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) pid_ = -1;
    return failed == 0;
  }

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

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& replacements,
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

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a shell command on the test display and returns its standard output.
std::string RunOnDisplay(const std::string& display, const std::string& command) {
  const std::string line = "DISPLAY=" + display + " timeout 20 " + command + " 2>/dev/null";
  FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return "";
  std::string out;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

struct Picture {
  int width = 0;
  int height = 0;
  std::string rgb;
};

// The window's picture as the X server has it, read as a binary PPM.
std::optional<Picture> Screenshot(const std::string& display, const std::string& window) {
  const std::string ppm = RunOnDisplay(display, "import -window " + window + " -depth 8 ppm:-");
  std::istringstream in(ppm);
  std::string magic;
  Picture picture;
  int max_value = 0;
  in >> magic >> picture.width >> picture.height >> max_value;
  if (magic != "P6" || max_value != 255 || picture.width <= 0 || picture.height <= 0) {
    return std::nullopt;
  }
  in.get();
  const std::size_t size = static_cast<std::size_t>(picture.width) * picture.height * 3;
  picture.rgb.resize(size);
  in.read(picture.rgb.data(), static_cast<std::streamsize>(size));
  if (static_cast<std::size_t>(in.gcount()) != size) return std::nullopt;
  return picture;
}

// Pixels that differ; pictures of different sizes differ everywhere.
long Difference(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height) return static_cast<long>(a.width) * a.height;
  long count = 0;
  for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
    if (a.rgb.compare(i, 3, b.rgb, i, 3) != 0) ++count;
  }
  return count;
}

class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import", "timeout"}) {
      if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed; the real window is not tested";
    }
    ASSERT_EQ(access(kTintoBinary.c_str(), X_OK), 0)
        << kTintoBinary << " is missing: build the tinto target before these tests";

    char dir_template[] = "/tmp/tinto_window_test_XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    dir_ = dir_template;

    // Xvfb picks a free display itself and writes its number to the pipe.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const bool started = xvfb_.Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                      "1024x768x24", "-nolisten", "tcp"},
                                     EnvironmentWith({}, {}), dir_ + "/xvfb.log", fds[1], fds[0]);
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
      GTEST_SKIP() << "Xvfb could not be started: " << ReadFile(dir_ + "/xvfb.log");
    }
    display_ = ":" + number;
  }

  void TearDown() override {
    tinto_.Stop();
    xvfb_.Stop();
    if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }

  std::string TintoLog() { return ReadFile(dir_ + "/tinto.log"); }

  // Starts the program and waits for its window.
  std::string StartTinto() {
    const bool started = tinto_.Start(
        {kTintoBinary},
        EnvironmentWith({"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy"}, {"WAYLAND_DISPLAY"}),
        dir_ + "/tinto.log");
    if (!started) return "";
    const auto until = Clock::now() + milliseconds(20000);
    while (Clock::now() < until && !tinto_.Poll()) {
      std::string found = RunOnDisplay(display_, "xdotool search --name '^TINTO$'");
      if (const std::size_t end = found.find('\n'); end != std::string::npos && end > 0) {
        return found.substr(0, end);
      }
      std::this_thread::sleep_for(milliseconds(200));
    }
    return "";
  }

  std::string dir_;
  std::string display_;
  Child xvfb_;
  Child tinto_;
};

TEST_F(RealWindow, TheProgramAnswersARealKeyInItsWindowAndEndsWithEsc) {
  const std::string window = StartTinto();
  ASSERT_FALSE(window.empty()) << "no window titled TINTO appeared; program output:\n"
                               << TintoLog();

  // Wait until the start-up screen is over: the picture then changes no more, apart from the
  // blinking cursor, for longer than any pause of the start-up screen. Every picture of that
  // quiet spell is kept, so that both phases of the blink are known.
  std::vector<Picture> idle;
  const auto until = Clock::now() + milliseconds(60000);
  auto quiet_since = Clock::now();
  while (Clock::now() < until) {
    std::optional<Picture> shot = Screenshot(display_, window);
    ASSERT_TRUE(shot) << "the window could not be read back";
    const long area = static_cast<long>(shot->width) * shot->height;
    if (idle.empty() || Difference(idle.back(), *shot) * 100 > area) {
      idle.clear();
      quiet_since = Clock::now();
    }
    idle.push_back(std::move(*shot));
    if (Clock::now() - quiet_since > milliseconds(3000) && idle.size() >= 6) break;
    std::this_thread::sleep_for(milliseconds(250));
  }
  ASSERT_TRUE(Clock::now() < until) << "the picture never came to rest";
  ASSERT_FALSE(tinto_.Poll()) << "the program ended on its own:\n" << TintoLog();

  // F1 through the X test extension, as from a real keyboard: the help text covers the screen.
  RunOnDisplay(display_, "xdotool windowfocus --sync " + window);
  RunOnDisplay(display_, "xdotool key --delay 50 F1");
  bool reacted = false;
  for (int attempt = 0; attempt < 40 && !reacted; ++attempt) {
    std::this_thread::sleep_for(milliseconds(250));
    const std::optional<Picture> shot = Screenshot(display_, window);
    ASSERT_TRUE(shot);
    long least = -1;
    for (const Picture& before : idle) {
      const long d = Difference(before, *shot);
      least = least < 0 ? d : std::min(least, d);
    }
    reacted = least * 10 > static_cast<long>(shot->width) * shot->height;
  }
  EXPECT_TRUE(reacted) << "the window's picture did not change after F1";

  // Any key ends the help; Esc then leaves the program through its exit routine.
  RunOnDisplay(display_, "xdotool key --delay 50 Escape");
  std::this_thread::sleep_for(milliseconds(1000));
  RunOnDisplay(display_, "xdotool key --delay 50 Escape");
  const std::optional<int> status = tinto_.WaitFor(milliseconds(15000));
  ASSERT_TRUE(status) << "the program did not end after Esc";
  EXPECT_EQ(*status, 0) << TintoLog();
}

TEST(NoDisplay, TheProgramSaysWhyInOneLineAndExitsWithOne) {
  ASSERT_EQ(access(kTintoBinary.c_str(), X_OK), 0)
      << kTintoBinary << " is missing: build the tinto target before these tests";
  char log_template[] = "/tmp/tinto_no_display_XXXXXX";
  const int log_fd = mkstemp(log_template);
  ASSERT_GE(log_fd, 0);
  close(log_fd);
  Child tinto;
  ASSERT_TRUE(tinto.Start({kTintoBinary},
                          EnvironmentWith({}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}),
                          log_template));
  const std::optional<int> status = tinto.WaitFor(milliseconds(10000));
  const std::string output = ReadFile(log_template);
  unlink(log_template);
  ASSERT_TRUE(status) << "the program kept running without a display";
  EXPECT_EQ(*status, 1);
  EXPECT_EQ(output.rfind("tinto: cannot open a window: ", 0), 0u) << output;
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
}

}  // namespace
