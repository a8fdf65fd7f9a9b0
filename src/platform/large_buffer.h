#pragma once
// Memory for buffers of megabytes that are filled once from the start (a whole font file,
// a font's glyph images): handed out unset, and from 2 MiB on as whole huge pages where the
// system offers them. A fresh page costs a fault that takes longer than writing the page,
// and a huge page takes one fault for 512 of them; the price is at most one huge page
// more than the buffer needs. Smaller buffers come from operator new.
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

// Buffers this large and larger are mapped on their own and advised to use huge pages.
constexpr size_t LargeBufferBytes = size_t{2} << 20;

// Room for bytes (more than 0), its contents undefined; null when memory ran out.
void* AllocateLargeBuffer(size_t bytes) noexcept;
// Frees what AllocateLargeBuffer gave for the same bytes.
void FreeLargeBuffer(void* buffer, size_t bytes) noexcept;

// Room for bytes in a mapping of its own, so that freeing it gives its pages back at once
// and it leaves no hole in the heap: for a stream's block of a few hundred KiB, taken and
// given back once per file. Null when memory ran out.
void* AllocateOwnPages(size_t bytes) noexcept;
void FreeOwnPages(void* buffer, size_t bytes) noexcept;

// Faults in the whole pages inside [start, start + bytes) for writing, in one call: a
// vector about to be filled takes its pages at once, not one fault per 4 KiB page. Only a
// hint; below 256 KiB, or where the system lacks it, nothing happens.
void PrefaultForWriting(const void* start, size_t bytes) noexcept;

// Gives the whole free pages inside the allocator's heap back to the system when there are
// enough of them, keeping up to keepAtTop bytes at its end for what is allocated next: what
// a reader freed at its end would otherwise stay resident beside the writer's buffers.
void ReturnFreedMemory(size_t keepAtTop) noexcept;

// A vector allocator over those buffers whose resize leaves new elements unset, for
// buffers that are written before they are read.
template <typename T>
struct LargeBufferAllocator {
  using value_type = T;
  LargeBufferAllocator() = default;
  template <typename U>
  explicit LargeBufferAllocator(const LargeBufferAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    void* p = AllocateLargeBuffer(n * sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t n) noexcept { FreeLargeBuffer(p, n * sizeof(T)); }
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <typename U>
  bool operator==(const LargeBufferAllocator<U>&) const noexcept {
    return true;
  }
};

// Bytes of a whole file or a whole decoded file.
using ByteBuffer = std::vector<uint8_t, LargeBufferAllocator<uint8_t>>;
