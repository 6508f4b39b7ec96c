// Writing a whole output file safely: the bytes go to a temporary file of our own, created
// exclusively beside the target, and only a complete file is moved to the target's name. So a
// failed or interrupted write never leaves a half-written file, and nothing we did not create
// (a device node, a link, somebody else's half-written file) is ever written into or removed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What may happen to a file that already has the target's name.
enum class ExistingFile {
  kReplace,       // a regular file is replaced as a whole; anything else is refused
  kNeverReplace,  // any existing file is left alone and the write fails with EEXIST
};

// Who may read the new file.
enum class FileAccess {
  kShared,     // as the user's file-creation mask allows (0666 masked)
  kOwnerOnly,  // the user alone (0600), for settings
};

struct OutputFailure {
  int error_number = 0;  // errno of the step that failed; EEXIST for a name that is taken
  std::string message;   // "PATH: reason"
};

// Writes `bytes` to `path` as described above. A target that exists and is not a regular file
// (a folder, a device, a FIFO, a symbolic link) is refused with a message naming it. Returns
// false with `failure` filled in when nothing was written.
bool WriteOutputFile(const std::string& path, std::string_view bytes, ExistingFile existing,
                     FileAccess access, OutputFailure& failure);

// The same with only the message wanted.
bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string& error);

// The file `path` refers to, as a short description when it is not a regular file ("a folder",
// "a device", ...), or "" for a regular file or none at all.
std::string NonRegularFileKind(const std::string& path);

// `word` quoted for a message with every byte below 32, 127 and NUL spelt out as \xNN, so that a
// message shows a rejected word whole and in one line.
std::string QuotedForMessage(std::string_view word);

}  // namespace platform
