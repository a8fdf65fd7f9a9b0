#pragma once
// A thread for work in parallel that starts on another processor than the one its creator
// runs on, where the process may use another: a new thread otherwise starts beside its
// creator, and the scheduler can take many milliseconds to move one of two busy threads.
// Once running it may go wherever the process may. Joined when the record goes.
#include <pthread.h>
#include <sched.h>

#include <functional>

class SpreadThread {
 public:
  // Throws std::system_error when no thread can be made, as std::thread does.
  explicit SpreadThread(std::function<void()> work);
  ~SpreadThread();
  SpreadThread(const SpreadThread&) = delete;
  SpreadThread& operator=(const SpreadThread&) = delete;

  void Join();

 private:
  static void* Run(void* self);

  std::function<void()> work_;
  pthread_t thread_{};
  bool running_ = false;
  bool moved_ = false;  // started away from the creator: given back the whole mask
  cpu_set_t allowed_{};
};
