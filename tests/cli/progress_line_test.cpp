// The progress line as a terminal gets it: a long path gives up its folder part first, so
// that the file's own name stays whole.
#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// The lines drawn for the files begun one after another, each ended before the next, on a
// handle of the default 80 columns.
std::vector<std::string> DrawnFor(const std::vector<std::string>& files) {
  int pipes[2];
  EXPECT_EQ(::pipe2(pipes, O_NONBLOCK), 0);
  {
    ProgressLine line(pipes[1], files.size() + 1, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(1050));  // drawn after a second
    for (size_t i = 0; i < files.size(); ++i) {
      line.Started(i, files[i]);
      line.Ended(i);
    }
  }
  ::close(pipes[1]);
  std::string out;
  char buffer[512];
  ssize_t got;
  while ((got = ::read(pipes[0], buffer, sizeof buffer)) > 0)
    out.append(buffer, static_cast<size_t>(got));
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

TEST(ProgressLine, ALongPathLosesItsFolderPartNotItsName) {
  const std::string head = "fonttool-convert: 0 of 4 files done; ";
  const std::string folder(60, 'f');
  struct Case {
    std::string file, shown;
  };
  const Case cases[] = {
      {"misc/6x13.pcf.gz", "misc/6x13.pcf.gz"},
      {folder + "/" + "6x13-ISO8859-1.pcf.gz",
       "..." + folder.substr(folder.size() - (79 - head.size() - 3 - 22)) +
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
    EXPECT_EQ(drawn[i], "fonttool-convert: " + done + " of 4 files done; " + cases[i].shown);
    EXPECT_LE(drawn[i].size(), 79u);
  }
}
