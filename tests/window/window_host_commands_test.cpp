// The window host's commands inside this process, on a private X display: the desktop clipboard
// itself, and the copy, format, save and title behaviour of a host that shows a known screen.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/hosts/window/clipboard.h"
#include "platform/hosts/window/window_host.h"
#include "platform/machine/clock.h"
#include "platform/machine/display.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "tests/window/xvfb_support.h"

namespace {

using platform::WindowKeyAction;
using window_testing::PrivateXServer;
using window_testing::ReadFile;

// A clipboard that keeps what it is given, or refuses it.
class FakeClipboard : public platform::Clipboard {
 public:
  bool SetText(const std::string& text, std::string& error) override {
    if (refuse) {
      error = "the desktop said no";
      return false;
    }
    last = text;
    return true;
  }
  std::string GetText() override { return last; }

  bool refuse = false;
  std::string last;
};

class HostOnPrivateDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<PrivateXServer>();
    if (server_->display().empty()) GTEST_SKIP() << server_->why();
    setenv("DISPLAY", server_->display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_CONFIG_HOME", (server_->dir() + "/config").c_str(), 1);
  }
  void TearDown() override {
    platform::Pc().AttachHost(nullptr);
    host_.reset();
    server_.reset();
  }

  // A host showing the VGA screen with entry 3 as (10, 20, 30) in a block around the pointer.
  void OpenHostOnVgaScreen() {
    host_ = std::make_unique<platform::WindowHost>();
    std::string error;
    ASSERT_TRUE(host_->Open(error)) << error;
    platform::Pc().Reset();
    platform::Pc().AttachHost(host_.get());
    platform::SetScreenMode(12);
    platform::SetPaletteEntry(3, 10 + 256 * 20 + 65536 * 30);
    platform::DrawLine(100, 100, 200, 200, 3, platform::LineKind::kFilledBox);
    host_->SetExportFolder(server_->dir());
    ShowPicture();
    // After the sleep, in which the host passes on where the desktop's pointer is.
    platform::Pc().mouse().HostMoveTo(150, 150);
  }

  // The machine hands the host what changed whenever the program sleeps; a millisecond's sleep
  // does it here.
  static void ShowPicture() { platform::SleepMicroseconds(1000); }

  std::unique_ptr<PrivateXServer> server_;
  std::unique_ptr<platform::WindowHost> host_;
};

TEST_F(HostOnPrivateDisplay, TheDesktopClipboardKeepsTheTextItWasGiven) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  platform::SdlClipboard clipboard;
  for (const std::string text : {"#0A141E", "10,20,30", "РУС"}) {
    std::string error;
    ASSERT_TRUE(clipboard.SetText(text, error)) << error;
    EXPECT_EQ(clipboard.GetText(), text);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(HostOnPrivateDisplay, CopiesTheColourUnderThePointerInEachFormat) {
  OpenHostOnVgaScreen();
  FakeClipboard clipboard;
  host_->SetClipboard(&clipboard);
  const char* expected[] = {"#285179", "40,81,121", "10,20,30", "1971210"};
  for (const char* text : expected) {
    SCOPED_TRACE(text);
    host_->RunCommand(WindowKeyAction::kCopyColour);
    EXPECT_EQ(clipboard.last, text);
    EXPECT_NE(host_->Title().find(std::string("copied ") + text + " (entry 3)"), std::string::npos)
        << host_->Title();
    host_->RunCommand(WindowKeyAction::kNextCopyFormat);
  }
  EXPECT_NE(host_->Title().find("copy #RRGGBB"), std::string::npos) << host_->Title();

  // Outside the block the background is copied; a refusal is told, not hidden.
  platform::Pc().mouse().HostMoveTo(50, 50);
  host_->RunCommand(WindowKeyAction::kCopyColour);
  EXPECT_EQ(clipboard.last, "#000000");
  clipboard.refuse = true;
  host_->RunCommand(WindowKeyAction::kCopyColour);
  EXPECT_NE(host_->Title().find("not copied: the desktop said no"), std::string::npos)
      << host_->Title();

  // Back to the desktop's own clipboard: the copy reaches the X selection.
  host_->SetClipboard(nullptr);
  platform::Pc().mouse().HostMoveTo(150, 150);
  host_->RunCommand(WindowKeyAction::kCopyColour);
  EXPECT_EQ(platform::SdlClipboard().GetText(), "#285179");
}

TEST_F(HostOnPrivateDisplay, TheTitleFollowsTheScreenAndTheToggles) {
  OpenHostOnVgaScreen();
  EXPECT_EQ(host_->Title(),
            "TINTO — VGA 640×480 — LAT OVR — copy #RRGGBB — Ctrl+Shift+H: host keys");
  platform::Pc().keyboard().SetToggle(platform::Toggle::kScrollLock, platform::ToggleState::kOn);
  platform::Pc().keyboard().SetToggle(platform::Toggle::kInsert, platform::ToggleState::kOn);
  platform::SetScreenMode(13);
  ShowPicture();
  EXPECT_EQ(host_->Title(),
            "TINTO — 256 320×200 — РУС INS — copy #RRGGBB — Ctrl+Shift+H: host keys");
}

TEST_F(HostOnPrivateDisplay, SavesPaletteAndScreenNextToEarlierOnes) {
  OpenHostOnVgaScreen();
  host_->RunCommand(WindowKeyAction::kSavePalette);
  host_->RunCommand(WindowKeyAction::kSavePalette);
  host_->RunCommand(WindowKeyAction::kSaveScreenshot);
  EXPECT_NE(host_->Title().find("saved tinto-vga-screen.png, tinto-vga-screen-1280x960.png"),
            std::string::npos)
      << host_->Title();
  const std::string& dir = server_->dir();
  EXPECT_EQ(ReadFile(dir + "/tinto-vga-palette.hex"), ReadFile(dir + "/tinto-vga-palette-2.hex"));
  // Entry 3 of the saved palette is the colour set above.
  EXPECT_NE(ReadFile(dir + "/tinto-vga-palette.gpl").find(" 40  81 121\tEntry 3"),
            std::string::npos);
  EXPECT_EQ(access((dir + "/tinto-vga-screen.png").c_str(), F_OK), 0);

  // A folder that cannot be written to is named in the title.
  host_->SetExportFolder(dir + "/missing");
  host_->RunCommand(WindowKeyAction::kSaveScreenshot);
  EXPECT_NE(host_->Title().find("not saved: " + dir + "/missing/tinto-vga-screen.png"),
            std::string::npos)
      << host_->Title();
}

}  // namespace
