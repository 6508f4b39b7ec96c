#include "platform/hosts/export/export_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/hosts/export/output_file.h"

namespace platform {

namespace {

// More sets of one kind than anyone keeps in a folder; past this the folder is taken to be
// unusable rather than searched for ever.
constexpr int kMostNumbers = 100000;

std::string NumberedPath(const std::string& dir, const std::string& stem, int number,
                         const std::string& suffix) {
  std::string path = dir.empty() ? std::string() : dir + "/";
  path += stem;
  if (number > 1) path += "-" + std::to_string(number);
  return path + suffix;
}

void RemoveAll(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) unlink(path.c_str());
}

std::string ScreenName(const ModeInfo& mode, const char* times_sign) {
  if (!mode.graphics) return "text";
  const std::string size = std::to_string(mode.width) + times_sign + std::to_string(mode.height);
  if (mode.colours >= 256) return "256 " + size;
  if (mode.height >= 480) return "VGA " + size;
  return "EGA " + size;
}

}  // namespace

std::string ScreenDisplayName(const ModeInfo& mode) {
  // The multiplication sign in UTF-8, spelt out so that the source character set cannot change it.
  return ScreenName(mode, "\xC3\x97");
}

std::string ScreenAsciiName(const ModeInfo& mode) {
  return ScreenName(mode, "x");
}

std::string ScreenFileTag(const ModeInfo& mode) {
  if (!mode.graphics) return "text";
  if (mode.colours >= 256) return "256";
  if (mode.height >= 480) return "vga";
  if (mode.width < 640) return "ega320";
  return "ega";
}

bool WriteNumberedFiles(const std::string& dir, const std::string& stem,
                        const std::vector<FileToWrite>& files, std::vector<std::string>& paths,
                        std::string& error) {
  paths.clear();
  if (files.empty()) return true;
  for (int number = 1; number <= kMostNumbers; ++number) {
    // A number is used only when every name of the set is free, so that the files of one
    // request share it.
    bool taken = false;
    for (const FileToWrite& file : files) {
      struct stat info {};
      if (lstat(NumberedPath(dir, stem, number, file.suffix).c_str(), &info) == 0) taken = true;
    }
    if (taken) continue;

    // Each file is written whole under a temporary name and then given its own without
    // replacing anything: a name taken meanwhile sends the set on to the next number, and the
    // files of this round (ours alone) are removed again.
    std::vector<std::string> placed;
    for (const FileToWrite& file : files) {
      const std::string path = NumberedPath(dir, stem, number, file.suffix);
      const std::string_view bytes(reinterpret_cast<const char*>(file.bytes.data()),
                                   file.bytes.size());
      OutputFailure failure;
      if (!WriteOutputFile(path, bytes, ExistingFile::kNeverReplace, FileAccess::kShared,
                           failure)) {
        RemoveAll(placed);
        if (failure.error_number == EEXIST) {
          taken = true;
          break;
        }
        error = failure.message;
        return false;
      }
      placed.push_back(path);
    }
    if (taken) continue;
    paths = placed;
    return true;
  }
  error = NumberedPath(dir, stem, kMostNumbers, files.front().suffix) +
          ": every numbered name is taken";
  return false;
}

}  // namespace platform
