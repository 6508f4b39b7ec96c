// The README's markdown as it appears in the manual pages: every construct the README uses must
// come out as roff that neither swallows text nor is read as a request.
#include "tools/mangen/markdown_roff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Backticked code becomes bold with \% (no hyphenation), and its backslashes become \e and its
// dashes \-. An escaped pipe loses its backslash, a link keeps only its text, a markdown escape
// drops its backslash, and an unclosed backtick stays as plain text.
TEST(InlineToRoff, TurnsTheReadmesInlineMarkupIntoFontsAndEscapes) {
  struct Case {
    const char* markdown;
    const char* roff;
  };
  const Case cases[] = {
      {"plain text", "plain text"},
      {"run `make test` now", "run \\fB\\%make test\\fP now"},
      {"`--help` and `a\\b`", "\\fB\\%\\-\\-help\\fP and \\fB\\%a\\eb\\fP"},
      {"`on\\|off` in a table", "\\fB\\%on|off\\fP in a table"},
      {"**Benchmarks** here", "\\fBBenchmarks\\fP here"},
      {"see [the screen](docs/ega.png).", "see the screen."},
      {"a \\* star and a back\\slash", "a * star and a back\\eslash"},
      {"an `unclosed backtick", "an `unclosed backtick"},
  };
  for (const Case& c : cases) EXPECT_EQ(manual::InlineToRoff(c.markdown), c.roff) << c.markdown;
}

TEST(MarkdownToRoff, TablesListsCodeAndParagraphsBecomeManMacros) {
  const std::vector<std::string> markdown = {
      "Keys:",
      "",
      "| key | action |",
      "|---|---|",
      "| Esc | leave |",
      "| `shot FILE` | a picture |",
      "",
      "| screen | picture | what |",
      "|---|---|---|",
      "| `EGA` | 640×350 | levels |",
      "",
      "![a picture](docs/ega.png)",
      "",
      "- one",
      "  more",
      "- two",
      "",
      "```sh",
      ".hidden --flag",
      "```",
      "### Sub",
      "'quoted start",
  };
  EXPECT_EQ(manual::MarkdownToRoff(markdown),
            ".PP\nKeys:\n"
            ".TP\n\\fBEsc\\fP\nleave\n"
            ".TP\n\\fB\\%shot FILE\\fP\na picture\n"
            ".TP\n\\fB\\%EGA\\fP\npicture: 640×350; what: levels\n"
            ".IP \\(bu 2\none\nmore\n"
            ".IP \\(bu 2\ntwo\n"
            ".PP\n.RS 4\n.nf\n\\&.hidden \\-\\-flag\n.fi\n.RE\n"
            ".SS Sub\n"
            ".PP\n\\&'quoted start\n");
}

// The intro is the text between the title and the first "## " heading. A section runs to the next
// "## " heading, keeping "### " lines and skipping heading-like lines inside ``` fences. An
// unknown name gives an empty optional.
TEST(ReadmeSection, TakesOneSectionAndNotACodeLineThatLooksLikeAHeading) {
  const std::vector<std::string> readme = {
      "# Title",          "intro", "![pic](x.png)", "## Keys", "k1",      "```",
      "## not a heading", "```",   "### Sub",       "k2",      "## Next", "n1",
  };
  EXPECT_EQ(manual::ReadmeIntro(readme), (std::vector<std::string>{"intro", "![pic](x.png)"}));
  EXPECT_EQ(manual::ReadmeSection(readme, "Keys"),
            (std::vector<std::string>{"k1", "```", "## not a heading", "```", "### Sub", "k2"}));
  EXPECT_EQ(manual::ReadmeSection(readme, "Next"), (std::vector<std::string>{"n1"}));
  EXPECT_FALSE(manual::ReadmeSection(readme, "Missing").has_value());
}

}  // namespace
