// Running replay scripts on the headless host: their events queued, their records written, and
// the whole program run to the script's end.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/hosts/headless/headless_host.h"
#include "platform/hosts/headless/replay_script.h"

namespace platform {

// The displayed palette of the current mode, one line "INDEX R G B" per attribute (16, or 256
// in mode 13), components 0..63.
bool WritePaletteFile(const std::string& path, std::string& error);
// The text screen as 25 lines of 80 characters in UTF-8; fails in a graphics mode.
bool WriteTextScreenFile(const std::string& path, std::string& error);

// Told of an observation that could not be made, with the script line that asked for it.
using ReplayFailureSink = std::function<void(int line, const std::string& message)>;

// Parses a whole script and queues its events on the host; file names of shot, palette and
// textscreen are taken relative to `output_dir`. Returns false with a message naming the line
// number when a line is malformed.
bool QueueReplayScript(const std::string& script_text, const std::string& output_dir,
                       HeadlessHost& host, std::string& error);
// The same, with failed observations told to `on_failure`; after a failure the host's queue is
// emptied and the program asked to quit. The form above writes such failures to standard error.
bool QueueReplayScript(const std::string& script_text, const std::string& output_dir,
                       HeadlessHost& host, const ReplayFailureSink& on_failure, std::string& error);

// Runs `program` on a fresh machine with a headless host fed by the script. Returns the exit
// status of the replay tool: 0 when the script ran to its end, 1 (with `error` naming the line)
// for a malformed line, a failed observation, or a program that ended before the script did.
int RunReplay(const std::string& script_text, const std::string& output_dir,
              const std::function<void()>& program, std::string& error);

// The same for a script parsed already.
int RunReplaySteps(const std::vector<ReplayStep>& steps, const std::string& output_dir,
                   const std::function<void()>& program, std::string& error);

}  // namespace platform
