// Replay scripts: one command a line (key, type, scrolllock, insert, move, down, up, click,
// wait, shot, palette, textscreen); blank lines and lines starting with # are skipped.
#pragma once

#include <functional>
#include <string>

#include "platform/headless/headless_host.h"

namespace platform {

// Parses a whole script and queues its events on the host; file names of shot, palette and
// textscreen are taken relative to `output_dir`. Returns false with a message naming the line
// number when a line is malformed.
bool QueueReplayScript(const std::string& script_text, const std::string& output_dir,
                       HeadlessHost& host, std::string& error);

// Runs `program` on a fresh machine with a headless host fed by the script. Returns the exit
// status of the replay tool: 0 when the script ran to its end, 1 (with `error` naming the line)
// for a malformed line, a failed observation, or a program that ended before the script did.
int RunReplay(const std::string& script_text, const std::string& output_dir,
              const std::function<void()>& program, std::string& error);

}  // namespace platform
