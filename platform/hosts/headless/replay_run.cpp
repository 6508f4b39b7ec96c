// Running replay scripts: their events queued on the headless host, their records (shot,
// palette, textscreen) written when the program next waits for input, and the whole program run
// on a fresh machine.
#include "platform/hosts/headless/replay_run.h"

#include <iostream>
#include <optional>
#include <string>

#include "platform/hosts/export/output_file.h"
#include "platform/machine/machine.h"
#include "platform/runtime/session.h"
#include "platform/runtime/traps.h"

namespace platform {

namespace {

std::string JoinPath(const std::string& dir, const std::string& file) {
  if (dir.empty() || file.front() == '/') return file;
  return dir.back() == '/' ? dir + file : dir + "/" + file;
}

bool Observe(const ReplayObservation& observation, const std::string& path, std::string& error) {
  switch (observation.kind) {
    case ObservationKind::kShot:
      return WriteScreenPng(path, error);
    case ObservationKind::kPalette:
      return WritePaletteFile(path, error);
    case ObservationKind::kTextScreen:
      return WriteTextScreenFile(path, error);
  }
  return false;
}

void QueueSteps(const std::vector<ReplayStep>& steps, const std::string& output_dir,
                HeadlessHost& host, const ReplayFailureSink& on_failure) {
  for (const ReplayStep& step : steps) {
    std::visit(
        [&](const auto& action) {
          using A = std::decay_t<decltype(action)>;
          if constexpr (std::is_same_v<A, ReplayObservation>) {
            const int line = step.line;
            const std::string path = JoinPath(output_dir, action.file);
            host.Enqueue(ObserveEvent{[&host, on_failure, action, path, line] {
              std::string error;
              if (Observe(action, path, error)) return;
              // Nothing after a failed record could be trusted, so the replay stops here.
              if (on_failure) on_failure(line, error);
              host.ClearEvents();
              Pc().RequestQuit();
            }});
          } else {
            host.Enqueue(action);
          }
        },
        step.action);
  }
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines,
                std::string& error) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return WriteOutputFile(path, text, error);
}

}  // namespace

bool WritePaletteFile(const std::string& path, std::string& error) {
  const std::vector<Rgb6> palette = Pc().adapter().DisplayedPalette();
  std::vector<std::string> lines;
  lines.reserve(palette.size());
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const Rgb6& c = palette[i];
    lines.push_back(std::to_string(i) + " " + std::to_string(c.r) + " " + std::to_string(c.g) +
                    " " + std::to_string(c.b));
  }
  return WriteLines(path, lines, error);
}

bool WriteTextScreenFile(const std::string& path, std::string& error) {
  if (Pc().adapter().graphics()) {
    error = path + ": the screen is in graphics mode " +
            std::to_string(static_cast<int>(Pc().adapter().mode().mode)) + ", not in text mode";
    return false;
  }
  return WriteLines(path, Pc().adapter().TextScreenUtf8(), error);
}

bool QueueReplayScript(const std::string& script_text, const std::string& output_dir,
                       HeadlessHost& host, const ReplayFailureSink& on_failure,
                       std::string& error) {
  std::vector<ReplayStep> steps;
  if (!ParseReplayScript(script_text, steps, error)) return false;
  QueueSteps(steps, output_dir, host, on_failure);
  return true;
}

bool QueueReplayScript(const std::string& script_text, const std::string& output_dir,
                       HeadlessHost& host, std::string& error) {
  return QueueReplayScript(
      script_text, output_dir, host,
      [](int line, const std::string& message) {
        std::cerr << "line " << line << ": " << message << '\n';
      },
      error);
}

int RunReplay(const std::string& script_text, const std::string& output_dir,
              const std::function<void()>& program, std::string& error) {
  std::vector<ReplayStep> steps;
  if (!ParseReplayScript(script_text, steps, error)) return 1;
  return RunReplaySteps(steps, output_dir, program, error);
}

int RunReplaySteps(const std::vector<ReplayStep>& steps, const std::string& output_dir,
                   const std::function<void()>& program, std::string& error) {
  ResetVirtualPc();

  HeadlessHost host;
  std::optional<std::pair<int, std::string>> failure;
  QueueSteps(steps, output_dir, host, [&failure](int line, const std::string& message) {
    if (!failure) failure.emplace(line, message);
  });
  // The end of the script closes the program's window.
  host.SetWhenDry(HeadlessHost::WhenDry::kQuit);

  // The host lives on this function's stack, so the machine must let go of it however the run
  // ends, an exception that the program runner does not catch included.
  const AttachedHost attached(host);
  const int status = RunProgram(program);

  if (failure) {
    error = "line " + std::to_string(failure->first) + ": " + failure->second;
    return 1;
  }
  if (status != 0) {
    // The program runner returns a failure only after a runtime error; the line is the last
    // input the program was given before it.
    const std::size_t handed = host.events_handed_over();
    const std::string what =
        "the program stopped with a runtime error (exit status " + std::to_string(status) + ")";
    error = handed == 0 ? what + " before the script began"
                        : "line " + std::to_string(steps[handed - 1].line) + ": " + what;
    return 1;
  }
  if (host.pending_events() > 0) {
    const std::size_t next = host.events_handed_over();
    error =
        "line " + std::to_string(steps[next].line) + ": the program ended before the script did";
    return 1;
  }
  return 0;
}

}  // namespace platform
