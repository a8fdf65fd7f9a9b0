#pragma once
// Counting the program's allocations and making one of them fail. Every operator new and
// new[] (plain, nothrow, aligned) and the atom table's allocator are counted while a
// window is open; the Nth of them fails as a real exhaustion would (bad_alloc, or null
// with errno ENOMEM).
#include <functional>

namespace failinject {

// Once: only the chosen allocation fails. FromThenOn: it and every later one fail, as when
// memory stays short, so that the paths which report a failure are tried without memory.
enum class FailureMode { Once, FromThenOn };

// Counts the allocations of run; when failAt is not 0, the failAt-th one fails (and with
// FromThenOn all after it). Returns the number counted, failed ones included.
long CountAllocations(const std::function<void()>& run, long failAt = 0,
                      FailureMode mode = FailureMode::Once);

// Whether the last CountAllocations reached its failing allocation.
bool FailureWasInjected();
// The blocks from operator new that the last CountAllocations's run left allocated. The
// atom table, which only grows, is not part of this.
long BlocksLeftByLastRun();

// The open file descriptors of the process.
int OpenFileCount();

}  // namespace failinject
