// Number-from-text on any bytes, and the rounding the colour entry applies to its result.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/runtime/basic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const double value = platform::Val(text);
  (void)platform::RoundToInt32(value);
  return 0;
}
