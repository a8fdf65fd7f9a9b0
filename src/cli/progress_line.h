#pragma once
// The line on a terminal that says how far a run of many files has come: files done of
// all, and the file begun last. It is drawn once the run has lasted about a second, taken
// away before any message is written and drawn again after it, and cleared at the end.
#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class ProgressLine {
 public:
  using Clock = std::chrono::steady_clock::time_point (*)();

  // Never drawn unless enabled: the handle is a terminal, the run is not quiet and it has
  // more than one file. The clock tells how long the run has lasted (tests turn it by hand).
  ProgressLine(int handle, size_t files, bool enabled, Clock clock = nullptr);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Started(size_t task, const std::string& file);
  // A file has ended: the line goes, since messages may follow.
  void Ended(size_t task);
  // The messages are out: the line comes back.
  void Redraw();

 private:
  void Clear();
  void Draw();

  int handle_;
  size_t files_;
  bool enabled_;
  size_t done_ = 0;
  std::vector<std::pair<size_t, std::string>> running_;  // in the order they began
  size_t shownLength_ = 0;  // of the line on the terminal now; 0 when none is shown
  Clock clock_;
  std::chrono::steady_clock::time_point start_;
};
