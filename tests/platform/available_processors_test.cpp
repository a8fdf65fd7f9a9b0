#include "platform/available_processors.h"

#include <gtest/gtest.h>
#include <sched.h>

TEST(AvailableProcessors, FollowTheAffinityMask) {
  cpu_set_t set;
  ASSERT_EQ(::sched_getaffinity(0, sizeof set, &set), 0);
  EXPECT_EQ(AvailableProcessors(), CPU_COUNT(&set));
  EXPECT_GE(AvailableProcessors(), 1);
}
