// Builds a manual page from its frame (dist/*.1.in) and the sections of README.md, so that the
// manual and the README say the same thing: the README is the one place where keys, host keys,
// files and the replay language are written down, and the manual pages quote it.
//
// Usage: mangen FRAME.1.in README.md VERSION DATE OUTPUT.1
//
// The frame is roff as it will appear, except for these lines, each on its own:
//
//   @intro              the README's opening text, up to its first "## " heading
//   @section HEADING    the README section under "## HEADING", up to the next "## " heading
//
// and @VERSION@ and @DATE@ anywhere, replaced by the arguments. A named section that the README
// does not have stops the build, so renaming a README section cannot silently empty a manual.
//
// The markdown the README uses is turned into man macros: paragraphs, "### " subheadings,
// tables (each row a tagged paragraph, so no table preprocessor is needed), "- " lists, fenced
// code, `code`, **bold**, [links](...) and backslash escapes. Pictures are left out.

#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/mangen/markdown_roff.h"

namespace {

std::optional<std::vector<std::string>> ReadLines(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: mangen FRAME.1.in README.md VERSION DATE OUTPUT.1\n";
    return 2;
  }
  const auto frame = ReadLines(argv[1]);
  const auto readme = ReadLines(argv[2]);
  if (!frame || !readme) {
    std::cerr << "mangen: cannot read " << (frame ? argv[2] : argv[1]) << "\n";
    return 1;
  }
  std::ostringstream page;
  for (std::size_t i = 0; i < frame->size(); ++i) {
    std::string line = (*frame)[i];
    std::optional<std::vector<std::string>> part;
    if (line == "@intro") {
      part = manual::ReadmeIntro(*readme);
    } else if (line.rfind("@section ", 0) == 0) {
      part = manual::ReadmeSection(*readme, line.substr(9));
    } else {
      ReplaceAll(line, "@VERSION@", argv[3]);
      ReplaceAll(line, "@DATE@", argv[4]);
      page << line << "\n";
      continue;
    }
    if (!part) {
      std::cerr << argv[1] << ":" << i + 1 << ": README.md has no such part: " << line << "\n";
      return 1;
    }
    page << manual::MarkdownToRoff(*part);
  }
  std::ofstream out(argv[5], std::ios::binary);
  out << page.str();
  if (!out) {
    std::cerr << "mangen: cannot write " << argv[5] << "\n";
    return 1;
  }
  return 0;
}
