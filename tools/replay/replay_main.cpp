// tinto-replay SCRIPT: runs the palette editor on the headless machine, fed by a script, and
// writes the screenshots, palettes and text screens the script asks for.
//
// Output file names in the script are taken relative to the current directory, as every other
// command-line tool takes the names it is given, not relative to the script's own folder.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/hosts/headless/replay_script.h"
#include "tinto/program.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tinto-replay SCRIPT\n");
    return 2;
  }
  const std::string script_path = argv[1];
  std::ifstream in(script_path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "tinto-replay: cannot read %s: %s\n", script_path.c_str(),
                 std::strerror(errno));
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();

  std::string error;
  const int status = platform::RunReplay(text.str(), "", tinto::Program, error);
  if (status != 0)
    std::fprintf(stderr, "tinto-replay: %s: %s\n", script_path.c_str(), error.c_str());
  return status;
}
