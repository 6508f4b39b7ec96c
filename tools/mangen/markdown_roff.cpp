#include "tools/mangen/markdown_roff.h"

#include <cctype>
#include <sstream>
#include <string_view>

#include "platform/runtime/trim.h"

namespace manual {
namespace {

using platform::Trim;

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool IsFence(const std::string& line) {
  return StartsWith(Trim(line), "```");
}

// A heading of the README's second level, and not a deeper one.
bool IsSectionHeading(const std::string& line) {
  return StartsWith(line, "## ");
}

// Text that roff reads literally: its escape character doubled, a minus sign where a hyphen
// would spoil a command or option that is copied from the page.
std::string LiteralToRoff(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

// A line that starts with a period or an apostrophe would be read as a roff request.
std::string GuardLineStart(const std::string& roff) {
  if (!roff.empty() && (roff[0] == '.' || roff[0] == '\'')) return "\\&" + roff;
  return roff;
}

std::vector<std::string> SplitRow(const std::string& row) {
  std::vector<std::string> cells;
  std::string cell;
  const std::string inner(Trim(row));
  // The row's outer bars open and close it; only the bars between cells separate.
  for (std::size_t i = 1; i + 1 < inner.size(); ++i) {
    if (inner[i] == '\\' && inner[i + 1] == '|') {
      cell += '|';
      ++i;
    } else if (inner[i] == '|') {
      cells.emplace_back(Trim(cell));
      cell.clear();
    } else {
      cell += inner[i];
    }
  }
  cells.emplace_back(Trim(cell));
  return cells;
}

bool IsSeparatorRow(const std::vector<std::string>& cells) {
  for (const std::string& cell : cells) {
    if (cell.empty() || cell.find_first_not_of(":-") != std::string::npos) return false;
  }
  return true;
}

void TableToRoff(const std::vector<std::string>& rows, std::ostringstream& out) {
  std::vector<std::vector<std::string>> table;
  for (const std::string& row : rows) {
    std::vector<std::string> cells = SplitRow(row);
    if (!IsSeparatorRow(cells)) table.push_back(std::move(cells));
  }
  if (table.empty()) return;
  const std::vector<std::string>& header = table.front();
  for (std::size_t r = 1; r < table.size(); ++r) {
    const std::vector<std::string>& cells = table[r];
    const std::string tag = InlineToRoff(cells[0]);
    out << ".TP\n"
        << GuardLineStart(tag.find("\\f") == std::string::npos ? "\\fB" + tag + "\\fP" : tag)
        << "\n";
    // A row of two cells reads as a key and its action; with more, each further cell is named
    // by its column so that the row still reads as a sentence.
    std::string body;
    for (std::size_t c = 1; c < cells.size(); ++c) {
      if (cells[c].empty()) continue;
      if (!body.empty()) body += "; ";
      if (cells.size() > 2 && c < header.size()) body += InlineToRoff(header[c]) + ": ";
      body += InlineToRoff(cells[c]);
    }
    out << GuardLineStart(body) << "\n";
  }
}

}  // namespace

std::vector<std::string> ReadmeIntro(const std::vector<std::string>& readme) {
  std::vector<std::string> intro;
  std::size_t i = 0;
  while (i < readme.size() && !StartsWith(readme[i], "# ")) ++i;
  for (++i; i < readme.size() && !IsSectionHeading(readme[i]); ++i) intro.push_back(readme[i]);
  return intro;
}

std::optional<std::vector<std::string>> ReadmeSection(const std::vector<std::string>& readme,
                                                      const std::string& heading) {
  bool in_code = false;
  std::optional<std::vector<std::string>> section;
  for (const std::string& line : readme) {
    if (!in_code && IsSectionHeading(line)) {
      if (section) break;
      if (Trim(line.substr(3)) == heading) section.emplace();
      continue;
    }
    if (IsFence(line)) in_code = !in_code;
    if (section) section->push_back(line);
  }
  return section;
}

std::string InlineToRoff(const std::string& markdown) {
  std::string out;
  bool bold = false;
  for (std::size_t i = 0; i < markdown.size(); ++i) {
    const char c = markdown[i];
    if (c == '`') {
      const std::size_t end = markdown.find('`', i + 1);
      if (end != std::string::npos) {
        std::string code = markdown.substr(i + 1, end - i - 1);
        // Inside a table a bar in code is still written escaped.
        for (std::size_t at; (at = code.find("\\|")) != std::string::npos;) code.erase(at, 1);
        // Code is not hyphenated at line ends: a file name or command must read as it is typed.
        out += "\\fB\\%" + LiteralToRoff(code) + "\\fP";
        i = end;
        continue;
      }
    } else if (c == '*' && i + 1 < markdown.size() && markdown[i + 1] == '*') {
      out += bold ? "\\fP" : "\\fB";
      bold = !bold;
      ++i;
      continue;
    } else if (c == '[') {
      const std::size_t close = markdown.find("](", i);
      const std::size_t end = close == std::string::npos ? close : markdown.find(')', close);
      if (end != std::string::npos) {
        out += InlineToRoff(markdown.substr(i + 1, close - i - 1));
        i = end;
        continue;
      }
    } else if (c == '\\') {
      if (i + 1 < markdown.size() && std::ispunct(static_cast<unsigned char>(markdown[i + 1]))) {
        ++i;
        out += markdown[i] == '\\' ? "\\e" : std::string(1, markdown[i]);
        continue;
      }
      out += "\\e";
      continue;
    }
    out += c;
  }
  if (bold) out += "\\fP";
  return out;
}

std::string MarkdownToRoff(const std::vector<std::string>& markdown) {
  std::ostringstream out;
  std::size_t i = 0;
  const auto blank = [&](std::size_t at) { return Trim(markdown[at]).empty(); };
  while (i < markdown.size()) {
    const std::string line(Trim(markdown[i]));
    if (line.empty() || StartsWith(line, "![")) {
      ++i;
    } else if (IsFence(line)) {
      out << ".PP\n.RS 4\n.nf\n";
      for (++i; i < markdown.size() && !IsFence(markdown[i]); ++i)
        out << GuardLineStart(LiteralToRoff(markdown[i])) << "\n";
      ++i;
      out << ".fi\n.RE\n";
    } else if (StartsWith(line, "### ")) {
      out << ".SS " << InlineToRoff(std::string(Trim(line.substr(4)))) << "\n";
      ++i;
    } else if (StartsWith(line, "|")) {
      std::vector<std::string> rows;
      for (; i < markdown.size() && StartsWith(Trim(markdown[i]), "|"); ++i)
        rows.push_back(markdown[i]);
      TableToRoff(rows, out);
    } else if (StartsWith(line, "- ")) {
      out << ".IP \\(bu 2\n" << GuardLineStart(InlineToRoff(line.substr(2))) << "\n";
      for (++i; i < markdown.size() && !blank(i) && !StartsWith(Trim(markdown[i]), "- "); ++i)
        out << GuardLineStart(InlineToRoff(std::string(Trim(markdown[i])))) << "\n";
    } else {
      out << ".PP\n";
      for (; i < markdown.size() && !blank(i); ++i) {
        const std::string text(Trim(markdown[i]));
        if (IsFence(text) || StartsWith(text, "|") || StartsWith(text, "### ")) break;
        out << GuardLineStart(InlineToRoff(text)) << "\n";
      }
    }
  }
  return out.str();
}

}  // namespace manual
