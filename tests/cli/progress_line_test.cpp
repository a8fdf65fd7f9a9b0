// The progress line against a clock the test turns: nothing for the first second, then the
// line, taken away before messages and drawn again after them, and cleared at the end.
#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace {

std::chrono::steady_clock::time_point now{};

std::chrono::steady_clock::time_point TestClock() { return now; }

// What the line wrote to the pipe since the last call.
std::string Drained(int fd) {
  std::string text;
  char buffer[256];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  return text;
}

}  // namespace

TEST(ProgressLine, ShownOnlyOnceTheRunHasLastedASecond) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
  now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  {
    ProgressLine line(fds[1], 3, true, TestClock);
    line.Started(0, "a.bdf");
    now += std::chrono::milliseconds(999);
    line.Ended(0);
    line.Redraw();
    line.Started(1, "b.bdf");
    EXPECT_EQ(Drained(fds[0]), "") << "drawn before a second had passed";
    now += std::chrono::milliseconds(1);
    line.Redraw();
    const std::string first = "fonttool-convert: 1 of 3 files done; b.bdf";
    EXPECT_EQ(Drained(fds[0]), std::string("\r") + first);
    line.Ended(1);
    // Taken away as long as it was drawn, the cursor back at the line's start.
    EXPECT_EQ(Drained(fds[0]), std::string("\r") + std::string(first.size(), ' ') + "\r");
    line.Redraw();
    EXPECT_EQ(Drained(fds[0]), "\rfonttool-convert: 2 of 3 files done");
  }
  EXPECT_EQ(Drained(fds[0]), std::string("\r") + std::string(35, ' ') + "\r") << "not cleared at the end";
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(ProgressLine, NeverShownWhenNotEnabledOrForOneFile) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
  now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  for (auto [files, enabled] : {std::pair<size_t, bool>{3, false}, {1, true}}) {
    ProgressLine line(fds[1], files, enabled, TestClock);
    now += std::chrono::seconds(5);
    line.Started(0, "a.bdf");
    line.Redraw();
  }
  EXPECT_EQ(Drained(fds[0]), "");
  ::close(fds[0]);
  ::close(fds[1]);
}
