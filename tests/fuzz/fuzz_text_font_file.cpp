// Text-mode font files of any content, at an offset taken from the first bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "font/load_text_font.h"
#include "platform/machine/display.h"
#include "platform/machine/machine.h"
#include "platform/runtime/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  // One file for the whole process, rewritten for every input and removed at exit.
  static const std::string path = "/tmp/tinto_fuzz_text_font_" + std::to_string(::getpid());
  static const bool cleanup_registered = std::atexit([] { std::remove(path.c_str()); }) == 0;
  (void)cleanup_registered;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data + 3, 1, size - 3, file);
  std::fclose(file);
  platform::Pc().Reset();
  if (!font::FontBitmap.allocated()) font::FontBitmap.Allocate(0, 2047);
  const int32_t offset = static_cast<int8_t>(data[0]) * 64 + data[1];
  const int16_t kind = (data[2] & 1) != 0 ? 9 : 12;
  int16_t status = 0;
  try {
    font::LoadTextFont(path, offset, kind, status);
  } catch (const platform::RuntimeError&) {
  }
  return 0;
}
