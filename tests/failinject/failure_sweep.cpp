/*
 * Runs one operation twice per allocation, once for each failure mode, and compares what a run
 * leaves behind with the state recorded before the first.
 */
#include "failinject/failure_sweep.h"

#include <gtest/gtest.h>

#include <vector>

#include "failinject/allocation_failure.h"
#include "support/test_support.h"

namespace failinject {

void SweepAllocationFailures(long total, const std::string& directory,
                             const std::function<void()>& prepare, const std::function<void()>& run,
                             const std::function<void()>& check) {
  // Recorded before the first prepare, so any file that prepare writes there must already exist; a
  // new one would count as left behind by the run.
  const std::vector<std::string> entries = testsupport::DirectoryEntries(directory);
  const int openFiles = OpenFileCount();
  for (FailureMode mode : {FailureMode::Once, FailureMode::FromThenOn}) {
    for (long n = 1; n <= total; ++n) {
      SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(total) +
                   (mode == FailureMode::Once ? " alone" : " and all after it"));
      prepare();
      CountAllocations(run, n, mode);
      ASSERT_TRUE(FailureWasInjected());
      EXPECT_EQ(BlocksLeftByLastRun(), 0);
      EXPECT_EQ(OpenFileCount(), openFiles);
      EXPECT_EQ(testsupport::DirectoryEntries(directory), entries);
      check();
    }
  }
}

}  // namespace failinject
