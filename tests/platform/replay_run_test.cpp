// Whole replays of a small program written in the manner of the palette editor: keys change a
// palette entry, clicks paint pixels, Esc ends it. The script's records must show the state
// after everything the input before them caused, and every way a replay fails must name a line.
#include "platform/hosts/headless/replay_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/hosts/headless/headless_host.h"
#include "platform/machine/clock.h"
#include "platform/machine/display.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/traps.h"

namespace {

namespace fs = std::filesystem;

// Counts how often SmallProgram has started; each test resets it and compares it with the expected
// count, which is 0 when the script is refused before the program starts.
int g_runs = 0;

// Mode 13, the screen in attribute 1 whose red level Right raises; a left click paints the
// pixel under the pointer in attribute 2; "t" switches to the text screen and writes a line;
// "x" makes an illegal call; Esc ends the program.
void SmallProgram() {
  ++g_runs;
  platform::SetScreenMode(13);
  platform::Registers in;
  platform::Registers out;
  platform::CallInterrupt(0x33, in, out);  // reset
  in.ax = 1;
  platform::CallInterrupt(0x33, in, out);  // show the pointer
  platform::SetPaletteEntry(1, 0);
  // The box spans the whole 320 by 200 screen, so every pixel no click painted shows entry 1, as
  // pixels (0, 0) and (11, 20) are checked to.
  platform::DrawLine(0, 0, 319, 199, 1, platform::LineKind::kFilledBox);
  int red = 0;
  for (;;) {
    in.ax = 3;
    platform::CallInterrupt(0x33, in, out);
    // The program paints while bit 0 of bx is set, halving the horizontal position first; in the
    // first test, the click at 10 20 paints pixel (10, 20).
    if ((out.bx & 1) != 0) platform::PlotPixel(out.cx / 2, out.dx, 2);
    const std::string key = platform::ReadKey();
    if (key == "\x1b") platform::EndProgram();
    // Built with an explicit length of 2 because the key begins with a NUL byte, which would end a
    // string built from the literal alone.
    if (key == std::string("\0\x4d", 2)) {
      // Wraps after 63, so two Right presses give red 2 and the palette record line "1 2 0 0".
      red = (red + 1) % 64;
      platform::SetPaletteEntry(1, red);
    }
    if (key == "t") {
      platform::SetScreenMode(0);
      // "Привет" in code page 866.
      platform::PrintLine("\x8f\xe0\xa8\xa2\xa5\xe2");
    }
    // 64 lies outside the range the wrap above keeps to; this is the illegal call that the
    // runtime-error case expects to fail at its line.
    if (key == "x") platform::SetPaletteEntry(1, 64);
    // No key is waiting, so the program sleeps a tick and wakes early on input instead of
    // spinning.
    if (key.empty()) platform::SleepOneTick(platform::Wake::kOnInput);
  }
}

class ReplayRun : public ::testing::Test {
 protected:
  void SetUp() override {
    g_runs = 0;
    dir_ = fs::path(::testing::TempDir()) /
           ("replay_run_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Resets so the mode and palette that SmallProgram set do not carry into the next test.
    platform::Pc().Reset();
    fs::remove_all(dir_);
  }

  int Run(const std::string& script) {
    // Cleared so that a message from an earlier Run in the same test cannot satisfy a later check.
    error_.clear();
    return platform::RunReplay(script, dir_.string(), SmallProgram, error_);
  }

  std::vector<std::string> Lines(const std::string& name) {
    std::ifstream in(dir_ / name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  fs::path dir_;
  std::string error_;
};

TEST_F(ReplayRun, RecordsTheScreenAndPaletteThatTheInputLeft) {
  const int status =
      Run("# two steps of red, then a click\n"
          "key Right\n"
          "key Right\n"
          "click left 10 20\n"
          "palette pal.txt\n"
          "shot shot.png\n");
  ASSERT_EQ(status, 0) << error_;
  EXPECT_EQ(g_runs, 1);

  const std::vector<std::string> palette = Lines("pal.txt");
  ASSERT_EQ(palette.size(), 256u);
  EXPECT_EQ(palette[0], "0 0 0 0");
  // Entries read index, red, green and blue in 6-bit levels; two Right presses made entry 1's red
  // 2.
  EXPECT_EQ(palette[1], "1 2 0 0");
  EXPECT_EQ(palette[2], "2 0 42 0");
  EXPECT_EQ(palette[255].rfind("255 ", 0), 0u);

  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  std::string error;
  ASSERT_TRUE(platform::ReadPngRgb8((dir_ / "shot.png").string(), width, height, rgb, error))
      << error;
  ASSERT_EQ(width, 320);
  ASSERT_EQ(height, 200);
  auto pixel = [&](int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
    return std::vector<int>{rgb[at], rgb[at + 1], rgb[at + 2]};
  };
  // The PNG holds 8-bit channels: red level 2 shows as 8, and green level 42 as 170.
  EXPECT_EQ(pixel(0, 0), (std::vector<int>{8, 0, 0}));
  EXPECT_EQ(pixel(10, 20), (std::vector<int>{0, 170, 0}));
  EXPECT_EQ(pixel(11, 20), (std::vector<int>{8, 0, 0}));
}

TEST_F(ReplayRun, RecordsTheTextScreen) {
  ASSERT_EQ(Run("key t\ntextscreen text.txt\n"), 0) << error_;
  const std::vector<std::string> lines = Lines("text.txt");
  ASSERT_EQ(lines.size(), 25u);
  // The record gives the line in the test source's own text, not the raw code-page bytes the
  // program printed.
  EXPECT_EQ(lines[0].rfind("Привет", 0), 0u) << lines[0];
}

TEST_F(ReplayRun, FailsNamingTheLine) {
  struct Case {
    const char* name;
    const char* script;
    const char* message_start;
    int runs;
  };
  // A malformed line stops the replay before the program starts, so runs is 0; otherwise the named
  // line is the one whose input or record failed, and a blank line still counts.
  const Case cases[] = {
      {"malformed line, program never started", "key Right\nkey Nowhere\n", "line 2: unknown key",
       0},
      {"program ended first", "key Right\nkey Esc\n\nkey Right\nshot a.png\n",
       "line 4: the program ended before the script did", 1},
      {"record that cannot be written", "key Right\nshot no/such/folder/a.png\nkey Right\n",
       "line 2: ", 1},
      {"text screen asked for in graphics mode", "textscreen t.txt\n", "line 1: ", 1},
      {"runtime error in the program", "key Right\nkey x\nkey Right\n", "line 2: ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_runs = 0;
    EXPECT_EQ(Run(c.script), 1);
    EXPECT_EQ(error_.rfind(c.message_start, 0), 0u) << error_;
    EXPECT_EQ(g_runs, c.runs);
  }
}

TEST_F(ReplayRun, EndsWithTheProgramWhenTheLastLineEndsIt) {
  // Ending on the last line is success, unlike the case above where lines remained.
  EXPECT_EQ(Run("key Right\nkey Esc\n"), 0) << error_;
}

TEST_F(ReplayRun, LeavesTheMachineWithoutItsHeadlessHost) {
  platform::Pc().AttachHost(nullptr);
  ASSERT_EQ(Run("key Right\n"), 0) << error_;
  // The replay attaches its host only while it runs and detaches it afterwards.
  EXPECT_EQ(platform::Pc().host(), nullptr);
}

}  // namespace
