// The harness itself: a check queued after the program has ended must fail the test, or a test
// could pass without ever looking at the screen.
#include "tests/app/app_harness.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(AppHarness, ACheckLeftUnrunFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        app_test::AppRun run;
        run.Keys("<Esc>");
        run.Check([] {});
        EXPECT_EQ(run.Run(), 0);
      },
      "1 of 1 queued checks never ran");
}

}  // namespace
