// The worker pool when its workers fail it: a worker that dies while idle, one killed in
// the middle of writing a file, and workers that cannot be started for want of descriptors.
// Only the task that was lost, if any, is reported; every other task is done.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/temporary_output.h"
#include "cli/parallel_tasks.h"
#include "support/test_support.h"

namespace {

using testsupport::ScratchDir;

std::string Line(size_t task, const std::string& what) {
  return "task " + std::to_string(task) + " " + what + "\n";
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The lowest descriptor number not in use, once every free number below the highest open one
// has been filled (the fillers stay open until the object goes).
class DescriptorLimit {
 public:
  // Leaves exactly spare descriptors free: RLIMIT_NOFILE just above the highest in use.
  explicit DescriptorLimit(int spare) {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    int highest = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
      while (dirent* e = ::readdir(d)) highest = std::max(highest, std::atoi(e->d_name));
      ::closedir(d);
    }
    for (int fd = 0; fd < highest; ++fd) {
      if (::fcntl(fd, F_GETFD) < 0) fillers_.push_back(::fcntl(0, F_DUPFD, fd));
    }
    rlimit lowered = saved_;
    lowered.rlim_cur = static_cast<rlim_t>(highest + 1 + spare);
    ok_ = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
  }
  ~DescriptorLimit() {
    ::setrlimit(RLIMIT_NOFILE, &saved_);
    for (int fd : fillers_) ::close(fd);
  }
  bool ok() const { return ok_; }

 private:
  rlimit saved_{};
  std::vector<int> fillers_;
  bool ok_ = false;
};

struct FaultCase {
  const char* name;
  int workers;
  size_t tasks;
  int spareDescriptors;  // -1: no limit
  // Task i's work in its worker, in dir (marks: the test's own files); returns the report of
  // a task that went well.
  std::function<TaskReport(size_t i, const std::string& dir, const std::string& marks)> run;
  std::vector<ParallelTask> (*plan)(size_t tasks);
  // In this process once task i has ended; none: nothing.
  void (*ended)(size_t i, const std::string& marks);
  size_t lostTask;  // the one task reported lost, or tasks for none
  const char* lostWhy;
};

std::vector<ParallelTask> Independent(size_t tasks) { return std::vector<ParallelTask>(tasks); }

// Task 0 ends first and its worker is then killed; tasks 2 and 3 wait for task 1, which ends
// only once that worker is dead, so they are handed out while an idle worker lies dead.
std::vector<ParallelTask> AfterTheSlowOne(size_t tasks) {
  std::vector<ParallelTask> plan(tasks);
  plan[0].size = 10;
  plan[1].size = 5;
  for (size_t i = 2; i < tasks; ++i) plan[i].waits = {1};
  return plan;
}

TaskReport Done(size_t i) { return TaskReport{true, Line(i, "done")}; }

// Whether the process has died: gone, or a zombie its parent has not yet reaped.
bool Dead(pid_t pid) {
  const std::string stat = testsupport::ReadTextFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t end = stat.rfind(')');
  return end == std::string::npos || (end + 2 < stat.size() && stat[end + 2] == 'Z');
}

// The polls' bound only keeps a fault from hanging the suite; it decides nothing.
void AwaitFile(const std::string& path) {
  for (int polls = 0; polls < 60000 && ::access(path.c_str(), F_OK) != 0; ++polls) Sleep(1);
}

// Task 0's worker is killed once task 0 has been reported, and task 1 ends only after that
// worker is dead, so task 2 is handed out while an idle worker lies dead.
TaskReport DieWhenIdle(size_t i, const std::string&, const std::string& marks) {
  if (i == 0) testsupport::WriteWholeFile(marks + "/worker", std::to_string(::getpid()));
  if (i == 1) AwaitFile(marks + "/dead");
  return Done(i);
}

void KillIdleWorker(size_t i, const std::string& marks) {
  if (i != 0) return;
  const pid_t worker = std::stoi(testsupport::ReadTextFile(marks + "/worker"));
  ::kill(worker, SIGKILL);
  for (int polls = 0; polls < 60000 && !Dead(worker); ++polls) Sleep(1);
  testsupport::WriteWholeFile(marks + "/dead", std::string("dead"));
}

TaskReport KilledWhileWriting(size_t i, const std::string& dir, const std::string&) {
  if (i == 1) {
    TemporaryOutput output(dir + "/out.pcf");
    if (output.Create() >= 0) ::raise(SIGKILL);
    return TaskReport{false, Line(i, "no temporary file")};
  }
  return Done(i);
}

TaskReport JustDone(size_t i, const std::string&, const std::string&) { return Done(i); }

}  // namespace

TEST(WorkerFaults, OnlyTheLostTaskIsReportedAndNothingIsLeftBehind) {
  const FaultCase cases[] = {
      {"a worker dies while idle", 2, 4, -1, DieWhenIdle, AfterTheSlowOne, KillIdleWorker, 4, ""},
      {"a worker is killed while writing a file", 3, 4, -1, KilledWhileWriting, Independent,
       nullptr, 1, "the worker was ended by signal 9 (Killed)"},
      {"descriptors for two workers of ten", 10, 12, 6, JustDone, Independent, nullptr, 12, ""},
      {"descriptors for no worker", 4, 6, 1, JustDone, Independent, nullptr, 6, ""},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir, marks;
    const std::string path = dir.path();
    ParallelTaskOps ops;
    ops.run = [&](size_t i) { return c.run(i, path, marks.path()); };
    if (c.ended != nullptr) ops.ended = [&](size_t i, const TaskReport&) { c.ended(i, marks.path()); };
    ops.lost = [](size_t i, const std::string& why) { return Line(i, why); };
    bool ok = false;
    std::string err;
    {
      testsupport::StandardErrorCapture capture;
      ASSERT_TRUE(capture.ok());
      {
        std::unique_ptr<DescriptorLimit> limit;
        if (c.spareDescriptors >= 0) {
          limit = std::make_unique<DescriptorLimit>(c.spareDescriptors);
          ASSERT_TRUE(limit->ok());
        }
        ok = RunParallelTasks(c.plan(c.tasks), c.workers, ops);
      }
      err = capture.Finish();
    }
    std::string expected;
    for (size_t i = 0; i < c.tasks; ++i)
      expected += i == c.lostTask ? Line(i, c.lostWhy) : Line(i, "done");
    EXPECT_EQ(err, expected);
    EXPECT_EQ(ok, c.lostTask == c.tasks);
    EXPECT_EQ(testsupport::DirectoryEntries(path), std::vector<std::string>{});
  }
}
