#pragma once
// A whole program run as a child of the benchmark, timed as the kernel counts it.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace benchrun {

struct TimedRun {
  int status = -1;           // exit status; -1 when it could not be run or did not exit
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
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  run.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  run.peakKb = usage.ru_maxrss;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Runs programs from a small process forked before the benchmark grows: a child forked
// from a large process starts with that process's memory, which the kernel then counts in
// the program's peak. Start it first thing in main.
class Launcher {
 public:
  Launcher() {
    int requests[2], replies[2];
    if (::pipe(requests) != 0 || ::pipe(replies) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(requests[1]);
      ::close(replies[0]);
      Serve(requests[0], replies[1]);
      ::_exit(0);
    }
    ::close(requests[0]);
    ::close(replies[1]);
    requests_ = requests[1];
    replies_ = replies[0];
  }
  ~Launcher() {
    if (requests_ >= 0) ::close(requests_);
    if (replies_ >= 0) ::close(replies_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  Launcher(const Launcher&) = delete;
  Launcher& operator=(const Launcher&) = delete;

  // As RunTimed, from the launcher; status -1 when the launcher is gone.
  TimedRun Run(const std::vector<std::string>& args, RunPlace place = {}) {
    TimedRun run;
    std::string request = place.quiet ? "q" : "-";
    request += place.workDir != nullptr ? place.workDir : "";
    request += '\0';
    for (const std::string& a : args) request += a + '\0';
    const uint64_t size = request.size();
    if (!WriteAll(requests_, &size, sizeof size) ||
        !WriteAll(requests_, request.data(), request.size()) ||
        !ReadAll(replies_, &run, sizeof run)) {
      run.status = -1;
    }
    return run;
  }

 private:
  static bool WriteAll(int fd, const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
      const ssize_t done = ::write(fd, p, n);
      if (done <= 0) return false;
      p += done;
      n -= static_cast<size_t>(done);
    }
    return true;
  }
  static bool ReadAll(int fd, void* data, size_t n) {
    char* p = static_cast<char*>(data);
    while (n > 0) {
      const ssize_t done = ::read(fd, p, n);
      if (done <= 0) return false;
      p += done;
      n -= static_cast<size_t>(done);
    }
    return true;
  }
  static void Serve(int requests, int replies) {
    uint64_t size = 0;
    while (ReadAll(requests, &size, sizeof size)) {
      std::string request(size, '\0');
      if (!ReadAll(requests, request.data(), request.size())) return;
      std::vector<std::string> fields;
      for (size_t at = 0; at < request.size();) {
        const size_t end = request.find('\0', at);
        fields.push_back(request.substr(at, end - at));
        at = end + 1;
      }
      const std::string workDir = fields[0].substr(1);
      RunPlace place{workDir.empty() ? nullptr : workDir.c_str(), fields[0][0] == 'q'};
      const TimedRun run =
          RunTimed(std::vector<std::string>(fields.begin() + 1, fields.end()), place);
      if (!WriteAll(replies, &run, sizeof run)) return;
    }
  }

  pid_t pid_ = -1;
  int requests_ = -1, replies_ = -1;
};

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The medians of a series of runs, and the highest peak of them.
struct RunSummary {
  double wall = 0, cpu = 0;
  long peakKb = 0;
};

inline RunSummary Summarize(const std::vector<TimedRun>& runs) {
  std::vector<double> walls, cpus;
  RunSummary s;
  for (const TimedRun& r : runs) {
    walls.push_back(r.wall);
    cpus.push_back(r.cpu);
    s.peakKb = std::max(s.peakKb, r.peakKb);
  }
  s.wall = Median(walls);
  s.cpu = Median(cpus);
  return s;
}

}  // namespace benchrun
