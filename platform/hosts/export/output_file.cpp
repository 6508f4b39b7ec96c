#include "platform/hosts/export/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace platform {

namespace {

// Tries at fresh temporary names before giving up; a clash is already rare at the first.
constexpr int kTemporaryNameTries = 100;
// The part of the target's name kept in the temporary name, so that the temporary name stays
// within the length a folder entry may have.
constexpr std::size_t kLongestNameStem = 200;

OutputFailure Failed(const std::string& path, int error_number) {
  return OutputFailure{error_number, path + ": " + std::strerror(error_number)};
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RandomSuffix() {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::string suffix(8, 'x');
  for (char& c : suffix) c = kLetters[generator() % (sizeof kLetters - 1)];
  return suffix;
}

const char* KindOf(mode_t mode) {
  if (S_ISREG(mode)) return "";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Creates a file of our own beside the target under a name nobody else has, and returns its
// descriptor, or -1 with errno set.
int CreateTemporary(const std::string& path, FileAccess access, std::string& temporary) {
  const std::string stem = NameOf(path).substr(0, kLongestNameStem);
  const std::string prefix = FolderOf(path) + "/." + stem + ".";
  const mode_t mode = access == FileAccess::kOwnerOnly ? 0600 : 0666;
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    temporary = prefix + RandomSuffix() + ".tmp";
    const int fd =
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Gives the temporary file the target's name without replacing anything that has it. Where
// the file system cannot rename that way, a second link to our file is made under the name
// (which fails just the same when the name is taken) and the temporary name removed.
int MoveIntoPlace(const std::string& temporary, const std::string& path, ExistingFile existing) {
  if (existing == ExistingFile::kReplace) return rename(temporary.c_str(), path.c_str());
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return -1;
#endif
  if (link(temporary.c_str(), path.c_str()) == 0) {
    unlink(temporary.c_str());
    return 0;
  }
  if (errno == EEXIST) return -1;
  // A file system that can do neither (the web page's own in-memory one, which nobody else
  // writes to) gets a look at the name and a plain rename.
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0) {
    errno = EEXIST;
    return -1;
  }
  return rename(temporary.c_str(), path.c_str());
}

}  // namespace

std::string NonRegularFileKind(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return "";
  return KindOf(info.st_mode);
}

std::string QuotedForMessage(std::string_view word) {
  std::string quoted = "\"";
  for (const char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

bool WriteOutputFile(const std::string& path, std::string_view bytes, ExistingFile existing,
                     FileAccess access, OutputFailure& failure) {
  if (path.empty() || path.find('\0') != std::string::npos || path.back() == '/') {
    failure = OutputFailure{EINVAL, QuotedForMessage(path) + ": not a file name"};
    return false;
  }
  // A name that stands for something other than a plain file is never ours to replace: writing
  // into a device or through a link would touch what the user did not point us at.
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      failure = OutputFailure{
          EEXIST, path + ": exists and is " + KindOf(info.st_mode) + ", not a regular file"};
      return false;
    }
    if (existing == ExistingFile::kNeverReplace) {
      failure = Failed(path, EEXIST);
      return false;
    }
  }

  std::string temporary;
  const int fd = CreateTemporary(path, access, temporary);
  if (fd < 0) {
    failure = Failed(path, errno);
    return false;
  }
  // A full disk may show only when the data reaches it, so the file is flushed and closed
  // before it takes the target's name.
  bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
  int error_number = written ? 0 : errno;
  if (close(fd) != 0 && written) {
    written = false;
    error_number = errno;
  }
  if (written && MoveIntoPlace(temporary, path, existing) != 0) {
    written = false;
    error_number = errno;
  }
  if (!written) {
    unlink(temporary.c_str());
    failure = Failed(path, error_number);
    return false;
  }
  return true;
}

bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string& error) {
  OutputFailure failure;
  if (WriteOutputFile(path, bytes, ExistingFile::kReplace, FileAccess::kShared, failure)) {
    return true;
  }
  error = failure.message;
  return false;
}

}  // namespace platform
