// Drawing-command strings of any content, with string variables they can call by reference: an
// illegal argument is fine, anything else is not.
//
// The input is a mode byte and then up to four strings separated by "|". In every string, "X"
// followed by a digit 0..3 becomes a real reference to string 0..3, so the strings can call one
// another, themselves included; string 0 is the one run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/machine/display.h"
#include "platform/machine/machine.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/memory.h"

namespace {

constexpr std::size_t kStrings = 4;
// String references live in a small ring of variables; going round it this often is sure to
// reach every place in it.
constexpr int kMostReferenceCalls = 4096;

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == '|' && parts.size() < kStrings) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  parts.resize(kStrings);
  return parts;
}

std::string WithReferences(const std::string& text, const std::vector<std::string>& references) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    const bool call = text[i] == 'X' || text[i] == 'x';
    if (call && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] < '0' + kStrings) {
      out += references[static_cast<std::size_t>(text[i + 1] - '0')];
      ++i;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const int kModes[] = {9, 12, 13};
  platform::Pc().Reset();
  platform::SetScreenMode(kModes[data[0] % 3]);
  const std::vector<std::string> parts =
      Split(std::string(reinterpret_cast<const char*>(data + 1), size - 1));

  // The addresses first, so that the strings can name one another; then the ring is turned until
  // the first of those places comes round again and the strings are stored there in order.
  std::vector<std::string> references;
  for (std::size_t k = 0; k < kStrings; ++k) references.push_back(platform::StringReference(""));
  std::vector<std::string> strings;
  for (const std::string& part : parts) strings.push_back(WithReferences(part, references));
  int calls = 0;
  while (platform::StringReference(strings[0]) != references[0]) {
    if (++calls > kMostReferenceCalls) std::abort();
  }
  for (std::size_t k = 1; k < kStrings; ++k) {
    if (platform::StringReference(strings[k]) != references[k]) std::abort();
  }

  try {
    platform::RunDrawCommands(strings[0]);
  } catch (const platform::RuntimeError& error) {
    if (error.number() != platform::kIllegalArgument) std::abort();
  }
  return 0;
}
