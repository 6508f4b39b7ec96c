// The program in a desktop window. It takes no command-line arguments; the palette editor reads
// no configuration (only the window itself may read a size the user asked it to remember).
#include <cstdio>
#include <string>

#include "platform/machine/machine.h"
#include "platform/runtime/traps.h"
#include "platform/hosts/window/window_host.h"
#include "tinto/program.h"

int main() {
  platform::WindowHost host;
  std::string error;
  if (!host.Open(error)) {
    // Without a display there is nothing the program could show; say why in one line.
    std::fprintf(stderr, "tinto: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  platform::Pc().AttachHost(&host);
  const int status = platform::RunProgram(tinto::Program);
  platform::Pc().AttachHost(nullptr);
  return status;
}
