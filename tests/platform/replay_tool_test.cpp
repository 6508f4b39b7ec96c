// The tinto-replay tool as a user runs it: the palette editor driven by a script file, its
// records written relative to the current directory, and its exit status and messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/hosts/headless/headless_host.h"
#include "platform/machine/frame.h"

namespace {

namespace fs = std::filesystem;

const std::string kReplayBinary = TINTO_BINARY_DIR "/tools/tinto-replay";

struct ToolRun {
  int status = -1;
  std::string output;
};

class ReplayTool : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(access(kReplayBinary.c_str(), X_OK), 0)
        << kReplayBinary << " is missing: build the tinto-replay target before these tests";
    dir_ = fs::path(::testing::TempDir()) /
           ("replay_tool_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the tool in the test's folder with the given arguments (the script, when given as
  // text, is written to script.txt there first).
  ToolRun RunTool(const std::string& arguments) {
    const std::string command =
        "cd '" + dir_.string() + "' && '" + kReplayBinary + "' " + arguments + " 2>&1";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      run.output.append(buffer, n);
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }

  ToolRun RunScript(const std::string& script) {
    std::ofstream(dir_ / "script.txt") << script;
    return RunTool("script.txt");
  }

  std::vector<std::string> Lines(const std::string& name) {
    std::ifstream in(dir_ / name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  fs::path dir_;
};

using Rgb = std::tuple<int, int, int>;

// The 8-bit colours a palette file's entries show on the screen.
std::set<Rgb> ShownColours(const std::vector<std::string>& palette_lines) {
  std::set<Rgb> colours;
  for (const std::string& line : palette_lines) {
    std::istringstream in(line);
    int index = 0;
    int r = 0;
    int g = 0;
    int b = 0;
    in >> index >> r >> g >> b;
    colours.emplace(platform::Expand6To8(static_cast<uint8_t>(r)),
                    platform::Expand6To8(static_cast<uint8_t>(g)),
                    platform::Expand6To8(static_cast<uint8_t>(b)));
  }
  return colours;
}

TEST_F(ReplayTool, RecordsTheEditorScreenAndItsPaletteAtTheSameMoment) {
  const ToolRun run = RunScript(
      "# the EGA screen once the start-up screen is over\n"
      "wait 10\n"
      "shot ega.png\n"
      "palette before.txt\n"
      "key Right\n"
      "palette after.txt\n"
      "key Esc\n");
  ASSERT_EQ(run.status, 0) << run.output;

  const std::vector<std::string> before = Lines("before.txt");
  const std::vector<std::string> after = Lines("after.txt");
  ASSERT_EQ(before.size(), 16u);
  ASSERT_EQ(after.size(), 16u);
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(before[i].rfind(std::to_string(i) + " ", 0), 0u) << before[i];
  }
  EXPECT_NE(before, after) << "the key made no difference to the palette";

  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  std::string error;
  ASSERT_TRUE(platform::ReadPngRgb8((dir_ / "ega.png").string(), width, height, rgb, error))
      << error;
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 350);
  // Every pixel of the picture shows one of the palette's colours as they were at that moment.
  const std::set<Rgb> shown = ShownColours(before);
  int strangers = 0;
  std::set<Rgb> used;
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    const Rgb colour{rgb[i], rgb[i + 1], rgb[i + 2]};
    used.insert(colour);
    if (shown.count(colour) == 0) ++strangers;
  }
  EXPECT_EQ(strangers, 0);
  EXPECT_GT(used.size(), 2u) << "the picture is nearly empty";
}

TEST_F(ReplayTool, ReportsBadScriptsAndBadUse) {
  struct Case {
    const char* name;
    const char* script;  // nullptr: run without a script argument
    const char* arguments;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"malformed line", "wait 1\nkey Right\nhop\n", "script.txt", 1, "line 3: unknown command"},
      {"program ended first", "wait 10\nkey Esc\nwait 1\nkey Right\n", "script.txt", 1,
       "line 3: the program ended before the script did"},
      {"record in a missing folder", "wait 10\nshot missing/x.png\n", "script.txt", 1, "line 2: "},
      {"missing script", nullptr, "nowhere.txt", 1, "cannot read nowhere.txt"},
      {"no script named", nullptr, "", 2, "usage: tinto-replay SCRIPT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun run = c.script != nullptr ? RunScript(c.script) : RunTool(c.arguments);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
}

// Only a regular file is a script, and a record never goes through a link or into a device: the
// tool refuses both with a message and leaves what it was pointed at alone. A message quoting a
// word of the script shows it whole, NUL bytes and all.
TEST_F(ReplayTool, RefusesWhatIsNoScriptAndTargetsThatAreNoFiles) {
  fs::create_directories(dir_ / "folder");
  ToolRun run = RunTool("folder");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_EQ(run.output, "tinto-replay: cannot read folder: not a regular file\n");

  ASSERT_EQ(symlink("/dev/full", (dir_ / "full.png").c_str()), 0);
  run = RunScript("wait 10\nshot full.png\n");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_EQ(run.output,
            "tinto-replay: script.txt: line 2: full.png: exists and is a symbolic link, not a "
            "regular file\n");
  EXPECT_TRUE(fs::is_symlink(dir_ / "full.png"));

  std::ofstream(dir_ / "nul.txt") << std::string("wait 1\nshot x") + '\0' + "y.png\n";
  run = RunTool("nul.txt");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_EQ(run.output,
            "tinto-replay: nul.txt: line 2: the file name \"x\\x00y.png\" contains a NUL byte\n");
  EXPECT_FALSE(fs::exists(dir_ / "x"));
}

}  // namespace
