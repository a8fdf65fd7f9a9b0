#pragma once
// Counting the program's allocations and making one of them fail. Every operator new and
// new[] (plain, nothrow, aligned) and the atom table's allocator are counted while a
// window is open; the Nth of them fails as a real exhaustion would (bad_alloc, or null
// with errno ENOMEM).
#include <functional>

namespace failinject {

// Counts the allocations of run; when failAt is not 0, the failAt-th one fails. Returns
// the number counted (allocations after a failed one are counted as well).
long CountAllocations(const std::function<void()>& run, long failAt = 0);

// Whether the last CountAllocations reached its failing allocation.
bool FailureWasInjected();
// The blocks from operator new that the last CountAllocations's run left allocated. The
// atom table, which only grows, is not part of this.
long BlocksLeftByLastRun();

// The open file descriptors of the process.
int OpenFileCount();

}  // namespace failinject
