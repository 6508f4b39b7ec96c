// Read-only binary file access for the font readers. Opening a file that does not exist does not
// create it: it reads as an empty file. Only a path whose folder does not exist is an error.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

int FreeFileNumber();
void OpenBinary(const std::string& name, int number);
int64_t FileLength(int number);
// 1-based position of the next read.
void SeekFile(int number, int64_t position);
// Up to n bytes from the current position (fewer at the end of the file, "" for n = 0).
std::string ReadBytes(int number, int64_t n);
void CloseFile(int number);
void CloseAllFiles();

}  // namespace platform
