// Runtime errors of the virtual PC and the two non-error ways a program run ends.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// Error numbers the program can see through ErrorNumber().
enum ErrorCode : int {
  kIllegalArgument = 5,
  kOutOfMemory = 7,
  kSubscriptOutOfRange = 9,
  kFileNotFound = 53,
  kPathNotFound = 76,
};

// Every runtime error (illegal argument, out of memory, subscript out of range, file errors)
// is this one exception type; the program runner hands it to the installed error trap.
class RuntimeError : public std::runtime_error {
 public:
  explicit RuntimeError(int number, const std::string& what = "");
  int number() const { return number_; }

 private:
  int number_;
};

[[noreturn]] void RaiseError(int number, const std::string& what = "");

// Thrown by EndProgram(): unwinds everything back to the program runner.
struct ProgramEnd {
  int exit_status = 0;
};

// Thrown at the program's next wait or poll once the user closed the window (or a replay script
// ran out). The application catches it at its top level and leaves through its exit routine.
struct WindowClosed {};

}  // namespace platform
