// Stroke-font files of any content, drawn with a short text in the 256-colour mode.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "grap/draw_vector_text.h"
#include "platform/machine/display.h"
#include "platform/machine/machine.h"
#include "platform/runtime/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // One file for the whole process, rewritten for every input and removed at exit.
  static const std::string path = "/tmp/tinto_fuzz_stroke_font_" + std::to_string(::getpid());
  static const bool cleanup_registered = std::atexit([] { std::remove(path.c_str()); }) == 0;
  (void)cleanup_registered;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data + 2, 1, size - 2, file);
  std::fclose(file);
  platform::Pc().Reset();
  platform::SetScreenMode(13);
  const std::string text = {'A', static_cast<char>(data[0]), 'A', ' ', static_cast<char>(data[1])};
  const float x = 20, y = 20, scale = 1, angle = static_cast<float>(data[0] % 4) * 90;
  const int16_t colour = 15, background = (data[1] & 1) != 0 ? 1 : -1;
  int16_t status = 0;
  try {
    grap::DrawVectorText(path, text, x, y, colour, background, scale, angle, status);
  } catch (const platform::RuntimeError&) {
  }
  return 0;
}
