#include "platform/spread_thread.h"

#include <system_error>
#include <utility>

SpreadThread::SpreadThread(std::function<void()> work) : work_(std::move(work)) {
  pthread_attr_t attr;
  if (const int rc = ::pthread_attr_init(&attr); rc != 0)
    throw std::system_error(rc, std::generic_category(), "pthread_attr_init");
  CPU_ZERO(&allowed_);
  const int cpu = ::sched_getcpu();
  const auto here = static_cast<size_t>(cpu);
  if (::sched_getaffinity(0, sizeof allowed_, &allowed_) == 0 && CPU_COUNT(&allowed_) > 1 &&
      cpu >= 0 && cpu < CPU_SETSIZE && CPU_ISSET(here, &allowed_)) {
    cpu_set_t away = allowed_;
    CPU_CLR(here, &away);
    moved_ = ::pthread_attr_setaffinity_np(&attr, sizeof away, &away) == 0;
  }
  const int rc = ::pthread_create(&thread_, &attr, &SpreadThread::Run, this);
  ::pthread_attr_destroy(&attr);
  if (rc != 0) throw std::system_error(rc, std::generic_category(), "pthread_create");
  running_ = true;
}

SpreadThread::~SpreadThread() { Join(); }

void SpreadThread::Join() {
  if (!running_) return;
  ::pthread_join(thread_, nullptr);
  running_ = false;
}

void* SpreadThread::Run(void* self) {
  auto* thread = static_cast<SpreadThread*>(self);
  if (thread->moved_) ::sched_setaffinity(0, sizeof thread->allowed_, &thread->allowed_);
  thread->work_();
  return nullptr;
}
