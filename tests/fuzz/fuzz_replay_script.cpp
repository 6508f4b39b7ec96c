// Replay scripts of any content: parsed, and when they parse, run on the whole palette editor, so
// that a script can reach every screen. The run is bounded in events and in scripted waiting, and
// its records go to a folder of the harness's own under fixed names, which is emptied after every
// run and removed at exit.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "platform/hosts/headless/replay_run.h"
#include "platform/hosts/headless/replay_script.h"
#include "tinto/program.h"

namespace {

// Far more than any real session, and still quick to run.
constexpr std::size_t kMostSteps = 4000;
constexpr double kMostWaitingSeconds = 120;

constexpr const char* kRecordNames[] = {"shot", "palette", "textscreen"};

const std::string& Scratch() {
  static const std::string path = [] {
    std::string pattern = "/tmp/tinto_fuzz_replay_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  return path;
}

void EmptyScratch() {
  for (const char* name : kRecordNames) unlink((Scratch() + "/" + name).c_str());
}

void RemoveScratch() {
  EmptyScratch();
  rmdir(Scratch().c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // The folder is made before its removal is registered, so that it still exists (it is
  // destroyed in the reverse order) when the removal runs at exit.
  static const bool cleanup_registered = !Scratch().empty() && std::atexit(RemoveScratch) == 0;
  (void)cleanup_registered;

  const std::string script(reinterpret_cast<const char*>(data), size);
  std::vector<platform::ReplayStep> steps;
  std::string error;
  if (!platform::ParseReplayScript(script, steps, error)) return 0;
  if (steps.size() > kMostSteps) return 0;
  double waiting = 0;
  for (platform::ReplayStep& step : steps) {
    if (const auto* wait = std::get_if<platform::WaitEvent>(&step.action)) waiting += wait->seconds;
    // Whatever name the script gives, a record lands in the harness's folder: a fuzzed name must
    // never reach the rest of the file system.
    if (auto* record = std::get_if<platform::ReplayObservation>(&step.action)) {
      record->file = kRecordNames[static_cast<int>(record->kind)];
    }
  }
  if (waiting > kMostWaitingSeconds) return 0;

  platform::RunReplaySteps(steps, Scratch(), tinto::Program, error);
  EmptyScratch();
  // A script may end early or ask for a text screen in a graphics mode; only a runtime error in
  // the program is a fault.
  if (error.find("runtime error") != std::string::npos) std::abort();
  return 0;
}
