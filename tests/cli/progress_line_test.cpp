// The progress line against a clock the test turns: nothing for the first second, then the
// line, taken away before messages and drawn again after them, and cleared at the end; a
// long path gives up its folder part first, so that the file's own name stays whole.
#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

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

// The lines drawn for the files begun one after another, each ended before the next, on a
// handle of the default 80 columns.
std::vector<std::string> DrawnFor(const std::vector<std::string>& files) {
  int pipes[2];
  EXPECT_EQ(::pipe2(pipes, O_NONBLOCK), 0);
  {
    now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    ProgressLine line(pipes[1], files.size() + 1, true, TestClock);
    now += std::chrono::seconds(1);  // drawn after a second
    for (size_t i = 0; i < files.size(); ++i) {
      line.Started(i, files[i]);
      line.Ended(i);
    }
  }
  ::close(pipes[1]);
  const std::string out = Drained(pipes[0]);
  ::close(pipes[0]);
  // Each line drawn starts at a CR; the blanks that clear it are no line.
  std::vector<std::string> lines;
  for (size_t at = out.find('\r'); at != std::string::npos;) {
    const size_t next = out.find('\r', at + 1);
    const std::string part = out.substr(at + 1, next == std::string::npos ? next : next - at - 1);
    if (part.find_first_not_of(' ') != std::string::npos) lines.push_back(part);
    at = next;
  }
  return lines;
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

TEST(ProgressLine, ALongPathLosesItsFolderPartNotItsName) {
  const std::string head = "fonttool-convert: 0 of 4 files done; ";
  const std::string folder(60, 'f');
  struct Case {
    std::string file, shown;
  };
  const Case cases[] = {
      {"misc/6x13.pcf.gz", "misc/6x13.pcf.gz"},
      {folder + "/" + "6x13-ISO8859-1.pcf.gz",
       std::string("...") + folder.substr(folder.size() - (79 - head.size() - 3 - 22)) +
           "/6x13-ISO8859-1.pcf.gz"},
      // A name too long on its own is cut at its end, as the line is.
      {std::string(100, 'n') + ".bdf", std::string(79 - head.size(), 'n')},
  };
  std::vector<std::string> files;
  for (const Case& c : cases) files.push_back(c.file);
  const std::vector<std::string> drawn = DrawnFor(files);
  ASSERT_EQ(drawn.size(), std::size(cases));
  for (size_t i = 0; i < drawn.size(); ++i) {
    SCOPED_TRACE(cases[i].file);
    const std::string done = std::to_string(i);
    EXPECT_EQ(drawn[i], std::string("fonttool-convert: ") + done + " of 4 files done; " + cases[i].shown);
    EXPECT_LE(drawn[i].size(), 79u);
  }
}
