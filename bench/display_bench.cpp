// Benchmarks of the display path, the drawing primitives and the text output. Each figure is
// printed beside its limit measured in the same run: a plain loop doing the same writes.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "anvo/print_text.h"
#include "font/load_text_font.h"
#include "grap/draw_vector_text.h"
#include "platform/machine/display.h"
#include "platform/machine/frame.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/machine.h"
#include "platform/machine/picture_composer.h"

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

// --- The frame path: what a host does with each picture the machine hands over. Each figure
// stands beside a plain loop doing the same work without the program around it: one table read
// and one 32-bit write a pixel.

// What a host keeps: the machine's frame, the composed picture, its colours as 32-bit pixels
// and its 32-bit target (a window surface or a locked texture).
class HostSide {
 public:
  HostSide()
      : width_(platform::Pc().adapter().mode().width),
        target_(static_cast<std::size_t>(width_) * platform::Pc().adapter().mode().height) {}

  // What the machine and the host do for one picture: the frame brought up to date, the
  // pointer and cursor composed, the changed rectangles converted. Returns the pixels converted.
  int64_t Show() {
    platform::DisplayAdapter& adapter = platform::Pc().adapter();
    if (const platform::PixelRect changed = adapter.UpdateFrame(frame_); !changed.empty()) {
      composer_.TakeFrame(frame_, changed);
    }
    const platform::RectList& shown = composer_.Compose(adapter, platform::Pc().mouse(), false);
    const platform::Frame& picture = composer_.picture();
    if (shown.size() == 1 && *shown.begin() == picture.whole()) {
      platform::MakePalette32(picture, platform::PixelFormat32{}, palette_);
    }
    for (const platform::PixelRect& rect : shown) {
      platform::ConvertRect32(picture, palette_, rect,
                              &target_[static_cast<std::size_t>(rect.y) * width_ + rect.x],
                              static_cast<std::size_t>(width_) * 4);
    }
    benchmark::DoNotOptimize(target_.data());
    return shown.Area();
  }

 private:
  int width_;
  std::vector<uint32_t> target_;
  platform::Frame frame_;
  platform::PictureComposer composer_;
  platform::Palette32 palette_{};
};

// A whole new picture (a palette load): every pixel brought up to date and converted.
void BM_FramePathWhole(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  SetUpMode(mode);
  platform::DisplayAdapter& adapter = platform::Pc().adapter();
  for (int y = 0; y < adapter.mode().height; y += 2) {
    for (int x = 0; x < adapter.mode().width; ++x) adapter.SetPixel(x, y, (x / 8) & 15);
  }
  HostSide host;
  int colour = 0;
  int64_t pixels = 0;
  for (auto _ : state) {
    adapter.SetPaletteEntryRaw(1, colour++ & 63);
    pixels += host.Show();
  }
  state.SetItemsProcessed(pixels);
  state.SetLabel("mode " + std::to_string(mode));
}
BENCHMARK(BM_FramePathWhole)->Arg(0)->Arg(9)->Arg(12)->Arg(13);

// The true limit of the conversion: a plain loop of table reads writing 32-bit pixels (a whole
// 640x480 picture, an 8x14 bar, two 16x16 pointer areas).
void BM_PlainTableLoop32(benchmark::State& state) {
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  std::vector<uint8_t> source(count);
  for (std::size_t i = 0; i < count; ++i) source[i] = static_cast<uint8_t>(i / 8);
  std::array<uint32_t, 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint32_t>(i * 0x010101);
  std::vector<uint32_t> target(count);
  for (auto _ : state) {
    for (std::size_t i = 0; i < count; ++i) target[i] = table[source[i]];
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}
BENCHMARK(BM_PlainTableLoop32)->Arg(640 * 480)->Arg(8 * 14)->Arg(2 * 16 * 16);

// A blink of the editing cursor: the program draws or clears its 8x14 bar, and only the bar is
// brought up to date, composed and converted.
void BM_FramePathBlink(benchmark::State& state) {
  SetUpMode(12);
  HostSide host;
  host.Show();
  bool on = false;
  int64_t pixels = 0;
  for (auto _ : state) {
    on = !on;
    platform::Pc().adapter().FillRectangle(200, 300, 207, 313, on ? 15 : 0);
    pixels += host.Show();
  }
  state.SetItemsProcessed(pixels);
}
BENCHMARK(BM_FramePathBlink);

// A pointer move over a 640x480 screen: its old and new 16x16 areas shown again from the
// program's frame, the pointer drawn, both converted.
void BM_FramePathPointerMove(benchmark::State& state) {
  SetUpMode(12);
  platform::Registers in;
  platform::Registers out;
  in.ax = 0;
  platform::CallInterrupt(0x33, in, out);
  in.ax = 1;
  platform::CallInterrupt(0x33, in, out);
  HostSide host;
  host.Show();
  int step = 0;
  int64_t pixels = 0;
  for (auto _ : state) {
    // Far enough each time that the old and new areas do not overlap.
    platform::Pc().mouse().HostMoveTo(100 + (step % 2) * 40, 100 + (step % 3) * 40);
    ++step;
    pixels += host.Show();
  }
  state.SetItemsProcessed(pixels);
}
BENCHMARK(BM_FramePathPointerMove);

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

// --- The primitives the replay tool spends its time in, each beside a plain loop writing the
// same pixels into a byte array of the screen's size.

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

// A small fill, a 10x10 box's inside, as the program's swatches need: it must cost what its
// hundred pixels cost, not a whole screen's bookkeeping.
void BM_FloodFillSmallBox(benchmark::State& state) {
  SetUpMode(12);
  platform::DrawLine(99, 99, 110, 110, 15, platform::LineKind::kBox);
  int paint = 1;
  for (auto _ : state) {
    platform::FloodFill(105, 105, paint, 15);
    paint = paint == 1 ? 2 : 1;
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_FloodFillSmallBox);

// A filled box of 100x100 pixels.
void BM_FilledBox(benchmark::State& state) {
  SetUpMode(12);
  int colour = 1;
  for (auto _ : state) {
    platform::DrawLine(100, 100, 199, 199, colour, platform::LineKind::kFilledBox);
    colour = colour == 1 ? 2 : 1;
  }
  state.SetItemsProcessed(state.iterations() * 100 * 100);
}
BENCHMARK(BM_FilledBox);

// The pixels of the single-pixel benchmarks: 1,000 points scattered over a 640x480 screen, as a
// glyph or a marker is drawn, so that neither loop can turn them into one run of bytes.
std::vector<std::pair<int, int>> ScatteredPoints() {
  std::vector<std::pair<int, int>> points;
  for (int i = 0; i < 1000; ++i) points.emplace_back((i * 37) % 640, (i * 91) % 480);
  return points;
}

// Single pixels through the program's primitive (real coordinates rounded, checked, clipped, the
// graphics cursor moved).
void BM_PlotPixels(benchmark::State& state) {
  SetUpMode(12);
  std::vector<std::pair<double, double>> points;
  for (const auto& [x, y] : ScatteredPoints()) points.emplace_back(x, y);
  int colour = 1;
  for (auto _ : state) {
    for (const auto& [x, y] : points) platform::PlotPixel(x, y, colour);
    colour = colour == 1 ? 2 : 1;
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PlotPixels);

// The plain loop beside it: the same 1,000 pixels written one by one into a byte screen, each
// checked against the screen's edges.
void BM_PlainPointLoop(benchmark::State& state) {
  const std::vector<std::pair<int, int>> points = ScatteredPoints();
  std::vector<uint8_t> screen(640 * 480);
  uint8_t colour = 1;
  for (auto _ : state) {
    for (const auto& [x, y] : points) {
      if (x >= 0 && y >= 0 && x < 640 && y < 480) {
        screen[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)] = colour;
      }
    }
    colour ^= 3;
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PlainPointLoop);

// A block saved and put back elsewhere (mode 12: four planes; mode 13: a byte a pixel): 100x100
// pixels, and the whole screen as the program saves it under its help.
void BM_SaveRestoreBlock(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const int width = static_cast<int>(state.range(1));
  const int height = static_cast<int>(state.range(2));
  SetUpMode(mode);
  for (int y = 0; y < height; ++y) {
    platform::DrawLine(0, y, width - 1, y, y & 15, platform::LineKind::kLine);
  }
  std::vector<uint8_t> block(platform::BlockSize(width, height));
  const int to_x = width < 150 ? 150 : 0;
  const int to_y = height < 50 ? 50 : 0;
  for (auto _ : state) {
    platform::SaveBlock(0, 0, width - 1, height - 1, block);
    platform::RestoreBlock(to_x, to_y, block);
  }
  state.SetItemsProcessed(state.iterations() * 2 * width * height);
  state.SetLabel("mode " + std::to_string(mode));
}
BENCHMARK(BM_SaveRestoreBlock)
    ->Args({12, 100, 100})
    ->Args({13, 100, 100})
    ->Args({12, 640, 480})
    ->Args({13, 320, 200});

// The plain loop beside them: writing `width` x `height` pixels of a byte screen, row by row,
// one byte at a time (the same writes a fill, a box or a restored block makes).
void BM_PlainPixelLoop(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  // Rows of 660 bytes, so that even a whole 640x480 block fits from (10, 10).
  constexpr std::size_t kPitch = 660;
  std::vector<uint8_t> screen(kPitch * 500);
  uint8_t colour = 1;
  for (auto _ : state) {
    for (int y = 0; y < height; ++y) {
      uint8_t* row = &screen[static_cast<std::size_t>(y + 10) * kPitch + 10];
      for (int x = 0; x < width; ++x) row[x] = colour;
    }
    colour ^= 3;
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_PlainPixelLoop)
    ->Args({1000, 1})
    ->Args({10, 10})
    ->Args({100, 100})
    ->Args({320, 200})
    ->Args({640, 480});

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
