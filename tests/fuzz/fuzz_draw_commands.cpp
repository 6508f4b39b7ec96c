// Drawing-command strings of any content: an illegal argument is fine, anything else is not.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/machine/display.h"
#include "platform/runtime/errors.h"
#include "platform/machine/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const int kModes[] = {9, 12, 13};
  platform::Pc().Reset();
  platform::SetScreenMode(kModes[data[0] % 3]);
  const std::string commands(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    platform::RunDrawCommands(commands);
  } catch (const platform::RuntimeError&) {
  }
  return 0;
}
