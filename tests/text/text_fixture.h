// Shared pieces of the text-output tests: a fresh machine with an allocated font bitmap, a
// temporary folder for small font files, and screen snapshots.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "font/load_text_font.h"
#include "platform/machine/machine.h"
#include "tests/support/test_machine.h"

namespace text_test {

// A folder of its own for each test's font files, removed with everything in it afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tinto-text-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary folder";
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes `bytes` to a file of the folder and returns its full name.
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path file = path_ / name;
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.string();
  }

 private:
  std::filesystem::path path_;
};

// A reset machine with the font bitmap allocated as the program allocates it at start-up.
class TextTest : public ::testing::Test {
 protected:
  TextTest() {
    font::FontBitmap.Allocate(0, 2047);
    font::WordsPerGlyph = 0;
  }
  ~TextTest() override {
    font::FontBitmap.Allocate(0, 2047);
    font::WordsPerGlyph = 0;
  }

  platform::DisplayAdapter& adapter() { return platform::Pc().adapter(); }

  // Every pixel of the graphics screen, row by row.
  std::vector<uint8_t> Screen() {
    const platform::ModeInfo& mode = adapter().mode();
    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(mode.width * mode.height));
    for (int y = 0; y < mode.height; ++y) {
      for (int x = 0; x < mode.width; ++x) pixels.push_back(adapter().Pixel(x, y));
    }
    return pixels;
  }

  // The number of pixels of the screen in `colour`.
  int CountColour(int colour) {
    int count = 0;
    for (const uint8_t pixel : Screen()) count += pixel == colour ? 1 : 0;
    return count;
  }

  testing_support::TestMachine machine;
};

}  // namespace text_test
