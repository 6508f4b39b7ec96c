// Every file the hosts write (replay records, font sheets, window exports) goes through one
// writer. It must never write into, follow or remove anything it did not create: a target that is
// a link, a device, a folder or a pipe is refused by name and left as it was, and no temporary
// file stays behind.
#include "platform/hosts/export/output_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/hosts/headless/headless_host.h"
#include "platform/hosts/headless/replay_run.h"
#include "platform/machine/display.h"
#include "platform/machine/frame.h"
#include "tests/support/read_file.h"
#include "tests/support/test_machine.h"

namespace {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = ::testing::TempDir() + "tinto_output_XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // The names in the folder, hidden ones included.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    if (DIR* dir = opendir(path_.c_str())) {
      while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      closedir(dir);
    }
    return names;
  }

 private:
  std::string path_;
};

using testing_support::ReadFile;

mode_t TypeOf(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

// The writers that take a path from the user, each writing the current screen in its own way.
struct Writer {
  const char* name;
  std::function<bool(const std::string&, std::string&)> write;
};

std::vector<Writer> Writers() {
  return {
      {"shot", platform::WriteScreenPng},
      {"palette", platform::WritePaletteFile},
      {"textscreen", platform::WriteTextScreenFile},
      {"bytes",
       [](const std::string& path, std::string& error) {
         return platform::WriteOutputFile(path, "bytes\n", error);
       }},
  };
}

// What a target may be besides a regular file, made in the scratch folder under `name`.
struct HostileTarget {
  const char* what;
  const char* kind_in_message;
  std::function<void(const ScratchFolder&, const std::string& path)> make;
};

std::vector<HostileTarget> HostileTargets() {
  return {
      // A write through the link would fill up at once; the old writer then removed the link.
      {"link to a device that is always full", "a symbolic link",
       [](const ScratchFolder&, const std::string& path) {
         ASSERT_EQ(symlink("/dev/full", path.c_str()), 0);
       }},
      {"link to somebody's file", "a symbolic link",
       [](const ScratchFolder& folder, const std::string& path) {
         std::ofstream(folder.File("precious")) << "keep me";
         ASSERT_EQ(symlink(folder.File("precious").c_str(), path.c_str()), 0);
       }},
      {"folder", "a folder",
       [](const ScratchFolder&, const std::string& path) {
         ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
       }},
      {"pipe", "a pipe",
       [](const ScratchFolder&, const std::string& path) {
         ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
       }},
  };
}

TEST(OutputFile, RefusesEveryTargetThatIsNotARegularFileAndLeavesItAlone) {
  testing_support::TestMachine machine;
  platform::SetScreenMode(0);
  for (const HostileTarget& target : HostileTargets()) {
    for (const Writer& writer : Writers()) {
      SCOPED_TRACE(std::string(writer.name) + " onto a " + target.what);
      ScratchFolder folder;
      const std::string path = folder.File("out");
      target.make(folder, path);
      const mode_t type_before = TypeOf(path);
      const std::vector<std::string> names_before = folder.Names();

      std::string error;
      EXPECT_FALSE(writer.write(path, error));
      EXPECT_EQ(error, path + ": exists and is " + target.kind_in_message + ", not a regular file");
      EXPECT_EQ(TypeOf(path), type_before);
      EXPECT_EQ(folder.Names(), names_before);
      if (names_before.size() == 2) {
        EXPECT_EQ(ReadFile(folder.File("precious")), "keep me");
      }
    }
  }
}

TEST(OutputFile, ReplacesARegularFileWholeAndLeavesNoTemporaryFile) {
  testing_support::TestMachine machine;
  platform::SetScreenMode(0);
  for (const Writer& writer : Writers()) {
    SCOPED_TRACE(writer.name);
    ScratchFolder folder;
    const std::string path = folder.File("out");
    std::ofstream(path) << std::string(100000, 'x');
    std::string error;
    ASSERT_TRUE(writer.write(path, error)) << error;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out"});
    // The same bytes as a write to a new name: nothing of the old file's longer content is left.
    ASSERT_TRUE(writer.write(folder.File("new"), error)) << error;
    EXPECT_EQ(ReadFile(path), ReadFile(folder.File("new")));
  }
}

TEST(OutputFile, NeverReplacingLeavesAnExistingFileAsItWas) {
  ScratchFolder folder;
  const std::string path = folder.File("taken");
  std::ofstream(path) << "first";
  platform::OutputFailure failure;
  EXPECT_FALSE(platform::WriteOutputFile(path, "second", platform::ExistingFile::kNeverReplace,
                                         platform::FileAccess::kShared, failure));
  EXPECT_EQ(failure.error_number, EEXIST);
  EXPECT_EQ(failure.message.rfind(path + ": ", 0), 0u) << failure.message;
  EXPECT_EQ(ReadFile(path), "first");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"taken"});
}

TEST(OutputFile, GivesTheOwnerAloneFilesThatAskForIt) {
  ScratchFolder folder;
  platform::OutputFailure failure;
  ASSERT_TRUE(platform::WriteOutputFile(folder.File("settings"), "a=1\n",
                                        platform::ExistingFile::kReplace,
                                        platform::FileAccess::kOwnerOnly, failure))
      << failure.message;
  struct stat info {};
  ASSERT_EQ(stat(folder.File("settings").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(OutputFile, RefusesNamesThatAreNoFileNamesShowingThemWhole) {
  ScratchFolder folder;
  const std::string with_nul = folder.File(std::string("a\0b", 3));
  std::string error;
  EXPECT_FALSE(platform::WriteOutputFile(with_nul, "x", error));
  EXPECT_NE(error.find("a\\x00b\""), std::string::npos) << error;
  EXPECT_TRUE(folder.Names().empty());
  EXPECT_FALSE(platform::WriteOutputFile("", "x", error));
  EXPECT_FALSE(platform::WriteOutputFile(folder.File("sub/"), "x", error));
  EXPECT_TRUE(folder.Names().empty());
}

TEST(OutputFile, SaysWhyWhenTheFolderIsMissing) {
  ScratchFolder folder;
  const std::string path = folder.File("no/such/folder/x.png");
  std::string error;
  EXPECT_FALSE(platform::WriteOutputFile(path, "x", error));
  EXPECT_EQ(error, path + ": No such file or directory");
}

}  // namespace
