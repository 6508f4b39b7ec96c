// The program in a desktop window. The palette editor takes no command-line arguments and reads
// no configuration (only the window itself may read a size the user asked it to remember); the
// window answers --help and --version and refuses anything else.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/hosts/window/window_host.h"
#include "platform/hosts/window/window_options.h"
#include "platform/machine/machine.h"
#include "platform/runtime/traps.h"
#include "tinto/program.h"

int main(int argc, char** argv) {
  const platform::CommandLineAnswer answer = platform::AnswerCommandLine(
      std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), TINTO_VERSION);
  if (!answer.run) {
    std::fputs(answer.output.c_str(), stdout);
    std::fputs(answer.error.c_str(), stderr);
    return answer.exit_status;
  }
  platform::WindowHost host;
  std::string error;
  if (!host.Open(error)) {
    // Without a display there is nothing the program could show; say why in one line.
    std::fprintf(stderr, "tinto: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  const platform::AttachedHost attached(host);
  return platform::RunProgram(tinto::Program);
}
