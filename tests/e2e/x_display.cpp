#include "tests/e2e/x_display.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace e2e {

namespace {

bool OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::stringstream dirs(path);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace

std::string MissingTool(std::initializer_list<const char*> tools) {
  for (const char* tool : tools) {
    if (!OnPath(tool)) return tool;
  }
  return "";
}

std::string ExitInfo::Describe() const {
  if (!signalled) return "exit status " + std::to_string(code);
  return std::string("signal ") + strsignal(signal) + (core_dumped ? " (core dumped)" : "");
}

bool Child::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  const std::string& log_path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const int failed = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) pid_ = -1;
  exit_.reset();
  return failed == 0;
}

std::optional<ExitInfo> Child::Poll() {
  if (pid_ <= 0) return exit_;
  int status = 0;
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
    for (const std::string& r : replacements) drop = drop || r.substr(0, r.find('=')) == name;
    if (!drop) env.push_back(entry);
  }
  env.insert(env.end(), replacements.begin(), replacements.end());
  return env;
}

bool PrivateDisplay::Start(const std::string& work_dir, int width, int height,
                           std::string& reason) {
  // Xvfb picks a free display number itself and writes it to the pipe, so that tests running
  // side by side never share a server.
  int fds[2];
  if (pipe(fds) != 0) {
    reason = "no pipe";
    return false;
  }
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  const std::string log_path = work_dir + "/xvfb.log";
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const bool started = server_.Start(
      {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp"},
      EnvironmentWith({}, {}), log_path);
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
    reason = "Xvfb could not be started: " + ReadFile(log_path);
    return false;
  }
  name_ = ":" + number;
  // The server has said it is ready, but a client may still be refused for a moment right after
  // another server on this machine was killed; wait until one gets an answer.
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
  in.read(reinterpret_cast<char*>(picture.rgb.data()), static_cast<std::streamsize>(size));
  if (static_cast<std::size_t>(in.gcount()) != size) return std::nullopt;
  return picture;
}

long Difference(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height) return static_cast<long>(a.width) * a.height;
  long count = 0;
  for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
    if (std::memcmp(&a.rgb[i], &b.rgb[i], 3) != 0) ++count;
  }
  return count;
}

std::optional<Picture> SettledPicture(const std::string& display, const std::string& window,
                                      milliseconds quiet, milliseconds limit, long noise_pixels) {
  const auto until = Clock::now() + limit;
  std::optional<Picture> last;
  auto quiet_since = Clock::now();
  while (Clock::now() < until) {
    std::optional<Picture> shot = Screenshot(display, window);
    if (!shot) return std::nullopt;
    if (!last || Difference(*last, *shot) > noise_pixels) quiet_since = Clock::now();
    last = std::move(shot);
    if (Clock::now() - quiet_since >= quiet) return last;
    std::this_thread::sleep_for(milliseconds(150));
  }
  return std::nullopt;
}

std::string StartTinto(Child& tinto, const std::string& display, const std::string& log_path) {
  const bool started = tinto.Start(
      {kTintoBinary},
      EnvironmentWith({"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"}, {"WAYLAND_DISPLAY"}),
      log_path);
  if (!started) return "";
  const auto until = Clock::now() + milliseconds(20000);
  for (int attempt = 1; attempt < 3 && tinto.WaitFor(milliseconds(500)).has_value(); ++attempt) {
    // The display refused the program's first connection (it says so in its log): a second
    // start tells a momentary refusal from a display that is really gone.
    if (!tinto.Start(
            {kTintoBinary},
            EnvironmentWith({"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"}, {"WAYLAND_DISPLAY"}),
            log_path)) {
      return "";
    }
  }
  while (Clock::now() < until && tinto.running()) {
    // Found by its process, since the title may carry more than the program's name.
    const std::string found =
        RunOnDisplay(display, "xdotool search --onlyvisible --pid " + std::to_string(tinto.pid()));
    if (const std::size_t end = found.find('\n'); end != std::string::npos && end > 0) {
      return found.substr(0, end);
    }
    std::this_thread::sleep_for(milliseconds(200));
  }
  return "";
}

bool CloseLikeWindowManager(const std::string& display, const std::string& window,
                            std::string& reason) {
  // The X library is loaded only here, so that the tests need no X development files to link
  // and a machine without it merely skips this one check.
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (x11 == nullptr) {
    reason = "libX11.so.6 cannot be loaded";
    return false;
  }
  using OpenDisplayFn = Display* (*)(const char*);
  using InternAtomFn = Atom (*)(Display*, const char*, Bool);
  using SendEventFn = Status (*)(Display*, Window, Bool, long, XEvent*);
  using DisplayFn = int (*)(Display*);
  const auto open_display = reinterpret_cast<OpenDisplayFn>(dlsym(x11, "XOpenDisplay"));
  const auto intern_atom = reinterpret_cast<InternAtomFn>(dlsym(x11, "XInternAtom"));
  const auto send_event = reinterpret_cast<SendEventFn>(dlsym(x11, "XSendEvent"));
  const auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(x11, "XSync"));
  const auto close_display = reinterpret_cast<DisplayFn>(dlsym(x11, "XCloseDisplay"));
  bool sent = false;
  if (open_display && intern_atom && send_event && sync && close_display) {
    if (Display* x = open_display(display.c_str()); x != nullptr) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = std::stoul(window);
      event.xclient.message_type = intern_atom(x, "WM_PROTOCOLS", False);
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(intern_atom(x, "WM_DELETE_WINDOW", False));
      event.xclient.data.l[1] = CurrentTime;
      sent = send_event(x, event.xclient.window, False, NoEventMask, &event) != 0;
      sync(x, False);
      close_display(x);
    } else {
      reason = "the display " + display + " cannot be opened";
    }
  } else {
    reason = "the X library lacks a function it should have";
  }
  dlclose(x11);
  return sent;
}

ScratchDir::ScratchDir() {
  char dir_template[] = "/tmp/tinto_e2e_XXXXXX";
  if (mkdtemp(dir_template) != nullptr) path_ = dir_template;
}

ScratchDir::~ScratchDir() {
  if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
}

}  // namespace e2e
