#pragma once
// A whole program run as a child of the benchmark, timed as the kernel counts it.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace benchrun {

struct TimedRun {
  int status = -1;  // exit status; -1 when it could not be run or did not exit
  double wall = 0, cpu = 0;  // seconds; cpu counts the program's own and its threads'
  long peakKb = 0;           // peak resident size
};

struct RunPlace {
  const char* workDir = nullptr;  // the child's working directory; null for this one's
  bool quiet = false;             // standard output thrown away
};

// Runs args[0] (looked up in PATH when it has no slash) with the rest as its arguments.
// A forked child, not a spawned one: the kernel counts the memory of the process that
// execs into the program's peak, and a spawned child would still be this process.
inline TimedRun RunTimed(const std::vector<std::string>& args, RunPlace place = {}) {
  TimedRun run;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::fflush(stdout);  // the child must not print what the parent has buffered
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) return run;
  if (pid == 0) {
    if (place.workDir != nullptr && ::chdir(place.workDir) != 0) ::_exit(127);
    if (place.quiet && std::freopen("/dev/null", "w", stdout) == nullptr) ::_exit(127);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return run;
  run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  run.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  run.peakKb = usage.ru_maxrss;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace benchrun
