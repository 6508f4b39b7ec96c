// Trimming of the blanks around a word or a line of text, shared by every reader of text files.
#pragma once

#include <string_view>

namespace platform {

// Strips spaces, tabs and carriage returns from both ends. Carriage returns are among them so
// that a line from a file written with CR LF endings reads the same as one written with LF.
// The result views `text`, so it must not outlive what `text` refers to.
constexpr std::string_view Trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace platform
