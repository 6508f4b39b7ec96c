// Benchmarks of the display path and the text output. Each figure is printed beside a physical
// limit measured in the same run: copying the same number of bytes with memcpy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "anvo/print_text.h"
#include "font/load_text_font.h"
#include "grap/draw_vector_text.h"
#include "platform/display.h"
#include "platform/frame.h"
#include "platform/machine.h"

namespace {

void SetUpMode(int mode) {
  platform::Pc().AttachHost(nullptr);
  platform::Pc().Reset();
  platform::SetScreenMode(mode);
  if (!font::FontBitmap.allocated()) font::FontBitmap.Allocate(0, 2047);
  const int16_t kind = 12;
  int16_t status = 0;
  font::LoadTextFont("", 0, kind, status);
}

// Presenting a frame: the indexed picture (text mode drawn from its font) and its conversion to
// 8-bit RGB, as the window does before it uploads the texture.
void BM_PresentFrame(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  SetUpMode(mode);
  platform::Frame frame;
  std::size_t bytes = 0;
  for (auto _ : state) {
    platform::Pc().adapter().RenderFrame(frame);
    std::vector<uint8_t> rgb = platform::FrameToRgb8(frame);
    benchmark::DoNotOptimize(rgb.data());
    bytes = rgb.size();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetLabel("mode " + std::to_string(mode));
}
BENCHMARK(BM_PresentFrame)->Arg(0)->Arg(9)->Arg(12)->Arg(13);

// The physical limit beside it: copying as many bytes as an RGB frame of 640x480 holds.
void BM_MemcpyRgbFrame(benchmark::State& state) {
  std::vector<uint8_t> source(640 * 480 * 3, 7), target(640 * 480 * 3);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_MemcpyRgbFrame);

void BM_PrintTextFullScreen(benchmark::State& state) {
  SetUpMode(12);
  const std::string line(80, 'W');
  int16_t status = 0;
  for (auto _ : state) {
    for (int16_t row = 1; row <= 34; ++row) {
      anvo::PrintText(line, row, 1, 0, 15, -1, status);
    }
  }
  state.SetItemsProcessed(state.iterations() * 34 * 80);
}
BENCHMARK(BM_PrintTextFullScreen);

void BM_DrawVectorTextLine(benchmark::State& state) {
  SetUpMode(13);
  const std::string text(50, 'A');
  int16_t status = 0;
  const float x = 5, y = 100, scale = 1, angle = 0;
  for (auto _ : state) {
    grap::DrawVectorText("", text, x, y, 0, -1, scale, angle, status);
  }
  state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_DrawVectorTextLine);

void BM_FloodFillWholeScreen(benchmark::State& state) {
  SetUpMode(12);
  int paint = 1;
  for (auto _ : state) {
    platform::FloodFill(320, 240, paint, -1);
    paint = paint == 1 ? 2 : 1;
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_FloodFillWholeScreen);

// The physical limit beside it: filling as many bytes as the screen has pixels.
void BM_MemsetScreen(benchmark::State& state) {
  std::vector<uint8_t> screen(640 * 480);
  uint8_t value = 1;
  for (auto _ : state) {
    std::memset(screen.data(), value++, screen.size());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_MemsetScreen);

void BM_RunDrawCommands(benchmark::State& state) {
  SetUpMode(12);
  const std::string commands = "BM100,100 C14 S8 TA30 U20R20D20L20 E10F10G10H10 M+30,-5 NR15 BU3";
  for (auto _ : state) {
    platform::RunDrawCommands(commands);
  }
}
BENCHMARK(BM_RunDrawCommands);

}  // namespace

BENCHMARK_MAIN();
