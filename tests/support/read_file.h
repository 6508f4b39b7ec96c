// Reading back a whole file the program under test wrote, or a log it left.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

// The file's bytes unchanged, or "" when it cannot be opened: a missing file then shows up as
// a mismatch in the test's own check rather than as an exception far from it.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace testing_support
