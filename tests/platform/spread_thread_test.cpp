#include "platform/spread_thread.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <memory>
#include <vector>

// A few threads run their work and are joined; each, started away from its creator's
// processor, may then run wherever the process may (its mask the process's whole mask).
TEST(SpreadThread, RunsItsWorkFreeToGoWhereverTheProcessMay) {
  cpu_set_t process;
  ASSERT_EQ(::sched_getaffinity(0, sizeof process, &process), 0);
  std::atomic<int> ran{0}, wholeMask{0};
  {
    std::vector<std::unique_ptr<SpreadThread>> threads;
    for (int i = 0; i < 3; ++i) {
      threads.push_back(std::make_unique<SpreadThread>([&] {
        cpu_set_t mine;
        if (::sched_getaffinity(0, sizeof mine, &mine) == 0 && CPU_EQUAL(&mine, &process))
          ++wholeMask;
        ++ran;
      }));
    }
    threads[0]->Join();
    threads[0]->Join();  // twice is once
  }  // the others joined as they go
  EXPECT_EQ(ran, 3);
  EXPECT_EQ(wholeMask, 3);
}
