// The markdown of README.md turned into man-page roff, for the manual pages that quote it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace manual {

// The README's opening text: after its "# " title, up to the first "## " heading.
std::vector<std::string> ReadmeIntro(const std::vector<std::string>& readme);
// The lines under "## HEADING", up to the next "## " heading; nothing when there is no such
// section.
std::optional<std::vector<std::string>> ReadmeSection(const std::vector<std::string>& readme,
                                                      const std::string& heading);

// One line of markdown text as roff text: `code` and **bold** in bold, links as their text,
// backslash escapes resolved, and roff's own escape character doubled.
std::string InlineToRoff(const std::string& markdown);

// Blocks of markdown as man macros: paragraphs, "### " subheadings, tables, "- " lists and
// fenced code; pictures are left out. Every output line ends with a newline.
std::string MarkdownToRoff(const std::vector<std::string>& markdown);

}  // namespace manual
