// The tinto-fontsheet tool when a sheet cannot be written: it goes on with the others, names the
// file it could not write once in its message, and leaves what stands under that name alone.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kFontsheetBinary = TINTO_BINARY_DIR "/tools/tinto-fontsheet";

int Count(const std::string& text, const std::string& word) {
  int count = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    ++count;
  }
  return count;
}

TEST(FontsheetTool, NamesASheetItCannotWriteOnceAndGoesOn) {
  ASSERT_EQ(access(kFontsheetBinary.c_str(), X_OK), 0)
      << kFontsheetBinary << " is missing: build the tinto-fontsheet target before these tests";
  const fs::path dir = fs::path(::testing::TempDir()) / "fontsheet_tool";
  fs::remove_all(dir);
  fs::create_directories(dir / "bitmap_8x16.png");

  FILE* pipe = popen(("'" + kFontsheetBinary + "' '" + dir.string() + "' 2>&1").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  const int status = pclose(pipe);

  EXPECT_EQ(WEXITSTATUS(status), 1) << output;
  const std::string sheet = (dir / "bitmap_8x16.png").string();
  EXPECT_NE(
      output.find("tinto-fontsheet: " + sheet + ": exists and is a folder, not a regular file\n"),
      std::string::npos)
      << output;
  EXPECT_EQ(Count(output, "bitmap_8x16.png"), 1) << output;
  EXPECT_TRUE(fs::is_directory(dir / "bitmap_8x16.png"));
  EXPECT_TRUE(fs::is_regular_file(dir / "bitmap_8x14.png"));
  fs::remove_all(dir);
}

}  // namespace
