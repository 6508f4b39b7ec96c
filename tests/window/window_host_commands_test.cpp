// The window host's commands inside this process, on a private X display: the desktop clipboard
// itself, and the copy, format, save and title behaviour of a host that shows a known screen.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/hosts/window/clipboard.h"
#include "platform/hosts/window/window_host.h"
#include "platform/machine/clock.h"
#include "platform/machine/display.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/runtime/cp866.h"
#include "tests/window/xvfb_support.h"

// Last: the X library's names are macros that would reach into the headers above.
#include <X11/Xlib.h>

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
  EXPECT_NE(host_->Title().find("not copied"), std::string::npos) << host_->Title();
  EXPECT_EQ(host_->Message(), "not copied: the desktop said no");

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
  // A screen the program names is called so until the next mode switch.
  platform::NameScreen("start-up screen");
  ShowPicture();
  EXPECT_EQ(host_->Title(),
            "TINTO — start-up screen — РУС INS — copy #RRGGBB — Ctrl+Shift+H: host keys");
  platform::SetScreenMode(9);
  ShowPicture();
  EXPECT_EQ(host_->Title().rfind("TINTO — EGA 640×350 — ", 0), 0u) << host_->Title();
}

// The part of the title after its last dash: the message, or the hint.
std::string TitleMessage(const std::string& title) {
  const std::string dash = " \xE2\x80\x94 ";
  return title.substr(title.rfind(dash) + dash.size());
}

std::size_t CodePoints(const std::string& utf8) {
  std::size_t count = 0;
  for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

// A 640-pixel title has room for about 30 characters after the screen, the toggles and the
// format; every host command's message fits there, and the details are kept for the overlay.
TEST_F(HostOnPrivateDisplay, EveryMessageFitsANarrowTitle) {
  OpenHostOnVgaScreen();
  FakeClipboard clipboard;
  host_->SetClipboard(&clipboard);
  const WindowKeyAction commands[] = {
      WindowKeyAction::kCopyColour,       WindowKeyAction::kNextCopyFormat,
      WindowKeyAction::kSavePalette,      WindowKeyAction::kSaveScreenshot,
      WindowKeyAction::kToggleScaling,    WindowKeyAction::kRememberWindowSize,
      WindowKeyAction::kForgetWindowSize, WindowKeyAction::kForgetWindowSize,
      WindowKeyAction::kToggleFullscreen, WindowKeyAction::kRememberWindowSize,
      WindowKeyAction::kToggleFullscreen,
  };
  for (const WindowKeyAction command : commands) {
    host_->RunCommand(command);
    SCOPED_TRACE(host_->Message());
    EXPECT_LE(CodePoints(TitleMessage(host_->Title())), 30u) << host_->Title();
  }
  clipboard.refuse = true;
  host_->RunCommand(WindowKeyAction::kCopyColour);
  EXPECT_LE(CodePoints(TitleMessage(host_->Title())), 30u) << host_->Title();
  host_->SetExportFolder(server_->dir() + "/a/folder/that/is/not/there");
  host_->RunCommand(WindowKeyAction::kSavePalette);
  EXPECT_LE(CodePoints(TitleMessage(host_->Title())), 30u) << host_->Title();
  EXPECT_NE(host_->Message().find("/a/folder/that/is/not/there"), std::string::npos)
      << host_->Message();
}

TEST_F(HostOnPrivateDisplay, SavesPaletteAndScreenNextToEarlierOnes) {
  OpenHostOnVgaScreen();
  host_->RunCommand(WindowKeyAction::kSavePalette);
  host_->RunCommand(WindowKeyAction::kSavePalette);
  host_->RunCommand(WindowKeyAction::kSaveScreenshot);
  EXPECT_NE(host_->Title().find("saved tinto-vga-screen.png +1"), std::string::npos)
      << host_->Title();
  EXPECT_EQ(host_->Message(),
            "saved tinto-vga-screen.png, tinto-vga-screen-1280x960.png in " + server_->dir());
  const std::string& dir = server_->dir();
  EXPECT_EQ(ReadFile(dir + "/tinto-vga-palette.hex"), ReadFile(dir + "/tinto-vga-palette-2.hex"));
  // Entry 3 of the saved palette is the colour set above.
  EXPECT_NE(ReadFile(dir + "/tinto-vga-palette.gpl").find(" 40  81 121\tEntry 3"),
            std::string::npos);
  EXPECT_EQ(access((dir + "/tinto-vga-screen.png").c_str(), F_OK), 0);

  // A folder that cannot be written to is named in the title.
  host_->SetExportFolder(dir + "/missing");
  host_->RunCommand(WindowKeyAction::kSaveScreenshot);
  EXPECT_NE(host_->Title().find("not saved"), std::string::npos) << host_->Title();
  EXPECT_EQ(host_->Message().rfind("not saved: " + dir + "/missing/tinto-vga-screen.png", 0), 0u)
      << host_->Message();
}

// A letter key going down as the window library delivers it from a desktop with a US layout:
// the key, then the text it types.
void PushKeyDown(SDL_Scancode scancode, bool repeat) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.text[0] = static_cast<char>('a' + (scancode - SDL_SCANCODE_A));
  ASSERT_EQ(SDL_PushEvent(&text), 1) << SDL_GetError();
}

TEST_F(HostOnPrivateDisplay, KeepsEveryKeyOfABurstAndDropsOnlyRepeats) {
  OpenHostOnVgaScreen();
  // Forty presses at once, far more than the PC's queue holds, then a held key's repeats.
  const std::string letters = "qwertyuiopasdfghjklzxcvbnmqwertyuiopasdf";
  const SDL_Scancode rows[] = {SDL_SCANCODE_Q, SDL_SCANCODE_W, SDL_SCANCODE_E, SDL_SCANCODE_R,
                               SDL_SCANCODE_T, SDL_SCANCODE_Y, SDL_SCANCODE_U, SDL_SCANCODE_I,
                               SDL_SCANCODE_O, SDL_SCANCODE_P, SDL_SCANCODE_A, SDL_SCANCODE_S,
                               SDL_SCANCODE_D, SDL_SCANCODE_F, SDL_SCANCODE_G, SDL_SCANCODE_H,
                               SDL_SCANCODE_J, SDL_SCANCODE_K, SDL_SCANCODE_L, SDL_SCANCODE_Z,
                               SDL_SCANCODE_X, SDL_SCANCODE_C, SDL_SCANCODE_V, SDL_SCANCODE_B,
                               SDL_SCANCODE_N, SDL_SCANCODE_M};
  for (std::size_t n = 0; n < letters.size(); ++n) PushKeyDown(rows[n % 26], false);
  for (int n = 0; n < 30; ++n) PushKeyDown(SDL_SCANCODE_M, true);
  // The program takes one key at a time, as its input wait does, looking for input in between.
  std::string typed;
  for (int polls = 0; polls < 200; ++polls) {
    platform::Pc().PumpInput();
    if (const auto key = platform::Pc().keyboard().TakeKey()) {
      typed += static_cast<char>(key->character);
    }
  }
  EXPECT_EQ(typed, letters);

  // With room in the queue a held key repeats as usual.
  for (int n = 0; n < 3; ++n) PushKeyDown(SDL_SCANCODE_M, n > 0);
  // The host reads its queue again only once it is no longer fresh.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  platform::Pc().PumpInput();
  std::string repeated;
  while (const auto key = platform::Pc().keyboard().TakeKey()) {
    repeated += static_cast<char>(key->character);
  }
  EXPECT_EQ(repeated, "mmm");
}

// The host's window on the test display, found by this process's id, with the keyboard focus.
std::string FocusOwnWindow(const std::string& display) {
  const std::string window = window_testing::FirstLine(window_testing::RunOnDisplay(
      display, "xdotool search --sync --onlyvisible --pid " + std::to_string(getpid())));
  if (!window.empty())
    window_testing::RunOnDisplay(display, "xdotool windowfocus --sync " + window);
  return window;
}

// Lets the host take the desktop's events for a while, then empties the PC's queue: the
// characters of the keys that arrived, code 0 and the scan code for a key without one.
std::string KeysThatArrived() {
  std::string keys;
  for (int polls = 0; polls < 40; ++polls) {
    platform::SleepMicroseconds(20000);
    platform::Pc().PumpInput();
    while (const auto key = platform::Pc().keyboard().TakeKey()) {
      keys += static_cast<char>(key->character);
      if (key->character == 0) keys += static_cast<char>(key->scan);
    }
  }
  return keys;
}

TEST_F(HostOnPrivateDisplay, TypesTheCharactersOfTheDesktopsLayoutAndKeepsCommandsOnTheirKeys) {
  if (!window_testing::OnPath("xdotool") || !window_testing::OnPath("setxkbmap")) {
    GTEST_SKIP() << "xdotool or setxkbmap is not installed";
  }
  OpenHostOnVgaScreen();
  const std::string display = server_->display();
  ASSERT_FALSE(FocusOwnWindow(display).empty());
  struct Case {
    const char* layout;
    const char* xdotool;   // what is typed or pressed
    std::string expected;  // what reaches the program, in code page 866
  };
  const Case cases[] = {
      {"us", "type '&H3F'", "&H3F"},
      // On these layouts the same characters sit on other keys, or need Shift or AltGr there.
      {"fr", "type '&H3F'", "&H3F"},
      {"de", "type '&H3F@zy'", "&H3F@zy"},
      {"ru", "type 'йцук,.'", "\xA9\xE6\xE3\xAA,."},
      // Alt with a letter is a command of the key's position: on the French layout the key
      // marked A is where the US Q is, and the Russian У is on E's key.
      {"fr", "key alt+a", std::string("\0\x10", 2)},
      {"ru", "key alt+Cyrillic_u", std::string("\0\x12", 2)},
      {"de", "key ctrl+Left", std::string("\0\x73", 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + ": " + c.xdotool);
    window_testing::RunOnDisplay(display, std::string("setxkbmap ") + c.layout);
    KeysThatArrived();
    window_testing::RunOnDisplay(display, std::string("xdotool ") + c.xdotool);
    EXPECT_EQ(KeysThatArrived(), c.expected);
  }
  // A character code page 866 lacks is not typed as another; the title says why.
  window_testing::RunOnDisplay(display, "setxkbmap fr");
  window_testing::RunOnDisplay(display, "xdotool type 'é'");
  EXPECT_EQ(KeysThatArrived(), "");
  EXPECT_NE(host_->Title().find("cannot type é"), std::string::npos) << host_->Title();
  EXPECT_EQ(host_->Message(), "é cannot be typed: code page 866 lacks it");
  window_testing::RunOnDisplay(display, "setxkbmap us");
}

TEST_F(HostOnPrivateDisplay, NumLockAndCapsLockAreTheDesktops) {
  if (!window_testing::OnPath("xdotool") || !window_testing::OnPath("xwininfo")) {
    GTEST_SKIP() << "xdotool or xwininfo is not installed";
  }
  const std::string display = server_->display();
  // The desktop's Num Lock is on before the program starts.
  window_testing::RunOnDisplay(display, "xdotool key Num_Lock");
  OpenHostOnVgaScreen();
  EXPECT_TRUE(platform::Pc().keyboard().toggles().num_lock);
  EXPECT_FALSE(platform::Pc().keyboard().toggles().caps_lock);
  ASSERT_FALSE(FocusOwnWindow(display).empty());
  // The keypad's 6, by its key code so that no tool switches Num Lock to reach it: a digit.
  window_testing::RunOnDisplay(display, "xdotool key 85");
  EXPECT_EQ(KeysThatArrived(), "6");
  // The Num Lock key switches the desktop's and the program's together: now an arrow.
  window_testing::RunOnDisplay(display, "xdotool key Num_Lock");
  window_testing::RunOnDisplay(display, "xdotool key 85");
  EXPECT_EQ(KeysThatArrived(), std::string("\0\x4D", 2));
  EXPECT_FALSE(platform::Pc().keyboard().toggles().num_lock);

  // Switched while another window has the focus: taken over when the focus comes back.
  const std::string root_line = window_testing::RunOnDisplay(display, "xwininfo -root");
  const std::size_t id_at = root_line.find("Window id: ");
  ASSERT_NE(id_at, std::string::npos) << root_line;
  const std::string root =
      root_line.substr(id_at + 11, root_line.find(' ', id_at + 11) - id_at - 11);
  window_testing::RunOnDisplay(display, "xdotool windowfocus --sync " + root);
  KeysThatArrived();
  window_testing::RunOnDisplay(display, "xdotool key Num_Lock key Caps_Lock");
  FocusOwnWindow(display);
  KeysThatArrived();
  EXPECT_TRUE(platform::Pc().keyboard().toggles().num_lock);
  EXPECT_TRUE(platform::Pc().keyboard().toggles().caps_lock);
  // Scroll Lock stays the program's own, shown in the title.
  window_testing::RunOnDisplay(display, "xdotool key Scroll_Lock");
  KeysThatArrived();
  EXPECT_TRUE(platform::Pc().keyboard().toggles().scroll_lock);
  EXPECT_NE(host_->Title().find("РУС"), std::string::npos) << host_->Title();
  window_testing::RunOnDisplay(display, "xdotool key Num_Lock key Caps_Lock key Scroll_Lock");
}

TEST_F(HostOnPrivateDisplay, InFullScreenWhatTheTitleWouldTellIsShownOverThePicture) {
  OpenHostOnVgaScreen();
  // In a window the title tells it; nothing covers the picture.
  host_->RunCommand(WindowKeyAction::kNextCopyFormat);
  EXPECT_TRUE(host_->Overlay().empty());

  host_->RunCommand(WindowKeyAction::kToggleFullscreen);
  platform::Pc().keyboard().SetToggle(platform::Toggle::kScrollLock, platform::ToggleState::kOn);
  ShowPicture();
  std::vector<std::string> overlay = host_->Overlay();
  ASSERT_EQ(overlay.size(), 1u);
  EXPECT_EQ(overlay[0], platform::Cp866FromUtf8("РУС OVR   copy R,G,B 0..255"));
  // A host command's message comes in full, with what the title leaves out.
  host_->RunCommand(WindowKeyAction::kSavePalette);
  overlay = host_->Overlay();
  ASSERT_EQ(overlay.size(), 2u);
  EXPECT_EQ(overlay[1],
            "saved tinto-vga-palette.gpl, tinto-vga-palette.pal, "
            "tinto-vga-palette.hex in " +
                server_->dir());
  host_->RunCommand(WindowKeyAction::kToggleFullscreen);
  EXPECT_TRUE(host_->Overlay().empty());
}

// A clipboard manager of the test's own on the test display: it owns CLIPBOARD_MANAGER and,
// asked to save the clipboard, fetches its text as UTF8_STRING before it answers.
class TestClipboardManager {
 public:
  explicit TestClipboardManager(const std::string& display_name) {
    display_ = XOpenDisplay(display_name.c_str());
    if (display_ == nullptr) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    manager_ = XInternAtom(display_, "CLIPBOARD_MANAGER", False);
    XSetSelectionOwner(display_, manager_, window_, CurrentTime);
    XSync(display_, False);
    thread_ = std::thread([this] { Serve(); });
  }
  ~TestClipboardManager() {
    if (thread_.joinable()) thread_.join();
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  bool ready() const { return display_ != nullptr; }
  // The text saved, once the hand-over is over (or "" after ten seconds without one).
  std::string Saved() {
    if (thread_.joinable()) thread_.join();
    return saved_;
  }

 private:
  void Serve() {
    const Atom save_targets = XInternAtom(display_, "SAVE_TARGETS", False);
    const Atom clipboard = XInternAtom(display_, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    const Atom kept = XInternAtom(display_, "KEPT", False);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      if (XPending(display_) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type != SelectionRequest || event.xselectionrequest.target != save_targets) {
        continue;
      }
      const XSelectionRequestEvent request = event.xselectionrequest;
      XConvertSelection(display_, clipboard, utf8, kept, window_, CurrentTime);
      XEvent answer;
      do {
        XNextEvent(display_, &answer);
      } while (answer.type != SelectionNotify);
      if (answer.xselection.property != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display_, window_, kept, 0, 1024, True, AnyPropertyType, &type, &format,
                           &count, &left, &data);
        if (data != nullptr) {
          saved_.assign(reinterpret_cast<char*>(data), count);
          XFree(data);
        }
      }
      XSelectionEvent reply{};
      reply.type = SelectionNotify;
      reply.requestor = request.requestor;
      reply.selection = request.selection;
      reply.target = request.target;
      reply.property = request.property;
      reply.time = request.time;
      XSendEvent(display_, request.requestor, False, NoEventMask,
                 reinterpret_cast<XEvent*>(&reply));
      XFlush(display_);
      return;
    }
  }

  Display* display_ = nullptr;
  Window window_ = 0;
  Atom manager_ = None;
  std::thread thread_;
  std::string saved_;
};

TEST_F(HostOnPrivateDisplay, TheClipboardOffersEveryTextTargetAndOutlivesTheProgram) {
  if (!window_testing::OnPath("xclip")) GTEST_SKIP() << "xclip is not installed";
  OpenHostOnVgaScreen();
  const std::string display = server_->display();
  host_->RunCommand(WindowKeyAction::kCopyColour);
  const std::string offered =
      window_testing::RunOnDisplay(display, "xclip -o -selection clipboard -t TARGETS");
  for (const char* target : {"UTF8_STRING", "STRING", "TEXT"}) {
    EXPECT_NE(offered.find(target), std::string::npos) << target << " is not offered: " << offered;
  }
  EXPECT_EQ(window_testing::RunOnDisplay(display, "xclip -o -selection clipboard -t STRING"),
            "#285179");
  EXPECT_EQ(window_testing::RunOnDisplay(display, "xclip -o -selection clipboard -t UTF8_STRING"),
            "#285179");

  // At its end the program hands the text to the clipboard manager.
  TestClipboardManager manager(display);
  ASSERT_TRUE(manager.ready());
  platform::Pc().AttachHost(nullptr);
  host_.reset();
  EXPECT_EQ(manager.Saved(), "#285179");
}

}  // namespace
