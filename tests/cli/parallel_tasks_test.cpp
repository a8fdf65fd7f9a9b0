// Tasks run in worker processes: order of starting, waiting and reporting.
#include "cli/parallel_tasks.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

using testsupport::ScratchDir;

namespace {

struct Outcome {
  bool ok = false;
  std::string err;  // what reached standard error
};

// Runs the tasks with standard error going to a file for the time of the run.
Outcome RunCapturing(const std::vector<ParallelTask>& tasks, int workers,
                     const ParallelTaskOps& ops) {
  testsupport::StandardErrorCapture capture;
  Outcome outcome;
  outcome.ok = RunParallelTasks(tasks, workers, ops);
  outcome.err = capture.Finish();
  return outcome;
}

// A task's go-ahead: a file the test makes when it wants the task to go on, so that the
// order in which tasks end is the test's, not the clock's. The bound only keeps a pool that
// never gives the go-ahead from hanging the suite; it decides nothing.
bool WaitForFile(const std::string& path) {
  for (int polls = 0; polls < 60000; ++polls) {
    if (::access(path.c_str(), F_OK) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

void MakeFile(const std::string& path) { testsupport::WriteWholeFile(path, std::string("go")); }

std::string Line(size_t task, const std::string& what) {
  return "task " + std::to_string(task) + " " + what + "\n";
}

}  // namespace

// Later tasks end first, one writes to standard error itself, one fails: every report
// still comes whole and in task order, the run's result is the failure, and with several
// workers the tasks run in processes of their own. Of the tasks that run at once, each
// waits for the go-ahead that the end of the next one gives, so they end last first.
TEST(ParallelTasks, ReportsComeInTaskOrderWhateverOrderTheTasksEnd) {
  const pid_t self = ::getpid();
  for (size_t workers : {size_t{1}, size_t{3}, size_t{6}}) {
    SCOPED_TRACE(workers);
    ScratchDir dir;
    auto goAhead = [&](size_t i) { return dir.File("go-" + std::to_string(i)); };
    // The last task of each group of workers goes at once; the others when their next
    // one has ended. One worker runs the tasks in this process, one after another.
    auto waitsForNext = [&](size_t i) { return workers > 1 && (i + 1) % workers != 0; };
    std::vector<ParallelTask> tasks(6);
    std::vector<size_t> ended;
    ParallelTaskOps ops;
    ops.run = [&](size_t i) {
      if (waitsForNext(i) && !WaitForFile(goAhead(i))) return TaskReport{false, Line(i, "no go")};
      if (i == 2) {
        const std::string stray = Line(i, "said this itself");
        if (::write(STDERR_FILENO, stray.data(), stray.size()) < 0) return TaskReport{};
      }
      return TaskReport{i != 4, Line(i, ::getpid() == self ? "here" : "in a worker")};
    };
    ops.ended = [&](size_t i, const TaskReport&) {
      ended.push_back(i);
      if (i > 0 && waitsForNext(i - 1)) MakeFile(goAhead(i - 1));
    };
    ops.lost = [](size_t i, const std::string& why) { return Line(i, why); };
    const Outcome outcome = RunCapturing(tasks, static_cast<int>(workers), ops);
    EXPECT_FALSE(outcome.ok);
    const std::string where = workers == 1 ? "here" : "in a worker";
    std::string expected;
    for (size_t i = 0; i < 6; ++i) {
      if (i == 2) expected += Line(i, "said this itself");
      expected += Line(i, where);
    }
    EXPECT_EQ(outcome.err, expected);
    const std::vector<size_t> endOrder = workers == 1   ? std::vector<size_t>{0, 1, 2, 3, 4, 5}
                                         : workers == 3 ? std::vector<size_t>{2, 1, 0, 5, 4, 3}
                                                        : std::vector<size_t>{5, 4, 3, 2, 1, 0};
    EXPECT_EQ(ended, endOrder);
  }
}

// With two workers, the largest ready task starts next; a task that waits starts only after
// the one it waits for has ended, and sees what that one wrote.
TEST(ParallelTasks, LargestStartFirstAndWaitingTasksStartAfterTheirTurn) {
  ScratchDir dir;
  const std::string shared = dir.File("shared");
  std::vector<ParallelTask> tasks = {{1, {}}, {5, {}}, {3, {}}, {9, {}}, {100, {1}}};
  // Task 1 goes on only once a third task has had its turn: a pool that started task 4
  // before task 1 ended would have it read the file before task 1 writes it.
  const std::string third = dir.File("third");
  std::vector<std::string> events;
  size_t starts = 0;
  ParallelTaskOps ops;
  ops.settle = [&](size_t i, TaskReport&) {
    events.push_back("start " + std::to_string(i));
    if (++starts == 3) MakeFile(third);
    return false;
  };
  ops.run = [&](size_t i) {
    TaskReport report{true, ""};
    if (i == 1) {
      if (!WaitForFile(third)) return TaskReport{false, Line(i, "no third start")};
      testsupport::WriteWholeFile(shared, std::string("from 1"));
    }
    if (i == 4) {
      report.messages = Line(i, "read '" + testsupport::ReadTextFile(shared) + "'");
    }
    return report;
  };
  ops.ended = [&](size_t i, const TaskReport&) { events.push_back("end " + std::to_string(i)); };
  ops.lost = [](size_t i, const std::string& why) { return Line(i, why); };
  const Outcome outcome = RunCapturing(tasks, 2, ops);
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.err, Line(4, "read 'from 1'"));
  ASSERT_EQ(events.size(), 10u);
  EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 2),
            (std::vector<std::string>{"start 3", "start 1"}));
  auto at = [&](const std::string& event) {
    return std::find(events.begin(), events.end(), event) - events.begin();
  };
  EXPECT_LT(at("end 1"), at("start 4"));
  EXPECT_LT(at("start 2"), at("start 0"));
}

// A settled task needs no worker; a worker that dies is reported in its task's place,
// and the other tasks go on.
TEST(ParallelTasks, SettledAndLostTasksKeepTheirPlace) {
  std::vector<ParallelTask> tasks(4);
  ParallelTaskOps ops;
  ops.settle = [](size_t i, TaskReport& report) {
    if (i != 0) return false;
    report = {false, Line(i, "settled")};
    return true;
  };
  ops.run = [](size_t i) {
    if (i == 0) return TaskReport{true, Line(i, "must not run")};
    if (i == 1) ::raise(SIGKILL);
    if (i == 2) ::_exit(7);
    return TaskReport{true, Line(i, "done")};
  };
  ops.lost = [](size_t i, const std::string& why) { return Line(i, why); };
  const Outcome outcome = RunCapturing(tasks, 3, ops);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.err, Line(0, "settled") + Line(1, "the worker was ended by signal 9 (Killed)") +
                             Line(2, "the worker ended with status 7") + Line(3, "done"));
}

