// Files the window writes on the user's request (palettes, screenshots): each named after the
// screen it came from, and never written over an existing file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/adapter.h"

namespace platform {

// The screen's name for people, in UTF-8: "EGA 640×350", "VGA 640×480", "256 320×200",
// "EGA 320×200", "text".
std::string ScreenDisplayName(const ModeInfo& mode);
// The same in plain ASCII, for inside files that other programs read: "VGA 640x480".
std::string ScreenAsciiName(const ModeInfo& mode);
// The short form for file names: "ega", "vga", "256", "ega320", "text".
std::string ScreenFileTag(const ModeInfo& mode);

// One file of a set written together, named stem + suffix ("tinto-vga-palette" + ".gpl").
struct FileToWrite {
  std::string suffix;
  std::vector<uint8_t> bytes;
};

// Writes the set into `dir` under the first free number: "stem.gpl", "stem.pal", ... when none of
// them exists, else "stem-2.gpl", "stem-2.pal", ... and so on, all with the same number so that
// the files of one request stay recognisable as a set. Every file is written whole under a
// temporary name and then moved to its own without replacing, so an existing file, even one that
// appears meanwhile, is never written over. On failure nothing of the set is left behind and
// `error` says why. `paths` gets the names written.
bool WriteNumberedFiles(const std::string& dir, const std::string& stem,
                        const std::vector<FileToWrite>& files, std::vector<std::string>& paths,
                        std::string& error);

}  // namespace platform
