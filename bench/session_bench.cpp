// Benchmarks of the palette editor itself: one offset step of the 256-colour screen, and a whole
// session through every screen on the headless host, whose virtual clock is set against the wall
// clock to show how much faster than real time a scripted run goes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/hosts/headless/replay_run.h"
#include "platform/machine/display.h"
#include "platform/machine/machine.h"
#include "platform/runtime/session.h"
#include "platform/runtime/traps.h"
#include "tinto/procedures.h"
#include "tinto/program.h"
#include "tinto/state.h"
#include "tinto/tables.h"

namespace {

// One step of an offset on the 256-colour screen as the program takes it: 216 entries rebuilt,
// the whole palette loaded, the offset read-outs and the colour read-out redrawn.
void BM_Recolour256(benchmark::State& state) {
  platform::Pc().AttachHost(nullptr);
  platform::ResetVirtualPc();
  tinto::ResetProgramState();
  tinto::AllocateAndFillTables();
  platform::SetScreenMode(13);
  tinto::ProgramState& s = tinto::State();
  s.screen_kind = tinto::k256Kind;
  for (int entry = 0; entry <= 255; ++entry) s.working_256(entry) = s.base_256(entry);
  for (auto _ : state) {
    ++s.red_offset;
    tinto::Recolour256();
  }
  state.SetItemsProcessed(state.iterations());
  tinto::ResetProgramState();
}
BENCHMARK(BM_Recolour256);

// The physical limit beside it: copying the palette's 256 colour values once.
void BM_MemcpyPalette(benchmark::State& state) {
  std::vector<int32_t> source(256, 7), target(256);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size() * sizeof(int32_t));
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MemcpyPalette);

// A user's tour of every screen: the start-up screen, both 16-colour screens with level keys,
// the mouse and the help, the editing mode with a typed number, and the 256-colour screen with
// offsets, the step, cursor moves, a stored colour and the help.
constexpr char kTourScript[] = R"(# EGA
key Right
key Down
key End
key Ctrl+Right
click left 36 217
click left 140 217
key Del
key F1
key Space
# VGA and the editing mode
key Alt+V
key Right
key Right
key Up
key Ctrl+End
key Alt+Ins
key Left
key Ctrl+Right
key Alt+Left
key Alt+Ins
key Esc
type 2752554
key Enter
key Esc
key F1
key Space
# the 256-colour screen
key Alt+H
key Right
key Alt+Right
key Ctrl+Left
key F6
type 5
key Enter
key Right
key End
key End
key PgDn
key PgDn
key Space
key Home
key Enter
move 250 50
click right 250 50
click left 30 100
key Alt+Ins
key F1
key Space
# back to EGA, then out
key Alt+E
key Esc
)";

void BM_ReplaySessionAllScreens(benchmark::State& state) {
  double virtual_ms_total = 0;
  double wall_ms_total = 0;
  for (auto _ : state) {
    int64_t start_ms = 0;
    int64_t end_ms = 0;
    // The program's own clock, read at its start and wherever it ends (it ends by unwinding).
    auto timed_program = [&] {
      start_ms = platform::Pc().NowMs();
      try {
        tinto::Program();
      } catch (...) {
        end_ms = platform::Pc().NowMs();
        throw;
      }
      end_ms = platform::Pc().NowMs();
    };
    std::string error;
    const auto wall_start = std::chrono::steady_clock::now();
    const int status = platform::RunReplay(kTourScript, "/tmp", timed_program, error);
    const auto wall_end = std::chrono::steady_clock::now();
    if (status != 0) {
      state.SkipWithError(("the tour did not run: " + error).c_str());
      break;
    }
    virtual_ms_total += static_cast<double>(end_ms - start_ms);
    wall_ms_total += std::chrono::duration<double, std::milli>(wall_end - wall_start).count();
  }
  const double runs = static_cast<double>(state.iterations());
  if (runs > 0 && wall_ms_total > 0) {
    state.counters["virtual_s"] = virtual_ms_total / runs / 1000;
    state.counters["wall_ms"] = wall_ms_total / runs;
    state.counters["times_real_time"] = virtual_ms_total / wall_ms_total;
  }
  tinto::ResetProgramState();
}
BENCHMARK(BM_ReplaySessionAllScreens)->Unit(benchmark::kMillisecond);

}  // namespace
