// The program in a web page. The page has made its canvas and presenter before this starts;
// when the program ends the page says so and the picture stays as it was left.
#include "platform/hosts/web/web_host.h"
#include "platform/machine/machine.h"
#include "platform/runtime/traps.h"
#include "tinto/program.h"

int main() {
  platform::WebHost host;
  host.Open();
  int status = 0;
  {
    const platform::AttachedHost attached(host);
    status = platform::RunProgram(tinto::Program);
  }
  host.Close(status);
  return status;
}
