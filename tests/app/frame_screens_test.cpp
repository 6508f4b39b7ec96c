// The start-up screen with its fade, the exit routine and the error routine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font/load_text_font.h"
#include "platform/machine/display.h"
#include "platform/machine/machine.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/traps.h"
#include "tests/app/app_harness.h"
#include "tinto/procedures.h"
#include "tinto/program.h"
#include "tinto/state.h"
#include "tinto/tables.h"

namespace {

using app_test::AppRun;
using app_test::Cp;
using app_test::ShowsText;

// A headless host that looks at the screen every time the program sleeps, which is the only
// way to see the start-up screen: it takes no input.
class WatchingHost : public platform::HeadlessHost {
 public:
  // Runs at every pause of the program. While mode 13 is up, it logs the blue level of palette
  // entry 1 each time that level changes and checks entry 14 against it. At the first such pause
  // it also reads the drawing. It then calls the base Sleep so the clock still advances for the
  // elapsed-time check.
  void Sleep(int64_t deadline_ms, platform::Wake wake, bool input_found_empty) override {
    platform::DisplayAdapter& adapter = platform::Pc().adapter();
    if (platform::CurrentScreenMode() == 13) {
      const int32_t blue = adapter.PaletteEntry(1);
      if (blue_levels.empty() || blue_levels.back() != blue / 65536) {
        blue_levels.push_back(blue / 65536);
        // 257 is 256 + 1, so entry 14 must carry in its red and green bytes the same level that
        // entry 1 has in blue.
        yellow_matches_blue =
            yellow_matches_blue && adapter.PaletteEntry(14) == (blue / 65536) * 257;
      }
      // The drawing is read only once, at the first pause in mode 13.
      if (!drawing_checked) {
        drawing_checked = true;
        title_shown = ShowsText(2, 2, Cp("    TINTO.EXE, версия 4"), 11, 0);
        subtitle_shown = ShowsText(4, 2, Cp("(ПРОСМОТР И ПОДБОР ПАЛИТРЫ)"), 11, 0);
        logo_top_shown = ShowsText(2, 31, Cp("╔═══╤═══╗"), 14, 1);
        logo_bottom_shown = ShowsText(10, 31, Cp("╚═══╧═══╝"), 14, 1);
      }
    }
    platform::HeadlessHost::Sleep(deadline_ms, wake, input_found_empty);
  }

  std::vector<int32_t> blue_levels;
  bool yellow_matches_blue = true;
  bool drawing_checked = false;
  ::testing::AssertionResult title_shown = ::testing::AssertionFailure();
  ::testing::AssertionResult subtitle_shown = ::testing::AssertionFailure();
  ::testing::AssertionResult logo_top_shown = ::testing::AssertionFailure();
  ::testing::AssertionResult logo_bottom_shown = ::testing::AssertionFailure();
};

TEST(StartupScreen, FadesThePictureInAndOutAndLeavesACleanScreen) {
  testing_support::TestMachine machine;
  WatchingHost host;
  platform::Pc().AttachHost(&host);
  tinto::ResetProgramState();
  tinto::AllocateAndFillTables();
  font::FontBitmap.Allocate(0, 2047);
  platform::SetScreenMode(0);
  int16_t status = 0;
  font::LoadTextFont("", 0, 12, status);

  tinto::StartupScreen();

  EXPECT_TRUE(host.title_shown);
  EXPECT_TRUE(host.subtitle_shown);
  EXPECT_TRUE(host.logo_top_shown);
  EXPECT_TRUE(host.logo_bottom_shown);
  // Black first, then level 3 up to 63 in steps of 4 and back down to 3.
  std::vector<int32_t> expected = {0};
  // 0 comes from the black start. Then come 3, 7, ... 63 (16 levels) and 59 down to 3 (15 more),
  // 32 entries in all.
  for (int i = 0; i <= 15; ++i) expected.push_back(4 * i + 3);
  for (int i = 14; i >= 0; --i) expected.push_back(4 * i + 3);
  EXPECT_EQ(host.blue_levels, expected);
  EXPECT_TRUE(host.yellow_matches_blue);
  // Three pauses of a second and 32 steps of a tenth.
  EXPECT_GE(host.elapsed_ms(), 6200);

  const platform::DisplayAdapter& adapter = platform::Pc().adapter();
  EXPECT_EQ(platform::CurrentScreenMode(), 13);
  EXPECT_TRUE(app_test::AllPixels(0, 0, 319, 199, 0));
  // The fade ends at level 3, so entry 1 keeps blue 3 and entry 14 keeps red and green 3. By then
  // every pixel is already attribute 0.
  EXPECT_EQ(adapter.PaletteEntry(1), 3 * 65536);
  EXPECT_EQ(adapter.PaletteEntry(14), 3 * 257);
  EXPECT_EQ(adapter.PaletteEntry(9), 42 * 65536);
  EXPECT_EQ(adapter.PaletteEntry(11), 63 * 256 + 63 * 65536);
  EXPECT_EQ(adapter.PaletteEntry(15), 4144959);
  EXPECT_EQ(adapter.PaletteEntry(0), 0);
  EXPECT_EQ(adapter.PaletteEntry(100), 0);
  // The watching host is declared after the machine, so it is destroyed first. The machine's own
  // host must be attached again before that happens.
  platform::Pc().AttachHost(&machine.host);
  tinto::ResetProgramState();
}

TEST(ExitRoutine, LeavesACleanTextScreen) {
  // The exit starts from the 256-colour screen reached with Alt+H. The check still expects text
  // mode 0 with every line blank.
  AppRun run;
  run.Keys("<Alt+H><Esc>");
  EXPECT_EQ(run.Run(), 0);
  const platform::DisplayAdapter& adapter = platform::Pc().adapter();
  EXPECT_EQ(platform::CurrentScreenMode(), 0);
  for (const std::string& line : adapter.TextScreenUtf8()) {
    EXPECT_EQ(line.find_first_not_of(' '), std::string::npos) << line;
  }
}

TEST(ErrorRoutine, ReportsTheErrorOnACleanTextScreenAndEnds) {
  struct Case {
    int error;
    const char* first_line;
  };
  // Only running out of memory has its own message. The two other errors tried both show as an
  // unknown error.
  const Case cases[] = {{platform::kOutOfMemory, "Not enough memory"},
                        {platform::kIllegalArgument, "Unknown error"},
                        {platform::kSubscriptOutOfRange, "Unknown error"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_line);
    testing_support::TestMachine machine;
    tinto::ResetProgramState();
    // An error in the middle of a graphics screen: the routine leaves it for the text mode.
    const int status = platform::RunProgram([&] {
      platform::TrapErrors(tinto::ErrorRoutine);
      platform::SetScreenMode(12);
      platform::RaiseError(c.error);
    });
    // Status 1 marks an end through the error routine; the other tests expect 0 from a normal end.
    EXPECT_EQ(status, 1);
    const platform::DisplayAdapter& adapter = platform::Pc().adapter();
    EXPECT_EQ(platform::CurrentScreenMode(), 0);
    const std::vector<std::string> lines = adapter.TextScreenUtf8();
    // Trailing spaces are cut before comparing, because the text-screen lines are padded.
    EXPECT_EQ(lines[0].substr(0, lines[0].find_last_not_of(' ') + 1), c.first_line);
    EXPECT_EQ(lines[1].substr(0, lines[1].find_last_not_of(' ') + 1), "Program abort");
    EXPECT_EQ(lines[2].find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(machine.host.tones(), 1) << "one beep";
    EXPECT_GE(machine.host.elapsed_ms(), 3000) << "the message stays three seconds";
  }
}

}  // namespace
