// The help screen of the F1 key trap: its text over each of the three screens, and the picture
// put back pixel for pixel into whatever wait it interrupted.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/machine/display.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/runtime/basic.h"
#include "platform/runtime/traps.h"
#include "tests/app/app_harness.h"
#include "tinto/procedures.h"
#include "tinto/program.h"
#include "tinto/state.h"
#include "tinto/tables.h"

namespace {

using app_test::AllPixels;
using app_test::AppRun;
using app_test::Cp;
using app_test::PaletteAt;
using app_test::SameSnapshot;
using app_test::ShowsStrokes;
using app_test::ShowsText;
using app_test::Snapshot;
using app_test::TakeSnapshot;

// The first and last lines of the long help, and of the short help the 256-colour screen uses, in
// code page 866.
const std::string kFirstLine =
    Cp("        Эта программа предназначена для подбора цветов и их сочетаний.");
const std::string kLastLongLine = Cp("что, впрочем, для глаза все равно незаметно).");
const std::string kFirstShortLine = Cp("     На экран выведены 256  окошек  разного  размера,");
const std::string kLastShortLine = Cp("жить на 4 (и при желании прибавить 3).");

void ExpectEgaHelp() {
  EXPECT_EQ(platform::CurrentScreenMode(), 9);
  // On the EGA screen the help is drawn by the stroke renderer. Each strip checked holds just that
  // one line, and the screen stays white below y 318.
  EXPECT_TRUE(ShowsStrokes({{kFirstLine, 33, 13}}, 0, 8, 639, 17));
  EXPECT_TRUE(ShowsStrokes({{kLastLongLine, 33, 313}}, 0, 308, 639, 317));
  EXPECT_TRUE(AllPixels(0, 318, 639, 349, 15));
}

void ExpectVgaHelp() {
  EXPECT_EQ(platform::CurrentScreenMode(), 12);
  // The VGA screen prints the help in 8x14 text cells instead, from row 2 to row 32, with white
  // above and below.
  EXPECT_TRUE(ShowsText(2, 2, kFirstLine, 0, 15));
  EXPECT_TRUE(ShowsText(32, 2, kLastLongLine, 0, 15));
  EXPECT_TRUE(AllPixels(0, 0, 639, 13, 15));
  EXPECT_TRUE(AllPixels(0, 462, 639, 479, 15));
}

void Expect256Help() {
  EXPECT_EQ(platform::CurrentScreenMode(), 13);
  EXPECT_TRUE(ShowsStrokes({{kFirstShortLine, 3, 3}}, 0, 0, 319, 6));
  EXPECT_TRUE(ShowsStrokes({{kLastShortLine, 3, 195}}, 0, 192, 319, 199));
  // Only the short lines are shown: nothing of the long help reaches beyond them.
  EXPECT_TRUE(AllPixels(319, 0, 319, 199, 15));
}

// before sets up the screen and call brings up the help. The after step and check_after prove that
// the interrupted wait still takes input once the help is gone.
struct HelpCase {
  const char* what;
  std::function<void(AppRun&)> before;
  std::function<void(AppRun&)> call;  // what brings up the help
  std::function<void()> shown;
  std::vector<int> skip;  // pixels a blinking cursor may change (x1, y1, x2, y2)
  std::function<void(AppRun&)> after;
  std::function<void()> check_after;
};

TEST(HelpScreen, OverEveryScreenAndWaitThenBackPixelForPixel) {
  const auto f1 = [](AppRun& run) { run.Keys("<F1>"); };
  const auto nothing = [](AppRun&) {};
  // Each skip rectangle is where that wait draws its blinking cursor; in the editing mode, x
  // 80..87 of row 2 is column 11, the last cell of the label. In the editing-mode case red is
  // level 1 (4) before the help, and the Right after it makes red 2, which is 32.
  const HelpCase cases[] = {
      {"EGA", nothing, f1, ExpectEgaHelp, {}, nothing, [] {}},
      {"VGA",
       [](AppRun& run) { run.Keys("<Alt+V><Right>"); },
       f1,
       ExpectVgaHelp,
       {},
       nothing,
       [] {}},
      {"256",
       [](AppRun& run) { run.Keys("<Alt+H><Right>"); },
       f1,
       Expect256Help,
       {0, 0, 3, 0},
       nothing,
       [] {}},
      {"the F1 label of the 256-colour screen",
       [](AppRun& run) { run.Keys("<Alt+H>"); },
       [](AppRun& run) { run.Click(6 * 30 + 3, 8 * 18 + 4); },
       Expect256Help,
       {0, 0, 3, 0},
       nothing,
       [] {}},
      {"the editing mode",
       [](AppRun& run) { run.Keys("<Alt+Ins><Right>"); },
       f1,
       ExpectEgaHelp,
       {80, 26, 87, 27},
       [](AppRun& run) { run.Keys("<Right>"); },
       [] { EXPECT_EQ(PaletteAt(8), 32); }},
      {"the colour-number field",
       [](AppRun& run) { run.Keys("<Alt+V><Alt+Ins><Alt+Ins>"); },
       f1,
       ExpectVgaHelp,
       {0, 14, 639, 27},
       [](AppRun& run) { run.Keys("<Esc>63<Enter>"); },
       [] { EXPECT_EQ(PaletteAt(8), 63); }},
      {"the step field",
       [](AppRun& run) { run.Keys("<Alt+H><F6>"); },
       f1,
       Expect256Help,
       {272, 150, 279, 167},
       [](AppRun& run) { run.Keys("<Esc>3<Enter><Right>"); },
       [] { EXPECT_EQ(PaletteAt(80), 197376 + 3); }},
  };
  // Snapshots are taken inside checks, when the program waits. So before is the screen as the help
  // found it, and the comparison after Space sees the screen as it was put back.
  for (const HelpCase& c : cases) {
    SCOPED_TRACE(c.what);
    AppRun run;
    c.before(run);
    Snapshot before;
    run.Check([&] { before = TakeSnapshot(); });
    c.call(run);
    run.Check([&] { c.shown(); });
    // Space ends the help here, though any key does.
    run.Keys("<Space>");
    run.Check([&] { EXPECT_TRUE(SameSnapshot(before, TakeSnapshot(), c.skip)); });
    // The interrupted wait goes on and takes the next input as usual.
    c.after(run);
    run.Check(c.check_after);
    EXPECT_EQ(run.Run(), 0);
  }
}

TEST(HelpScreen, F1EndsItLikeAnyKeyAndTheTrapIsOnAgain) {
  AppRun run;
  Snapshot before;
  run.Check([&] { before = TakeSnapshot(); });
  // The second F1 ends the help, as any key would, and leaves the screen unchanged. The third F1
  // shows the help again, so the trap is back on after the help returns.
  run.Keys("<F1><F1>");
  run.Check([&] { EXPECT_TRUE(SameSnapshot(before, TakeSnapshot())); });
  run.Keys("<F1>");
  run.Check(ExpectEgaHelp);
  run.Keys("<Space>");
  run.Check([&] { EXPECT_TRUE(SameSnapshot(before, TakeSnapshot())); });
  // The key that ended the help was consumed; the next one reaches the screen.
  run.Keys("<Right>");
  run.Check([] { EXPECT_EQ(PaletteAt(1), 8); });
  EXPECT_EQ(run.Run(), 0);
}

TEST(HelpScreen, ClicksMadeDuringTheHelpAreForgotten) {
  using platform::ButtonState;
  using platform::MouseButton;
  using platform::MouseButtonEvent;
  const auto both = [](ButtonState state) {
    return MouseButtonEvent{MouseButton::kLeft, state, true};
  };
  struct Case {
    const char* what;
    const char* screen_keys;
    std::function<void(AppRun&)> during_help;  // the help ends with Space right after this
    std::function<void(AppRun&)> after_help;
    int mode;
  };
  // Every case must end in the same mode with the same picture as before the help. A click during
  // the help, or a button released only after it, must not reach the screen beneath.
  const Case cases[] = {
      {"VGA, a click on the Alt+H label", "<Alt+V>", [](AppRun& run) { run.ClickCell(18, 60); },
       [](AppRun&) {}, 12},
      {"EGA, both buttons clicked", "", [](AppRun& run) { run.ClickBoth(300, 300); },
       [](AppRun&) {}, 9},
      {"256, both buttons clicked", "<Alt+H>", [](AppRun& run) { run.ClickBoth(300, 180); },
       [](AppRun&) {}, 13},
      {"EGA, both buttons still held as the help ends", "",
       [&](AppRun& run) {
         run.MoveTo(300, 300);
         // The press is queued straight on the host, so its release can come only after Space has
         // ended the help.
         run.machine.host.Enqueue(both(ButtonState::kDown));
       },
       [&](AppRun& run) { run.machine.host.Enqueue(both(ButtonState::kUp)); }, 9},
      {"256, the left button held on the Esc label as the help ends", "<Alt+H>",
       [](AppRun& run) {
         run.MoveTo(30, 8 * 18 + 4);
         // The release of this held button falls after the help, yet the check must still find
         // mode 13 and the same picture.
         run.machine.Button(MouseButton::kLeft, ButtonState::kDown);
       },
       [](AppRun& run) { run.machine.Button(MouseButton::kLeft, ButtonState::kUp); }, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppRun run;
    run.Keys(c.screen_keys);
    Snapshot before;
    run.Check([&] { before = TakeSnapshot(); });
    run.Keys("<F1>");
    c.during_help(run);
    run.Keys("<Space>");
    c.after_help(run);
    run.Check([&] {
      EXPECT_EQ(platform::CurrentScreenMode(), c.mode);
      EXPECT_TRUE(SameSnapshot(before, TakeSnapshot(), {0, 0, 3, 0}));
    });
    EXPECT_EQ(run.Run(), 0);
  }
}

TEST(HelpScreen, F1BeforeTheFirstScreenDoesNothing) {
  // Pressed during the start-up screen, the key is not trapped yet and is discarded with
  // everything else typed before the first screen.
  AppRun run;
  // Typed before the program runs, both keys arrive during the start-up screen, when F1 is not
  // trapped yet. Entry 1 still being 1 shows that the Right was thrown away too.
  run.machine.TypeAhead(platform::PcKey::kF1);
  run.machine.TypeAhead(platform::PcKey::kRight);
  run.Check([&] {
    EXPECT_EQ(platform::CurrentScreenMode(), 9);
    EXPECT_TRUE(ShowsText(25, 34, Cp("<F1> - помощь")));
    EXPECT_TRUE(ShowsText(12, 12, "\xFB"));
    EXPECT_EQ(PaletteAt(1), 1) << "the key typed ahead was not discarded";
  });
  run.Keys("<Right>");
  run.Check([] { EXPECT_EQ(PaletteAt(1), 8); });
  EXPECT_EQ(run.Run(), 0);

  // Called with no screen shown at all, the help returns at once and leaves the trap alone.
  testing_support::TestMachine machine;
  tinto::ResetProgramState();
  tinto::AllocateAndFillTables();
  platform::TrapKey(1, tinto::HelpScreen);
  platform::KeyTrapOn(1);
  EXPECT_NO_THROW(tinto::HelpScreen());
  EXPECT_TRUE(platform::KeyTrapIsOn(1));
  EXPECT_EQ(platform::CurrentScreenMode(), 0);
  tinto::ResetProgramState();
}

}  // namespace
