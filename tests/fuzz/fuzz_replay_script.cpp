// Replay scripts of any content: parsed and queued, never run.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/hosts/headless/headless_host.h"
#include "platform/hosts/headless/replay_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string script(reinterpret_cast<const char*>(data), size);
  platform::HeadlessHost host;
  std::string error;
  (void)platform::QueueReplayScript(script, "/tmp", host, error);
  return 0;
}
