// Keys by name: the words of replay scripts ("Ctrl+Right", "F1", "a"). The letters come from the
// keyboard's own table, which also types text for the replay scripts, the web page and the tests.
#pragma once

#include <string>

#include "platform/hosts/headless/headless_host.h"

namespace platform {

// A key name with optional Ctrl+, Alt+ and Shift+ prefixes (each at most once, any case):
// Esc Enter Space Backspace Tab Ins Del Home End PgUp PgDn Up Down Left Right F1..F12 or a
// letter or digit, the physical key. Returns false with `reason` saying what is wrong.
bool ParseKeyName(const std::string& text, KeyPressEvent& event, std::string& reason);

}  // namespace platform
