/*
 * Keeps a process-wide table of open read-only files, keyed by file numbers 1..255. Each entry
 * holds its own 1-based read position and the length found when it was opened. OpenBinary adds an
 * entry and SeekFile moves its position. ReadBytes seeks the stream to that position before every
 * read. CloseFile and CloseAllFiles drop entries, and FileCloser closes their streams. A missing
 * file in an existing folder gets an entry with no stream and length 0, so every read of it gives
 * "".
 */
#include "platform/runtime/files.h"

#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <memory>

#include "platform/runtime/errors.h"

namespace platform {

namespace {

// Error numbers for file failures, beside the shared ones in ErrorCode.
constexpr int kBadFileNumber = 52;
constexpr int kFileAlreadyOpen = 55;
constexpr int kBadRecordNumber = 63;
constexpr int kBadFileName = 64;
constexpr int kAccessError = 75;

struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file != nullptr) std::fclose(file);
  }
};

struct OpenFile {
  // Null for a file that does not exist: it reads as empty and is never created.
  std::unique_ptr<std::FILE, FileCloser> handle;
  // The size stat reported at open. Reads are clamped to it, not to what the file may hold later.
  int64_t length = 0;
  // A position of p means the next byte read is at offset p-1.
  int64_t position = 1;
};

std::map<int, OpenFile>& Files() {
  static std::map<int, OpenFile> files;
  return files;
}

OpenFile& Find(int number) {
  auto it = Files().find(number);
  if (it == Files().end()) RaiseError(kBadFileNumber, "file not open");
  return it->second;
}

// Examples: "fonts/a.fnt" gives "fonts", "a.fnt" gives ".", and "/a" gives "/".
std::string FolderOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

}  // namespace

int FreeFileNumber() {
  // The lowest free number wins, so numbers freed by CloseFile are handed out again.
  for (int number = 1; number <= 255; ++number) {
    if (Files().find(number) == Files().end()) return number;
  }
  RaiseError(kIllegalArgument, "too many open files");
}

void OpenBinary(const std::string& name, int number) {
  if (number < 1 || number > 255) RaiseError(kBadFileNumber, "file number out of range");
  if (Files().count(number) != 0) RaiseError(kFileAlreadyOpen, "file number in use");
  if (name.empty() || name.find('\0') != std::string::npos) {
    RaiseError(kBadFileName, "bad file name");
  }
  OpenFile file;
  struct stat info {};
  // The name does not exist, so it is accepted only if its parent is a folder. That entry is never
  // given a stream.
  if (::stat(name.c_str(), &info) != 0) {
    struct stat folder {};
    const std::string parent = FolderOf(name);
    if (::stat(parent.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
      RaiseError(kPathNotFound, "path not found: " + name);
    }
    Files().emplace(number, std::move(file));
    return;
  }
  if (!S_ISREG(info.st_mode)) RaiseError(kAccessError, "not a regular file: " + name);
  file.handle.reset(std::fopen(name.c_str(), "rb"));
  if (!file.handle) RaiseError(kAccessError, "cannot open " + name);
  file.length = static_cast<int64_t>(info.st_size);
  Files().emplace(number, std::move(file));
}

int64_t FileLength(int number) {
  return Find(number).length;
}

void SeekFile(int number, int64_t position) {
  OpenFile& file = Find(number);
  if (position < 1) RaiseError(kBadRecordNumber, "file position below 1");
  file.position = position;
}

std::string ReadBytes(int number, int64_t n) {
  OpenFile& file = Find(number);
  if (n < 0) RaiseError(kIllegalArgument, "negative byte count");
  if (n == 0 || !file.handle) return "";
  // Example: length 10 at position 8 leaves 3 bytes, so a request for 5 returns 3. A position past
  // the end makes this negative, and the clamp below turns it into 0.
  const int64_t available = file.length - (file.position - 1);
  const int64_t count = std::max<int64_t>(0, std::min(n, available));
  if (count == 0) return "";
  std::string bytes(static_cast<std::size_t>(count), '\0');
  if (std::fseek(file.handle.get(), static_cast<long>(file.position - 1), SEEK_SET) != 0) {
    RaiseError(kAccessError, "seek failed");
  }
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file.handle.get());
  // A short read shrinks the result, and the position advances only by the bytes actually read.
  bytes.resize(got);
  file.position += static_cast<int64_t>(got);
  return bytes;
}

void CloseFile(int number) {
  if (Files().erase(number) == 0) RaiseError(kBadFileNumber, "file not open");
}

void CloseAllFiles() {
  Files().clear();
}

}  // namespace platform
