// The window's own texts and settings: the title, the first window size, integer scaling, and
// the remembered size with the file it is kept in.
#include "platform/hosts/window/window_options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/read_file.h"

namespace {

using platform::CopyFormat;
using platform::PictureRect;
using platform::Scaling;
using platform::TitleState;
using platform::WindowSettings;
using platform::WindowSize;
using testing_support::ReadFile;

// The title is joined with " — ". The first flag picks РУС over LAT and the second INS over OVR;
// the copy format gives its own words. When the message is empty, the host-keys hint closes the
// title.
TEST(WindowTitle, TellsTheScreenTheTogglesTheFormatAndTheLastMessage) {
  struct Case {
    TitleState state;
    const char* title;
  };
  const Case cases[] = {
      {{"VGA 640×480", false, true, CopyFormat::kHashHex, ""},
       "TINTO — VGA 640×480 — LAT INS — copy #RRGGBB — Ctrl+Shift+H: host keys"},
      {{"EGA 640×350", true, false, CopyFormat::kRgb8, ""},
       "TINTO — EGA 640×350 — РУС OVR — copy R,G,B 0..255 — Ctrl+Shift+H: host keys"},
      {{"256 320×200", true, true, CopyFormat::kRgb6, ""},
       "TINTO — 256 320×200 — РУС INS — copy R,G,B 0..63 — Ctrl+Shift+H: host keys"},
      // A message stands where the hint was, for as long as it is shown.
      {{"text", false, false, CopyFormat::kProgramNumber, "copied 61 (entry 5)"},
       "TINTO — text — LAT OVR — copy colour number — copied 61 (entry 5)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(platform::WindowTitle(c.state), c.title);
  }
}

// The cases show the share: 1130 usable rows take 960 rows but 1129 do not, so twice the size
// needs about 85% of the height. Below one times the size, the window shrinks with 4:3 kept (500
// rows give 424 by 566). A floor of 160x120 applies, and an empty report gives 640x480.
TEST(WindowSize, PicksTheLargestWholeMultipleWithinMostOfTheDesktop) {
  struct Case {
    const char* name;
    WindowSize usable;
    WindowSize expected;
  };
  const Case cases[] = {
      {"1440p less a panel", {2560, 1400}, {1280, 960}},
      {"4K less a panel", {3840, 2120}, {1920, 1440}},
      {"full HD less a panel: twice would take more than the share", {1920, 1050}, {640, 480}},
      {"1280x1024: 960 rows would leave too little", {1280, 1024}, {640, 480}},
      {"exactly enough for twice", {1506, 1130}, {1280, 960}},
      {"just too little for twice", {1506, 1129}, {640, 480}},
      {"a desktop smaller than the screen", {800, 500}, {566, 424}},
      {"a tiny desktop keeps a usable window", {100, 100}, {160, 120}},
      {"a desktop that reported nothing", {0, 0}, {640, 480}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowSize size = platform::ChooseWindowSize(c.usable);
    EXPECT_EQ(size, c.expected) << size.width << "x" << size.height;
  }
}

// Integer scaling multiplies the frame width and makes the height 4:3 of it, then centres the
// result. For 1500x1100 with VGA, 1280x960 sits at ((1500-1280)/2, (1100-960)/2) = (110, 70). Fit
// fills the height instead: 1100 rows give 1467 columns at x 16. Below one times, integer scaling
// behaves as fit: 600x400 gives 533x400 at x 33.
TEST(WindowScaling, IntegerScalingUsesWholeMultiplesOfTheWidthInFourToThree) {
  struct Case {
    const char* name;
    Scaling scaling;
    int window_width, window_height, frame_width, frame_height;
    double pixel_aspect;
    PictureRect expected;
  };
  const Case cases[] = {
      {"VGA, room for twice and a bit",
       Scaling::kInteger,
       1500,
       1100,
       640,
       480,
       1.0,
       {110, 70, 1280, 960}},
      {"the same window scaled to fit",
       Scaling::kFit,
       1500,
       1100,
       640,
       480,
       1.0,
       {16, 0, 1467, 1100}},
      {"EGA: twice as wide, 4:3 tall",
       Scaling::kInteger,
       1400,
       1000,
       640,
       350,
       480.0 / 350,
       {60, 20, 1280, 960}},
      {"256: four times as wide",
       Scaling::kInteger,
       1300,
       1000,
       320,
       200,
       1.2,
       {10, 20, 1280, 960}},
      {"256: a window that takes three times",
       Scaling::kInteger,
       1100,
       800,
       320,
       200,
       1.2,
       {70, 40, 960, 720}},
      {"a window smaller than one times falls back to fit",
       Scaling::kInteger,
       600,
       400,
       640,
       480,
       1.0,
       {33, 0, 533, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PictureRect rect = platform::PlacePicture(c.scaling, c.window_width, c.window_height,
                                                    c.frame_width, c.frame_height, c.pixel_aspect);
    EXPECT_EQ(rect, c.expected) << rect.x << "," << rect.y << " " << rect.width << "x"
                                << rect.height;
  }
}

// An absolute XDG_CONFIG_HOME wins. A null, empty or relative one falls back to HOME/.config.
// Without an absolute HOME the path is empty.
TEST(WindowSettings, KeepsTheFileWhereTheDesktopKeepsConfiguration) {
  struct Case {
    const char* xdg_config_home;
    const char* home;
    const char* path;
  };
  const Case cases[] = {
      {"/x/conf", "/home/u", "/x/conf/tinto/window.conf"},
      {nullptr, "/home/u", "/home/u/.config/tinto/window.conf"},
      {"", "/home/u", "/home/u/.config/tinto/window.conf"},
      // A relative value is not to be used.
      {"conf", "/home/u", "/home/u/.config/tinto/window.conf"},
      {nullptr, nullptr, ""},
      {nullptr, "relative", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(platform::WindowSettingsPath(c.xdg_config_home, c.home), c.path);
  }
}

// Writing and then parsing must return both scalings unchanged.
TEST(WindowSettings, ReadsBackWhatItWroteAndIgnoresADamagedFile) {
  const WindowSettings integer{{1500, 1100}, Scaling::kInteger};
  EXPECT_EQ(platform::ParseWindowSettings(platform::FormatWindowSettings(integer)), integer);
  const WindowSettings fit{{800, 600}, Scaling::kFit};
  EXPECT_EQ(platform::ParseWindowSettings(platform::FormatWindowSettings(fit)), fit);

  struct Case {
    const char* name;
    const char* text;
    std::optional<WindowSettings> expected;
  };
  // Hand-edited text may use CRLF, '#' comments, blank lines, spaces around '=' and unknown keys.
  // A missing or unknown scaling gives kFit. Any bad or missing width or height rejects the whole
  // file, including 99999999999, which lies beyond an int.
  const Case cases[] = {
      {"edited by hand", "# mine\r\n  width = 1000 \r\n\r\nheight=700\r\ncolour=blue\r\n",
       WindowSettings{{1000, 700}, Scaling::kFit}},
      {"an unknown scaling keeps the usual one", "width=1000\nheight=700\nscaling=huge\n",
       WindowSettings{{1000, 700}, Scaling::kFit}},
      {"no height", "width=1000\n", std::nullopt},
      {"not a number", "width=wide\nheight=700\n", std::nullopt},
      {"trailing rubbish", "width=1000px\nheight=700\n", std::nullopt},
      {"too small", "width=10\nheight=700\n", std::nullopt},
      {"too large", "width=1000\nheight=99999999999\n", std::nullopt},
      {"negative", "width=-1000\nheight=700\n", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::ParseWindowSettings(c.text), c.expected);
  }
}

// Each test gets a fresh private folder from mkdtemp. mkdtemp fills in the XXXXXX of the pattern
// in place, so dir_ holds the real name, and TearDown removes the folder with everything in it.
class SettingsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "tinto_settings_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string File(const std::string& name) const { return dir_ + "/" + name; }
  std::string dir_;
};

// Ctrl+Shift+W writes through no link: the temporary file is one of our own, fresh and private,
// whatever has been planted beside the settings, under the name a process id would predict
// included.
TEST_F(SettingsFolder, WritesAPrivateFileAndNoPlantedLink) {
  // A link named with this process's id and ".new-" points at another file. Writing the temporary
  // file through that name would overwrite the victim.
  const std::string path = File("tinto/window.conf");
  ASSERT_EQ(mkdir(File("tinto").c_str(), 0700), 0);
  std::ofstream(File("victim")) << "not yours";
  const std::string planted = path + ".new-" + std::to_string(getpid());
  ASSERT_EQ(symlink(File("victim").c_str(), planted.c_str()), 0);

  std::string error;
  // The write must leave the settings as a regular file with mode 0600, the victim untouched and
  // the planted link still a link.
  ASSERT_TRUE(platform::WriteSettingsFile(path, "width=900\nheight=700\n", error)) << error;
  EXPECT_EQ(ReadFile(path), "width=900\nheight=700\n");
  EXPECT_EQ(ReadFile(File("victim")), "not yours");
  struct stat info {};
  ASSERT_EQ(lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  // Only the permission bits are compared, since st_mode also holds the file type.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // The planted link is somebody else's and stays; nothing else is left in the folder.
  ASSERT_EQ(lstat(planted.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  std::string complaint;
  // The written file must read back as 900x700 with the default fit scaling and no complaint.
  EXPECT_EQ(platform::ReadSettingsFile(path, complaint),
            (WindowSettings{{900, 700}, Scaling::kFit}));
  EXPECT_EQ(complaint, "");
}

// Only a small regular file is read. The zero device would be read until memory runs out and a
// pipe would hold the window back before it opens; each gives the usual size and one line.
TEST_F(SettingsFolder, ReadsOnlyASmallRegularFile) {
  // A null complaint_end expects the settings and an empty complaint. Otherwise it expects no
  // settings and the complaint to be the path plus that ending, or empty when the ending is empty,
  // as for a missing file.
  const std::string valid = "width=900\nheight=700\n";
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* complaint_end;  // nullptr: no complaint and the settings are read
  };
  const Case cases[] = {
      {"regular file", [&](const std::string& path) { std::ofstream(path) << valid; }, nullptr},
      {"no file", [](const std::string&) {}, ""},
      {"larger than settings ever are",
       [&](const std::string& path) {
         // The valid lines plus 8193 more bytes exceed the 4096-byte limit named in the complaint.
         std::ofstream(path) << valid << std::string(8192, '#') << "\n";
       },
       ": larger than 4096 bytes, more than settings ever take; the usual window size is used"},
      {"link to the zero device",
       [](const std::string& path) { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); },
       ": not a regular file; the usual window size is used"},
      // Users who keep their settings elsewhere and link them in still have them read.
      {"link to a regular file",
       [&](const std::string& path) {
         // The target lies beside the link, so the link leads to a small regular file that should
         // be read.
         const std::string target = path + ".kept";
         std::ofstream(target) << valid;
         ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
       },
       nullptr},
      {"pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
       ": not a regular file; the usual window size is used"},
      {"folder", [](const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0700), 0); },
       ": not a regular file; the usual window size is used"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // &c - cases is the case's index, so each case gets its own path, e.g. window-3.conf for the
    // zero-device link.
    const std::string path = File(std::string("window-") + std::to_string(&c - cases) + ".conf");
    c.make(path);
    // Starting with "stale" shows that the reader replaces the complaint, clearing it when there
    // is nothing to say.
    std::string complaint = "stale";
    const std::optional<WindowSettings> read = platform::ReadSettingsFile(path, complaint);
    if (c.complaint_end == nullptr) {
      EXPECT_EQ(read, (WindowSettings{{900, 700}, Scaling::kFit}));
      EXPECT_EQ(complaint, "");
    } else {
      EXPECT_EQ(read, std::nullopt);
      EXPECT_EQ(complaint, std::string(c.complaint_end).empty() ? "" : path + c.complaint_end);
    }
  }
}

}  // namespace

// No arguments means run with status 0. A lone --help or --version prints its answer and exits 0
// without running. Anything else exits 2 and names the first argument that is not accepted; with
// "--help --version" that is the second one.
TEST(CommandLine, AnswersHelpAndVersionAndRefusesEverythingElse) {
  struct Case {
    std::vector<std::string> arguments;
    bool run;
    int exit_status;
    const char* output_starts;  // "" for no output
    const char* error;          // "" for no message
  };
  const Case cases[] = {
      {{}, true, 0, "", ""},
      {{"--help"}, false, 0, "usage: tinto [--help | --version]\n", ""},
      {{"--version"}, false, 0, "tinto 9.1\n", ""},
      {{"-h"},
       false,
       2,
       "",
       "tinto: unexpected argument '-h'; usage: tinto [--help | --version]\n"},
      {{"palette.gpl"},
       false,
       2,
       "",
       "tinto: unexpected argument 'palette.gpl'; usage: tinto [--help | --version]\n"},
      // Either option is answered only on its own.
      {{"--help", "--version"},
       false,
       2,
       "",
       "tinto: unexpected argument '--version'; usage: tinto [--help | --version]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments[0]);
    // The version passed in appears after "tinto " in the --version output.
    const platform::CommandLineAnswer answer = platform::AnswerCommandLine(c.arguments, "9.1");
    EXPECT_EQ(answer.run, c.run);
    EXPECT_EQ(answer.exit_status, c.exit_status);
    // rfind with position 0 tests for a prefix; an empty prefix always matches, so the next line
    // checks for no output separately.
    EXPECT_EQ(answer.output.rfind(c.output_starts, 0), 0u) << answer.output;
    EXPECT_EQ(answer.output.empty(), std::string(c.output_starts).empty()) << answer.output;
    EXPECT_EQ(answer.error, c.error);
  }
}
