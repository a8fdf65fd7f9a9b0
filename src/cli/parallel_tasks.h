#pragma once
// Running the tasks of one run in worker processes, a few at a time. Each worker is a
// process of its own that takes one task after another, so the process-wide tables of the
// font layer need no locks and each worker meets them as a run of its own would. The
// largest tasks start first; a task starts only once the tasks it waits for have ended;
// what a task reports reaches standard error whole and in the order of the tasks,
// whatever order they end in.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TaskReport {
  bool ok = false;
  std::string messages;  // whole lines for standard error
};

struct ParallelTask {
  uint64_t size = 0;          // larger tasks start first
  std::vector<size_t> waits;  // earlier tasks that must have ended before this one starts
};

struct ParallelTaskOps {
  // In this process, when the task's turn has come: true when the task is settled here
  // (report filled) and needs no worker.
  std::function<bool(size_t task, TaskReport& report)> settle;
  // Does the task: in a worker process, or in this one when there is one worker. What
  // it writes to standard error itself comes before its report's messages. Workers are
  // started when first needed, so run may use only what was settled before the run began.
  std::function<TaskReport(size_t task)> run;
  // In this process once the task has ended, before any task that waits for it starts.
  std::function<void(size_t task, const TaskReport& report)> ended;
  // In this process after a task's end, once the reports that could go out have gone.
  std::function<void()> reported;
  // The message line for a task whose worker ended without reporting (killed by a signal,
  // for example); why says what happened. A worker that cannot be started loses no task:
  // the run goes on with the workers there are, or in this process when there are none.
  std::function<std::string(size_t task, const std::string& why)> lost;
};

// Runs every task, at most workers at once; with one worker, one after another in this
// process and in their own order. True when every task reported ok.
bool RunParallelTasks(const std::vector<ParallelTask>& tasks, int workers,
                      const ParallelTaskOps& ops);

