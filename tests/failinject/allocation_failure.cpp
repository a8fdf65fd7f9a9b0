/*
 * Replaces the global operator new and delete so that allocations can be counted and made to fail
 * on demand. The forms of new lead to Allocate or AllocateAligned, where FailThisOne counts the
 * request and decides its fate, and the forms of delete end in Delete. CountAllocations opens the
 * counting window around a callback and leaves its results in the globals, where the other
 * functions read them until the next run. The atom table is given Allocate directly, so its
 * requests are counted but its blocks are not among the live ones.
 */
#include "failinject/allocation_failure.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "font/atom_table_memory.h"

namespace {

// One thread runs the tests: plain globals are enough.
bool counting = false;
long counted = 0;
// Counts from 1; 0 means that nothing is made to fail.
long failAt = 0;
bool failLater = false;  // every allocation after failAt fails too
bool injected = false;
// Kept up to date outside the window too, because a block may be freed in a different phase from
// the one it was allocated in.
long liveBlocks = 0;  // from operator new, not yet deleted
long leftByLastRun = 0;

// Where a debugger can stop to see who asked for the failing allocation.
[[gnu::noinline]] void AllocationFailureInjected() { asm volatile(""); }

// With failAt at 3, requests 1 and 2 pass and 3 fails; request 4 passes again unless failLater is
// set. Outside the window nothing is counted or refused.
bool FailThisOne() {
  if (!counting) return false;
  ++counted;
  if (failAt == 0 || counted < failAt || (counted > failAt && !failLater)) return false;
  injected = true;
  AllocationFailureInjected();
  // Set last, so that nothing called before it can change the value the caller sees.
  errno = ENOMEM;
  return true;
}

void* Allocate(size_t size) {
  if (FailThisOne()) return nullptr;
  // malloc(0) may return null, which would look like exhaustion, so an empty request gets one
  // byte.
  return std::malloc(size != 0 ? size : 1);
}

void* AllocateAligned(size_t size, std::align_val_t alignment) {
  if (FailThisOne()) return nullptr;
  size_t align = static_cast<size_t>(alignment);
  // posix_memalign rejects an alignment smaller than a pointer. Its blocks are released with
  // free(), which lets Delete serve both kinds.
  if (align < sizeof(void*)) align = sizeof(void*);
  void* p = nullptr;
  return ::posix_memalign(&p, align, size != 0 ? size : 1) == 0 ? p : nullptr;
}

void* New(size_t size) {
  void* p = Allocate(size);
  // A refused request adds nothing, as no delete will follow for it.
  if (p != nullptr) ++liveBlocks;
  return p;
}

void* NewAligned(size_t size, std::align_val_t alignment) {
  void* p = AllocateAligned(size, alignment);
  if (p != nullptr) ++liveBlocks;
  return p;
}

void* NewOrThrow(size_t size) {
  if (void* p = New(size)) return p;
  throw std::bad_alloc();
}

void* NewAlignedOrThrow(size_t size, std::align_val_t alignment) {
  if (void* p = NewAligned(size, alignment)) return p;
  throw std::bad_alloc();
}

void Delete(void* p) {
  // Deleting null is allowed and must not lower the count.
  if (p == nullptr) return;
  --liveBlocks;
  std::free(p);
}

}  // namespace

namespace failinject {

long CountAllocations(const std::function<void()>& run, long failAtCount, FailureMode mode) {
  // Allocate is passed and not New, which would add blocks to liveBlocks that the table keeps for
  // good.
  AtomTableAllocator previous = SetAtomTableAllocator(Allocate);
  counted = 0;
  failAt = failAtCount;
  failLater = mode == FailureMode::FromThenOn;
  injected = false;
  // Only the difference from this number matters, since the program already holds blocks of its
  // own.
  const long liveBefore = liveBlocks;
  counting = true;
  try {
    run();
  } catch (...) {
    // An exception from run, such as the injected bad_alloc, goes on to the caller, but the window
    // is closed and the old allocator put back first, so that later code is neither counted nor
    // refused memory.
    counting = false;
    SetAtomTableAllocator(previous);
    throw;
  }
  counting = false;
  SetAtomTableAllocator(previous);
  leftByLastRun = liveBlocks - liveBefore;
  return counted;
}

bool FailureWasInjected() { return injected; }

long BlocksLeftByLastRun() { return leftByLastRun; }

int OpenFileCount() {
  int count = 0;
  std::error_code error;
  // The iterator's own descriptor is counted too. It is there on each call, so two counts can
  // still be compared. If the directory cannot be opened, the count is 0, as the error_code form
  // reports the error without throwing.
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    ++count;
  }
  return count;
}

}  // namespace failinject

void* operator new(size_t size) { return NewOrThrow(size); }
void* operator new[](size_t size) { return NewOrThrow(size); }
// The nothrow forms hand the null of a refused request to the caller, where the plain forms throw
// bad_alloc.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return New(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return New(size); }
void* operator new(size_t size, std::align_val_t a) { return NewAlignedOrThrow(size, a); }
void* operator new[](size_t size, std::align_val_t a) { return NewAlignedOrThrow(size, a); }
void* operator new(size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return NewAligned(size, a);
}
void* operator new[](size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return NewAligned(size, a);
}

void operator delete(void* p) noexcept { Delete(p); }
void operator delete[](void* p) noexcept { Delete(p); }
// The size is not needed, because free() knows the block; the same goes for the alignment in the
// forms below.
void operator delete(void* p, size_t) noexcept { Delete(p); }
void operator delete[](void* p, size_t) noexcept { Delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Delete(p); }
void operator delete(void* p, std::align_val_t) noexcept { Delete(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Delete(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { Delete(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { Delete(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Delete(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Delete(p); }
