/*
 * Covers the virtual machine's tick timer, RunProgram with its error trap and window-close
 * delivery, numbered binary files, and the far-address, string-address and free-memory helpers.
 * Most tests build a TestMachine and compare its host's elapsed_ms with exact values. FilesTest
 * gives each test its own temporary folder and deletes it afterwards. The memory test overrides
 * the free-memory figures and then clears the override with -1.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/machine/clock.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/machine/machine.h"
#include "platform/runtime/memory.h"
#include "platform/runtime/traps.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;

TEST(Timer, MovesInTicksAndFallsBackToZeroAtMidnight) {
  // The machine starts 200 ms before midnight, so TimerSeconds reads close to 86400, and five
  // ticks later it has wrapped to below one second.
  testing_support::TestMachine machine(platform::kMillisecondsPerDay - 200);
  const float before = platform::TimerSeconds();
  EXPECT_NEAR(before, 86400.0, 0.3);
  for (int i = 0; i < 5; ++i) platform::SleepOneTick(platform::Wake::kTimeOnly);
  const float after = platform::TimerSeconds();
  EXPECT_LT(after, 1.0f);
  // Measured across midnight, the five ticks are about 0.27 s.
  EXPECT_NEAR(platform::SecondsBetween(before, after), 5 / platform::kTicksPerSecond, 0.06);
}

TEST(Timer, SleepingOneTickAdvancesToTheNextTick) {
  testing_support::TestMachine machine;
  // One SleepOneTick moves TimerTicks on by exactly one. SleepMicroseconds(1000000) moves the host
  // clock by exactly 1000 ms.
  const int64_t ticks = platform::TimerTicks();
  platform::SleepOneTick(platform::Wake::kTimeOnly);
  EXPECT_EQ(platform::TimerTicks(), ticks + 1);
  const int64_t start = machine.host.elapsed_ms();
  platform::SleepMicroseconds(1000000);
  EXPECT_EQ(machine.host.elapsed_ms() - start, 1000);
}

TEST(RunProgram, RoutesRuntimeErrorsToTheTrapAndEndsWithAStatus) {
  testing_support::TestMachine machine;
  int seen = 0;
  // RaiseError inside RunProgram runs the handler given to TrapErrors, which reads 9 for
  // kSubscriptOutOfRange. Ending the program from that handler still gives status 1, while a plain
  // EndProgram gives 0.
  const int status = platform::RunProgram([&] {
    platform::TrapErrors([&] {
      seen = platform::ErrorNumber();
      platform::EndProgram();
    });
    platform::RaiseError(platform::kSubscriptOutOfRange);
  });
  EXPECT_EQ(seen, 9);
  EXPECT_EQ(status, 1);

  EXPECT_EQ(platform::RunProgram([] { platform::EndProgram(); }), 0);
  // An escaping std::bad_alloc also ends with status 1 and leaves 7 as the error number.
  EXPECT_EQ(platform::RunProgram([] { throw std::bad_alloc(); }), 1);
  EXPECT_EQ(platform::ErrorNumber(), 7);
}

TEST(RunProgram, AClosedWindowReachesTheProgramAtItsNextWait) {
  testing_support::TestMachine machine;
  bool closed = false;
  // RequestQuit does not stop the program at once. The next SleepOneTick that may wake on input
  // throws WindowClosed, and a normal end in the handler gives status 0.
  const int status = platform::RunProgram([&] {
    platform::Pc().RequestQuit();
    try {
      platform::SleepOneTick(platform::Wake::kOnInput);
    } catch (const platform::WindowClosed&) {
      closed = true;
      // Delivered once: the exit path may still wait.
      platform::SleepOneTick(platform::Wake::kTimeOnly);
      platform::EndProgram();
    }
  });
  EXPECT_TRUE(closed);
  EXPECT_EQ(status, 0);
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name joins the run's random seed with the test name, so tests do not share a
    // folder. TearDown removes it with everything inside.
    dir_ = fs::temp_directory_path() /
           ("tinto_files_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
  testing_support::TestMachine machine_;
};

TEST_F(FilesTest, ReadsFromOneBasedPositions) {
  const fs::path file = dir_ / "data.bin";
  std::ofstream(file, std::ios::binary) << "abcdef";
  // Once a number is opened, FreeFileNumber moves on to the next. SeekFile is one-based, so 3
  // makes the next read start at "c". A read past the end returns only what is left, and zero
  // bytes gives empty. Position 0, or any use after CloseFile, throws RuntimeError.
  const int number = platform::FreeFileNumber();
  platform::OpenBinary(file.string(), number);
  EXPECT_EQ(platform::FreeFileNumber(), number + 1);
  EXPECT_EQ(platform::FileLength(number), 6);
  platform::SeekFile(number, 3);
  EXPECT_EQ(platform::ReadBytes(number, 2), "cd");
  EXPECT_EQ(platform::ReadBytes(number, 10), "ef");
  EXPECT_EQ(platform::ReadBytes(number, 0), "");
  EXPECT_THROW(platform::SeekFile(number, 0), platform::RuntimeError);
  platform::CloseFile(number);
  EXPECT_THROW(platform::FileLength(number), platform::RuntimeError);
}

TEST_F(FilesTest, AMissingFileReadsAsEmptyAndIsNotCreated) {
  const fs::path file = dir_ / "missing.fnt";
  // A missing file in an existing folder reads as empty with length 0 and is not created on disk.
  // A missing folder raises kPathNotFound instead.
  platform::OpenBinary(file.string(), 1);
  EXPECT_EQ(platform::FileLength(1), 0);
  EXPECT_EQ(platform::ReadBytes(1, 16), "");
  platform::CloseFile(1);
  EXPECT_FALSE(fs::exists(file));
  try {
    platform::OpenBinary((dir_ / "no_such_folder" / "x.fnt").string(), 1);
    FAIL() << "a path that does not exist must be an error";
  } catch (const platform::RuntimeError& error) {
    EXPECT_EQ(error.number(), platform::kPathNotFound);
  }
}

TEST(Memory, FarAddressesAndStringReferencesResolve) {
  uint8_t block[64] = {};
  block[10] = 7;
  // The same block gives the same segment again. ResolveFar returns null once offset plus length
  // passes the block's 64 bytes, as 60 + 8 = 68 does.
  const platform::FarAddress address = platform::AddressOf(block, sizeof block);
  const uint8_t* resolved = platform::ResolveFar(address.segment, 10, 1);
  ASSERT_NE(resolved, nullptr);
  EXPECT_EQ(*resolved, 7);
  EXPECT_EQ(platform::ResolveFar(address.segment, 60, 8), nullptr);
  EXPECT_EQ(platform::AddressOf(block, sizeof block).segment, address.segment);

  const std::string variable = "U2R2";
  // The reference is three bytes: the first is 3, and the other two are a low-byte-first address
  // that StringAtAddress turns back into the variable's text. Address 1 resolves to nothing.
  const std::string reference = platform::StringReference(variable);
  ASSERT_EQ(reference.size(), 3u);
  EXPECT_EQ(reference[0], 3);
  const auto at = static_cast<uint16_t>(static_cast<unsigned char>(reference[1]) |
                                        (static_cast<unsigned char>(reference[2]) << 8));
  ASSERT_NE(platform::StringAtAddress(at), nullptr);
  EXPECT_EQ(*platform::StringAtAddress(at), "U2R2");
  EXPECT_EQ(platform::StringAtAddress(1), nullptr);

  // The override fixes what FreeFarMemory and FreeStringSpace report, and -1 clears it again.
  platform::SetFreeMemoryForTesting(100, 50);
  EXPECT_EQ(platform::FreeFarMemory(), 100);
  EXPECT_EQ(platform::FreeStringSpace(), 50);
  platform::SetFreeMemoryForTesting(-1, -1);
  EXPECT_GT(platform::FreeFarMemory(), 16384);
}

}  // namespace
