/*
 * Builds the message "runtime error N" with the optional detail in parentheses and throws it as
 * RuntimeError, which keeps the number apart for the error trap.
 */
#include "platform/runtime/errors.h"

namespace platform {

namespace {

std::string Describe(int number, const std::string& what) {
  std::string text = "runtime error ";
  text += std::to_string(number);
  if (!what.empty()) text += " (" + what + ")";
  return text;
}

}  // namespace

RuntimeError::RuntimeError(int number, const std::string& what)
    : std::runtime_error(Describe(number, what)), number_(number) {}

void RaiseError(int number, const std::string& what) {
  throw RuntimeError(number, what);
}

}  // namespace platform
