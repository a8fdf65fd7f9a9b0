/*
 * Runs tasks that may wait for one another, in this process when there is one worker and otherwise
 * each in a forked child. Go starts ready tasks up to the limit, then Collect polls the children's
 * pipes until one speaks or ends. Whether a task was settled, run here, run in a child or could
 * not be started, it finishes through End, which releases its waiters and prints the reports whose
 * turn has come. The scheduling state belongs to the parent; a child works on its forked copy and
 * answers through its pipe and exit status.
 */
#include "shell/parallel_tasks.h"

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <queue>

#include "platform/file_handle.h"

namespace {

// A worker's exit status for a task that reported a failure; anything but this and 0 means
// the worker ended without reporting.
constexpr int WorkerReportedFailure = 3;

// Lives in running_ from the fork until the pipe reaches its end; messages collects the text read
// so far.
struct Worker {
  size_t task = 0;
  pid_t pid = -1;
  int pipe = -1;  // the read end of the worker's standard error
  std::string messages;
};

// A task waiting for tasks 0 and 1 starts with waitsLeft 2 and stands in the waiters of both.
struct TaskState {
  size_t waitsLeft = 0;
  std::vector<size_t> waiters;
  bool ended = false;
  TaskReport report;
};

class Run {
 public:
  // ready_ keeps a pointer to this object for its ordering, so a Run must stay where it was built.
  Run(const std::vector<ParallelTask>& tasks, int workers, const ParallelTaskOps& ops)
      : tasks_(tasks), workers_(workers), ops_(ops), states_(tasks.size()), ready_(Order{this}) {
    for (size_t i = 0; i < tasks.size(); ++i) {
      states_[i].waitsLeft = tasks[i].waits.size();
      // An index repeated in waits is counted twice and also released twice, so the count still
      // reaches zero.
      for (size_t earlier : tasks[i].waits) states_[earlier].waiters.push_back(i);
      if (states_[i].waitsLeft == 0) ready_.push(i);
    }
  }

  bool Go() {
    // The waits must hold no cycle, since the loop ends only when every task has ended.
    while (endedCount_ < tasks_.size()) {
      // Start may end a task at once, which takes no worker slot and can make further tasks ready,
      // so both conditions are tested again each time.
      while (running_.size() < static_cast<size_t>(workers_) && !ready_.empty()) {
        const size_t task = ready_.top();
        ready_.pop();
        Start(task);
      }
      // With nothing running there is no pipe to wake poll, which would wait forever.
      if (!running_.empty()) Collect();
    }
    return allOk_;
  }

 private:
  // Larger tasks first, then the earlier one; one worker keeps the tasks' own order.
  struct Order {
    const Run* run;
    // The queue's top is its greatest element, so true means that a goes later. Sizes 10, 30, 30
    // start as tasks 1, 2, 0 with several workers and as 0, 1, 2 with one.
    bool operator()(size_t a, size_t b) const {
      const uint64_t sa = run->tasks_[a].size, sb = run->tasks_[b].size;
      if (run->workers_ > 1 && sa != sb) return sa < sb;
      return a > b;
    }
  };

  void Start(size_t task) {
    TaskReport report;
    if (ops_.settle && ops_.settle(task, report)) return End(task, std::move(report));
    if (workers_ == 1) return End(task, ops_.run(task));
    std::string why;
    if (!StartWorker(task, why)) {
      report.ok = false;
      report.messages = ops_.lost(task, why);
      End(task, std::move(report));
    }
  }

  bool StartWorker(size_t task, std::string& why) {
    int fds[2];
    if (::pipe(fds) != 0) {
      why = std::string("cannot start a worker: ") + std::strerror(errno);
      return false;
    }
    std::fflush(nullptr);  // nothing buffered here may be written twice
    // Taken before the fork, so the child can tell whether its parent has already gone.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
      why = std::string("cannot start a worker: ") + std::strerror(errno);
      ::close(fds[0]);
      ::close(fds[1]);
      return false;
    }
    if (pid == 0) WorkerMain(task, fds, parent);
    ::close(fds[1]);
    // The parent's copy of the write end is closed by now; while it stayed open, the pipe would
    // never report its end.
    running_.push_back({task, pid, fds[0], {}});
    return true;
  }

  [[noreturn]] void WorkerMain(size_t task, const int fds[2], pid_t parent) {
    // A worker left behind by a run that ended goes too, removing its temporary file.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // A parent that ended before the prctl call sends no signal any more; a changed parent id
    // reveals that case.
    if (::getppid() != parent) ::_exit(WorkerReportedFailure);
    // A read end kept open here would let another worker go on writing to a pipe that nobody
    // reads.
    for (const Worker& other : running_) ::close(other.pipe);
    ::close(fds[0]);
    if (::dup2(fds[1], STDERR_FILENO) < 0) ::_exit(WorkerReportedFailure);
    ::close(fds[1]);
    TaskReport report = ops_.run(task);
    // _exit does not flush stdio, and flushing first puts text printed by the task ahead of its
    // report.
    std::fflush(nullptr);
    if (!report.messages.empty()) {
      WriteFileHandle(STDERR_FILENO, report.messages.data(),
                      static_cast<unsigned>(report.messages.size()));
    }
    ::_exit(report.ok ? 0 : WorkerReportedFailure);
  }

  // Waits until a worker has more to say or ends, and takes what it said.
  void Collect() {
    std::vector<pollfd> polls;
    for (const Worker& w : running_) polls.push_back({w.pipe, POLLIN, 0});
    if (::poll(polls.data(), polls.size(), -1) < 0) {
      if (errno == EINTR) return;
      for (pollfd& p : polls) p.revents = POLLIN;  // read each: a read tells what is wrong
    }
    // Goes backwards because erasing entry k shifts only entries already handled, which keeps
    // polls and running_ in step.
    for (size_t k = polls.size(); k-- > 0;) {
      // A hangup is reported without being asked for, so a worker that ends silently gets here too
      // and its read returns 0.
      if (polls[k].revents == 0) continue;
      Worker& w = running_[k];
      char buffer[4096];
      const ssize_t n = ::read(w.pipe, buffer, sizeof buffer);
      if (n > 0) {
        w.messages.append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        // Moved out first, because w refers into the vector that the erase changes.
        Worker done = std::move(w);
        running_.erase(running_.begin() + static_cast<long>(k));
        Finish(std::move(done));
      }
    }
  }

  void Finish(Worker w) {
    ::close(w.pipe);
    int status = 0;
    while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    TaskReport report;
    report.messages = std::move(w.messages);
    // Status 0 is success and WorkerReportedFailure comes with the worker's own messages; a signal
    // or another status adds the text from lost after whatever was read.
    report.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (WIFSIGNALED(status)) {
      report.messages += ops_.lost(w.task, std::string("the worker was ended by signal ") +
                                               std::to_string(WTERMSIG(status)) + " (" +
                                               strsignal(WTERMSIG(status)) + ")");
    } else if (!WIFEXITED(status) ||
               (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != WorkerReportedFailure)) {
      report.messages += ops_.lost(w.task, "the worker ended with status " +
                                               std::to_string(WEXITSTATUS(status)));
    }
    End(w.task, std::move(report));
  }

  void End(size_t task, TaskReport report) {
    TaskState& state = states_[task];
    if (!report.ok) allOk_ = false;
    // Called while the report still holds its messages; the next line moves them away.
    if (ops_.ended) ops_.ended(task, report);
    state.report = std::move(report);
    state.ended = true;
    ++endedCount_;
    // A failed task releases its waiters just as a successful one does.
    for (size_t waiter : state.waiters) {
      if (--states_[waiter].waitsLeft == 0) ready_.push(waiter);
    }
    // Reports go out in task order: each once all before it have gone.
    while (nextToReport_ < states_.size() && states_[nextToReport_].ended) {
      std::string& messages = states_[nextToReport_].report.messages;
      if (!messages.empty()) {
        WriteFileHandle(STDERR_FILENO, messages.data(), static_cast<unsigned>(messages.size()));
      }
      // The swap gives the memory back, which clear need not do.
      std::string().swap(messages);
      ++nextToReport_;
    }
  }

  const std::vector<ParallelTask>& tasks_;
  const int workers_;
  const ParallelTaskOps& ops_;
  std::vector<TaskState> states_;
  std::priority_queue<size_t, std::vector<size_t>, Order> ready_;
  std::vector<Worker> running_;
  size_t endedCount_ = 0;
  size_t nextToReport_ = 0;
  bool allOk_ = true;
};

}  // namespace

bool RunParallelTasks(const std::vector<ParallelTask>& tasks, int workers,
                      const ParallelTaskOps& ops) {
  // With a limit of 0 no task would ever start.
  if (workers < 1) workers = 1;
  Run run(tasks, workers, ops);
  return run.Go();
}

int AvailableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The affinity mask counts the processors this process may use: bound to 2 of 8, it gives 2. The
  // online count serves only when the mask cannot be read or is empty.
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}
