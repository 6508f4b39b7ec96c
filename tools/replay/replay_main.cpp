// tinto-replay SCRIPT: runs the palette editor on the headless machine, fed by a script, and
// writes the screenshots, palettes and text screens the script asks for.
//
// Output file names in the script are taken relative to the current directory, as every other
// command-line tool takes the names it is given, not relative to the script's own folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "platform/hosts/headless/replay_run.h"
#include "tinto/program.h"

namespace {

// Reads the script whole. Only a regular file is a script: a folder, a pipe or a device would
// run as an empty script or never end.
bool ReadScript(const std::string& path, std::string& text, std::string& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "not a regular file";
    close(fd);
    return false;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = std::strerror(errno);
      close(fd);
      return false;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tinto-replay SCRIPT\n");
    return 2;
  }
  const std::string script_path = argv[1];
  std::string text;
  std::string error;
  if (!ReadScript(script_path, text, error)) {
    std::cerr << "tinto-replay: cannot read " << script_path << ": " << error << '\n';
    return 1;
  }

  // Messages may quote words of the script; they are written whole, whatever bytes they hold.
  const int status = platform::RunReplay(text, "", tinto::Program, error);
  if (status != 0) std::cerr << "tinto-replay: " << script_path << ": " << error << '\n';
  return status;
}
