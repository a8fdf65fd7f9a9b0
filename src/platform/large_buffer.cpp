#include "platform/large_buffer.h"

#include <malloc.h>
#include <sys/mman.h>

#include <atomic>
#include <new>

namespace {

// Under AddressSanitizer every buffer comes from operator new, whose ends it guards.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool MapLargeBuffers = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool MapLargeBuffers = false;
#else
constexpr bool MapLargeBuffers = true;
#endif
#else
constexpr bool MapLargeBuffers = true;
#endif

size_t RoundUp(size_t bytes, size_t unit) { return (bytes + unit - 1) / unit * unit; }

}  // namespace

void* AllocateLargeBuffer(size_t bytes) noexcept {
  if (!MapLargeBuffers || bytes < LargeBufferBytes)
    return ::operator new(bytes != 0 ? bytes : 1, std::nothrow);
  const size_t mapped = RoundUp(bytes, LargeBufferBytes);
  if (mapped > SIZE_MAX - LargeBufferBytes) return nullptr;
  // Whole huge pages: the last one partly unused costs less than the faults of its small
  // pages would. Mapped with a huge page's slack, then cut to start on a huge-page
  // boundary, for only aligned huge pages inside a mapping can be huge.
  void* area = ::mmap(nullptr, mapped + LargeBufferBytes, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) return nullptr;
  const uintptr_t at = reinterpret_cast<uintptr_t>(area);
  const uintptr_t start = RoundUp(at, LargeBufferBytes);
  if (start > at) ::munmap(area, start - at);
  const size_t tail = at + LargeBufferBytes - start;
  if (tail > 0) ::munmap(reinterpret_cast<void*>(start + mapped), tail);
  void* buffer = reinterpret_cast<void*>(start);
#ifdef MADV_HUGEPAGE
  ::madvise(buffer, mapped, MADV_HUGEPAGE);  // a hint: without huge pages the buffer still works
#endif
  return buffer;
}

void FreeLargeBuffer(void* buffer, size_t bytes) noexcept {
  if (buffer == nullptr) return;
  if (!MapLargeBuffers || bytes < LargeBufferBytes) {
    ::operator delete(buffer);
    return;
  }
  ::munmap(buffer, RoundUp(bytes, LargeBufferBytes));
}

void PrefaultForWriting(const void* start, size_t bytes) noexcept {
#ifdef MADV_POPULATE_WRITE
  constexpr uintptr_t Page = 4096;
  if (bytes < (size_t{256} << 10)) return;
  const uintptr_t from = (reinterpret_cast<uintptr_t>(start) + Page - 1) & ~(Page - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(start) + bytes) & ~(Page - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)start;
  (void)bytes;
#endif
}

void* AllocateOwnPages(size_t bytes) noexcept {
  if (!MapLargeBuffers) return ::operator new(bytes != 0 ? bytes : 1, std::nothrow);
  void* area = ::mmap(nullptr, bytes != 0 ? bytes : 1, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return area == MAP_FAILED ? nullptr : area;
}

void FreeOwnPages(void* buffer, size_t bytes) noexcept {
  if (buffer == nullptr) return;
  if (!MapLargeBuffers) {
    ::operator delete(buffer);
    return;
  }
  ::munmap(buffer, bytes != 0 ? bytes : 1);
}

void ReturnFreedMemory(size_t keepAtTop) noexcept {
  // The sanitizers' allocator keeps its own heap, which this would not reach. The count of
  // free bytes includes pages already given back, so only a rise since the last time
  // means new pages to give: a small font's few freed pages are not worth the calls.
  if (!MapLargeBuffers) return;
  static std::atomic<size_t> freeAtLastTrim{0};
  const struct mallinfo2 heap = ::mallinfo2();
  const size_t inside = heap.fordblks - heap.keepcost;
  const size_t before = freeAtLastTrim.exchange(inside);
  if (inside >= before + (size_t{128} << 10)) ::malloc_trim(keepAtTop);
}
