#include "cli/parallel_tasks.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <queue>

#include "platform/file_handle.h"
#include "platform/temporary_output.h"

namespace {

// A worker's reports are message text with records in it, each a NUL (no message text
// holds one) and a kind: after each task whether it went well; around each temporary file
// it writes, the file's path and a NUL. A worker that exits without the first has died.
constexpr char RecordStart = '\0';
constexpr char TaskOk = '0';
constexpr char TaskFailed = '1';
constexpr char TemporaryMade = 'T';
constexpr char TemporaryGone = 'G';

// A worker process: it takes task numbers from its command pipe, one at a time, and
// converts one file after another like a run of its own; its standard error is the
// report pipe.
struct Worker {
  pid_t pid = -1;
  int commands = -1;  // write end: task numbers to the worker
  int reports = -1;   // read end: the worker's standard error
  bool busy = false;
  size_t task = 0;
  std::string received;                  // not yet taken apart
  std::string text;                      // the messages of the task so far
  std::vector<std::string> temporaries;  // made and not yet gone
};

struct TaskState {
  size_t waitsLeft = 0;
  std::vector<size_t> waiters;
  bool ended = false;
  TaskReport report;
};

bool ReadFully(int fd, void* buffer, size_t n) {
  char* p = static_cast<char*>(buffer);
  while (n > 0) {
    const ssize_t got = ::read(fd, p, n);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

// Takes the records out of what the worker sent; true when the task's end came, with ok.
bool TakeRecords(Worker& w, bool& ok) {
  for (;;) {
    const size_t start = w.received.find(RecordStart);
    w.text.append(w.received, 0, start);
    if (start == std::string::npos) {
      w.received.clear();
      return false;
    }
    w.received.erase(0, start);
    if (w.received.size() < 2) return false;
    const char kind = w.received[1];
    if (kind == TaskOk || kind == TaskFailed) {
      ok = kind == TaskOk;
      w.received.clear();  // a worker has one task at a time: nothing follows its end
      return true;
    }
    const size_t end = w.received.find(RecordStart, 2);
    if (end == std::string::npos) return false;
    std::string path = w.received.substr(2, end - 2);
    w.received.erase(0, end + 1);
    if (kind == TemporaryMade) {
      w.temporaries.push_back(std::move(path));
    } else {
      std::erase(w.temporaries, path);
    }
  }
}

// In a worker: the parent hears of each temporary file through the report pipe.
void ReportTemporaryFile(const char* path, bool made) {
  std::string record(1, RecordStart);
  record += made ? TemporaryMade : TemporaryGone;
  record += path;
  record += RecordStart;
  WriteFileHandle(STDERR_FILENO, record.data(), static_cast<unsigned>(record.size()));
}

// The parent writes task numbers to workers that may have died: a write to one gives EPIPE
// rather than ending the run. Each worker gets the disposition back; a run of one worker
// in this process keeps it throughout.
class BrokenPipesIgnored {
 public:
  explicit BrokenPipesIgnored(bool ignore) : active_(ignore) {
    if (!active_) return;
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignored, &saved_);
  }
  ~BrokenPipesIgnored() { Restore(); }
  BrokenPipesIgnored(const BrokenPipesIgnored&) = delete;
  BrokenPipesIgnored& operator=(const BrokenPipesIgnored&) = delete;
  void Restore() const {
    if (active_) ::sigaction(SIGPIPE, &saved_, nullptr);
  }

 private:
  bool active_;
  struct sigaction saved_ {};
};

class Run {
 public:
  Run(const std::vector<ParallelTask>& tasks, int workers, const ParallelTaskOps& ops)
      : tasks_(tasks), workers_(workers), ops_(ops), states_(tasks.size()), ready_(Order{this}) {
    for (size_t i = 0; i < tasks.size(); ++i) {
      states_[i].waitsLeft = tasks[i].waits.size();
      for (size_t earlier : tasks[i].waits) states_[earlier].waiters.push_back(i);
      if (states_[i].waitsLeft == 0) ready_.push(i);
    }
  }
  ~Run() { StopWorkers(); }

  bool Go() {
    while (endedCount_ < tasks_.size()) {
      while (BusyCount() < limit_ && !ready_.empty()) {
        const size_t task = ready_.top();
        ready_.pop();
        Start(task);
      }
      if (BusyCount() > 0) Collect();
    }
    return allOk_;
  }

 private:
  // Larger tasks first, then the earlier one; one worker keeps the tasks' own order.
  struct Order {
    const Run* run;
    bool operator()(size_t a, size_t b) const {
      const uint64_t sa = run->tasks_[a].size, sb = run->tasks_[b].size;
      if (run->workers_ > 1 && sa != sb) return sa < sb;
      return a > b;
    }
  };

  size_t BusyCount() const {
    size_t busy = 0;
    for (const Worker& w : pool_) busy += w.busy ? 1 : 0;
    return busy;
  }

  void Start(size_t task) {
    TaskReport report;
    if (ops_.settle && ops_.settle(task, report)) return End(task, std::move(report));
    if (workers_ == 1) return End(task, ops_.run(task));
    const uint64_t number = task;
    while (Worker* worker = IdleWorker()) {
      if (WriteFileHandle(worker->commands, &number, sizeof number) == sizeof number) {
        worker->busy = true;
        worker->task = task;
        return;
      }
      // It died while idle: nothing was lost with it, and another may take the task.
      Retire(static_cast<size_t>(worker - pool_.data()));
    }
    // No worker more could start: the run goes on with those there are, or here.
    if (BusyCount() > 0) {
      limit_ = BusyCount();
      ready_.push(task);
      return;
    }
    End(task, ops_.run(task));
  }

  // An idle worker, started when all are busy; null when none can start.
  Worker* IdleWorker() {
    for (Worker& w : pool_) {
      if (!w.busy) return &w;
    }
    int commands[2], reports[2];
    if (::pipe(commands) != 0) return nullptr;
    if (::pipe(reports) != 0) {
      ::close(commands[0]);
      ::close(commands[1]);
      return nullptr;
    }
    std::fflush(nullptr);  // nothing buffered here may be written twice
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
      for (int fd : {commands[0], commands[1], reports[0], reports[1]}) ::close(fd);
      return nullptr;
    }
    if (pid == 0) {
      ::close(commands[1]);
      ::close(reports[0]);
      WorkerMain(commands[0], reports[1], parent);
    }
    ::close(commands[0]);
    ::close(reports[1]);
    pool_.push_back({pid, commands[1], reports[0], false, 0, {}, {}, {}});
    return &pool_.back();
  }

  [[noreturn]] void WorkerMain(int commands, int reports, pid_t parent) {
    // A worker left behind by a run that ended goes too, removing its temporary file.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(1);
    brokenPipes_.Restore();
    WatchTemporaryFiles(ReportTemporaryFile);
    // The other workers' pipes: held here, they would keep those workers from seeing
    // their end.
    for (const Worker& other : pool_) {
      ::close(other.commands);
      ::close(other.reports);
    }
    // A command pipe given descriptor 2 (standard error was closed) moves out of its way.
    if (commands == STDERR_FILENO) commands = ::fcntl(commands, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (commands < 0 || ::dup2(reports, STDERR_FILENO) < 0) ::_exit(1);
    if (reports != STDERR_FILENO) ::close(reports);
    uint64_t number = 0;
    while (ReadFully(commands, &number, sizeof number)) {
      TaskReport report =
          number < tasks_.size() ? ops_.run(static_cast<size_t>(number)) : TaskReport{false, {}};
      std::fflush(nullptr);
      report.messages += RecordStart;
      report.messages += report.ok ? TaskOk : TaskFailed;
      if (WriteFileHandle(STDERR_FILENO, report.messages.data(),
                          static_cast<unsigned>(report.messages.size())) !=
          static_cast<int>(report.messages.size())) {
        ::_exit(1);
      }
    }
    ::_exit(0);
  }

  // Waits until a busy worker has more to say, and ends the tasks whose end arrived.
  void Collect() {
    std::vector<pollfd> polls;
    std::vector<size_t> polled;
    for (size_t k = 0; k < pool_.size(); ++k) {
      if (!pool_[k].busy) continue;
      polls.push_back({pool_[k].reports, POLLIN, 0});
      polled.push_back(k);
    }
    if (::poll(polls.data(), polls.size(), -1) < 0) {
      if (errno == EINTR) return;
      for (pollfd& p : polls) p.revents = POLLIN;  // read each: a read tells what is wrong
    }
    std::vector<size_t> dead;
    for (size_t n = 0; n < polls.size(); ++n) {
      if (polls[n].revents == 0) continue;
      Worker& w = pool_[polled[n]];
      char buffer[4096];
      const ssize_t got = ::read(w.reports, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        dead.push_back(polled[n]);
        continue;
      }
      w.received.append(buffer, static_cast<size_t>(got));
      TaskReport report;
      if (!TakeRecords(w, report.ok)) continue;
      report.messages = std::move(w.text);
      w.text.clear();
      w.temporaries.clear();
      w.busy = false;
      End(w.task, std::move(report));
    }
    for (size_t k = dead.size(); k-- > 0;) Bury(dead[k]);
  }

  // Takes worker k out of the pool once it has ended; its exit status.
  int Retire(size_t k) {
    Worker& w = pool_[k];
    ::close(w.commands);
    ::close(w.reports);
    int status = 0;
    while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    pool_.erase(pool_.begin() + static_cast<long>(k));
    return status;
  }

  // A worker that ended in the middle of its task: the task is lost, and so is the
  // temporary file it was writing, which goes.
  void Bury(size_t k) {
    Worker w = pool_[k];
    const int status = Retire(k);
    for (const std::string& path : w.temporaries) ::unlink(path.c_str());
    TaskReport report;
    report.messages = std::move(w.text);
    if (WIFSIGNALED(status)) {
      report.messages += ops_.lost(w.task, std::string("the worker was ended by signal ") +
                                               std::to_string(WTERMSIG(status)) + " (" +
                                               strsignal(WTERMSIG(status)) + ")");
    } else {
      report.messages +=
          ops_.lost(w.task, "the worker ended with status " + std::to_string(WEXITSTATUS(status)));
    }
    End(w.task, std::move(report));
  }

  void StopWorkers() {
    for (Worker& w : pool_) ::close(w.commands);  // the end of its commands ends a worker
    for (Worker& w : pool_) {
      ::close(w.reports);
      while (::waitpid(w.pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    pool_.clear();
  }

  void End(size_t task, TaskReport report) {
    TaskState& state = states_[task];
    if (!report.ok) allOk_ = false;
    if (ops_.ended) ops_.ended(task, report);
    state.report = std::move(report);
    state.ended = true;
    ++endedCount_;
    for (size_t waiter : state.waiters) {
      if (--states_[waiter].waitsLeft == 0) ready_.push(waiter);
    }
    // Reports go out in task order: each once all before it have gone.
    while (nextToReport_ < states_.size() && states_[nextToReport_].ended) {
      std::string& messages = states_[nextToReport_].report.messages;
      if (!messages.empty()) {
        WriteFileHandle(STDERR_FILENO, messages.data(), static_cast<unsigned>(messages.size()));
      }
      std::string().swap(messages);
      ++nextToReport_;
    }
    if (ops_.reported) ops_.reported();
  }

  const std::vector<ParallelTask>& tasks_;
  const int workers_;
  size_t limit_ = static_cast<size_t>(workers_);  // lowered to the workers that could start
  BrokenPipesIgnored brokenPipes_{workers_ > 1};
  const ParallelTaskOps& ops_;
  std::vector<TaskState> states_;
  std::priority_queue<size_t, std::vector<size_t>, Order> ready_;
  std::vector<Worker> pool_;
  size_t endedCount_ = 0;
  size_t nextToReport_ = 0;
  bool allOk_ = true;
};

}  // namespace

bool RunParallelTasks(const std::vector<ParallelTask>& tasks, int workers,
                      const ParallelTaskOps& ops) {
  if (workers < 1) workers = 1;
  Run run(tasks, workers, ops);
  return run.Go();
}
