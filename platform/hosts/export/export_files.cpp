#include "platform/hosts/export/export_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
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
    // Claim every name of the set first; a name that is taken sends the whole set on to the
    // next number, and the empty files claimed so far in this round are given back.
    std::vector<std::string> claimed;
    std::vector<int> fds;
    bool taken = false;
    for (const FileToWrite& file : files) {
      const std::string path = NumberedPath(dir, stem, number, file.suffix);
      const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) {
        const int open_errno = errno;
        for (const int open_fd : fds) close(open_fd);
        RemoveAll(claimed);
        if (open_errno == EEXIST) {
          taken = true;
          break;
        }
        error = path + ": " + std::strerror(open_errno);
        return false;
      }
      claimed.push_back(path);
      fds.push_back(fd);
    }
    if (taken) continue;

    bool written = true;
    int write_errno = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (written && !WriteAll(fds[i], files[i].bytes)) {
        written = false;
        write_errno = errno;
        error = claimed[i] + ": " + std::strerror(write_errno);
      }
      // A full disk may show only when the file is closed.
      if (close(fds[i]) != 0 && written) {
        written = false;
        error = claimed[i] + ": " + std::strerror(errno);
      }
    }
    if (!written) {
      RemoveAll(claimed);
      return false;
    }
    paths = claimed;
    return true;
  }
  error = NumberedPath(dir, stem, kMostNumbers, files.front().suffix) +
          ": every numbered name is taken";
  return false;
}

}  // namespace platform
