// The real program when its surroundings fail: the X server dies under it, or its window is
// closed (by a signal or by the window manager) while it is deep inside a screen. It must end,
// never hang, never leave a core dump, and say why when it ends badly.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/x_display.h"

namespace e2e {
namespace {

class RealProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = MissingTool({"Xvfb", "xdotool", "import", "timeout"});
        !missing.empty()) {
      GTEST_SKIP() << missing << " is not installed; the real window is not tested";
    }
    ASSERT_EQ(access(kTintoBinary.c_str(), X_OK), 0) << kTintoBinary << " is missing";
    ASSERT_FALSE(dir_.path().empty());
    std::string reason;
    if (!display_.Start(dir_.path(), 1024, 768, reason)) GTEST_SKIP() << reason;
  }

  std::string X(const std::string& command) { return RunOnDisplay(display_.name(), command); }
  std::string Log() { return ReadFile(dir_.path() + "/tinto.log"); }

  // Starts the program and waits until its first editor screen is up (the start-up screen
  // pauses for a second at a time, so the picture must stay still for longer than that).
  void StartAndWaitForTheEditor() {
    window_ = StartTinto(tinto_, display_.name(), dir_.path() + "/tinto.log");
    ASSERT_FALSE(window_.empty()) << "no window appeared: " << Log();
    X("xdotool windowfocus --sync " + window_);
    settled_ =
        SettledPicture(display_.name(), window_, milliseconds(2500), milliseconds(40000), 400);
    ASSERT_TRUE(settled_) << "the start-up screen never ended";
  }

  // Presses the keys and waits until the picture has changed from the last settled one and come
  // to rest again.
  void PressAndSee(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
      X("xdotool key " + key);
      std::this_thread::sleep_for(milliseconds(300));
    }
    std::optional<Picture> now =
        SettledPicture(display_.name(), window_, milliseconds(800), milliseconds(15000), 400);
    ASSERT_TRUE(now) << "the picture did not come to rest after the keys";
    const long area = static_cast<long>(now->width) * now->height;
    EXPECT_GT(Difference(*settled_, *now), area / 50) << "the keys changed nothing on the screen";
    settled_ = std::move(now);
  }

  ScratchDir dir_;
  PrivateDisplay display_;
  Child tinto_;
  std::string window_;
  std::optional<Picture> settled_;
};

// --- the window closed in the middle of a screen

enum class CloseBy { kSignal, kWindowManager };

struct CloseCase {
  const char* name;
  std::vector<std::string> keys;  // X key names that lead to the screen
  CloseBy close_by;
};

class ClosedWindow : public RealProgram, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosedWindow, EndsTheProgramAtOnceWithStatusZero) {
  const CloseCase& c = GetParam();
  StartAndWaitForTheEditor();
  if (HasFatalFailure()) return;
  PressAndSee(c.keys);
  if (HasFatalFailure()) return;
  if (c.close_by == CloseBy::kSignal) {
    tinto_.Signal(SIGTERM);
  } else {
    std::string reason;
    if (!CloseLikeWindowManager(display_.name(), window_, reason)) GTEST_SKIP() << reason;
  }
  const std::optional<ExitInfo> end = tinto_.WaitFor(milliseconds(5000));
  ASSERT_TRUE(end) << "the program is still running after its window was closed";
  EXPECT_FALSE(end->signalled) << end->Describe();
  EXPECT_EQ(end->code, 0) << Log();
}

INSTANTIATE_TEST_SUITE_P(
    Moments, ClosedWindow,
    ::testing::Values(CloseCase{"HelpOverEga", {"F1"}, CloseBy::kSignal},
                      CloseCase{"EditingMode", {"alt+Insert"}, CloseBy::kSignal},
                      CloseCase{"NumberField", {"alt+Insert", "alt+Insert"}, CloseBy::kSignal},
                      CloseCase{"HelpOver256", {"alt+h", "F1"}, CloseBy::kSignal},
                      CloseCase{"HelpByWindowManager", {"alt+v", "F1"}, CloseBy::kWindowManager},
                      CloseCase{"EditingByWindowManager", {"alt+Insert"}, CloseBy::kWindowManager}),
    [](const ::testing::TestParamInfo<CloseCase>& param_info) { return param_info.param.name; });

// --- the display server going away

TEST_F(RealProgram, EndsWithAMessageWhenTheDisplayDiesDuringTheStartUpScreen) {
  window_ = StartTinto(tinto_, display_.name(), dir_.path() + "/tinto.log");
  ASSERT_FALSE(window_.empty()) << "no window appeared: " << Log();
  std::this_thread::sleep_for(milliseconds(1500));
  ASSERT_TRUE(tinto_.running());
  display_.server().Signal(SIGKILL);
  const std::optional<ExitInfo> end = tinto_.WaitFor(milliseconds(10000));
  ASSERT_TRUE(end) << "the program hangs without its display";
  EXPECT_FALSE(end->signalled) << end->Describe();
  if (end->code != 0) {
    EXPECT_FALSE(Log().empty()) << "it ended with " << end->Describe() << " but said nothing";
  }
}

TEST_F(RealProgram, EndsWithAMessageWhenTheDisplayDiesInTheNumberField) {
  StartAndWaitForTheEditor();
  if (HasFatalFailure()) return;
  PressAndSee({"alt+v", "alt+Insert", "alt+Insert"});
  if (HasFatalFailure()) return;
  display_.server().Signal(SIGKILL);
  const std::optional<ExitInfo> end = tinto_.WaitFor(milliseconds(10000));
  ASSERT_TRUE(end) << "the program hangs without its display";
  EXPECT_FALSE(end->signalled) << end->Describe();
  if (end->code != 0) {
    EXPECT_FALSE(Log().empty()) << "it ended with " << end->Describe() << " but said nothing";
  }
}

}  // namespace
}  // namespace e2e
