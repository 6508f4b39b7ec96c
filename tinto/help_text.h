// The built-in help text resource of the palette editor.
#pragma once

#include <string_view>

namespace tinto {

constexpr int kHelpLineCount = 56;
// The last line of the help of the 16-colour screens; the rest is the 256-colour screen's.
constexpr int kLastSixteenColourHelpLine = 31;

// The 56 help lines as UTF-8, each ended by a line feed.
std::string_view HelpTextResource();

}  // namespace tinto
