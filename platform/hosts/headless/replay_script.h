// Replay scripts: one command a line (key, type, scrolllock, insert, move, down, up, click,
// wait, shot, palette, textscreen); blank lines and lines starting with # are skipped.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "platform/hosts/headless/headless_host.h"

namespace platform {

// What a script asks to record at the moment the next input would be handed over.
enum class ObservationKind { kShot, kPalette, kTextScreen };
struct ReplayObservation {
  ObservationKind kind = ObservationKind::kShot;
  std::string file;  // as written in the script
};

// One event of a parsed script and the line it came from (a line such as `click` or `type`
// gives several).
using ReplayAction = std::variant<KeyPressEvent, MouseMoveEvent, MouseButtonEvent, ToggleEvent,
                                  WaitEvent, ReplayObservation>;
struct ReplayStep {
  int line = 0;
  ReplayAction action;
};

// Parses a whole script. Returns false with a message "line N: ..." for the first malformed
// line.
bool ParseReplayScript(const std::string& script_text, std::vector<ReplayStep>& steps,
                       std::string& error);

}  // namespace platform
