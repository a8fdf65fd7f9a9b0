#pragma once
// Buffers kept from one file to the next of a run over many files (a fonts.dir build):
// while a BufferReuse lives on a thread, the whole-file gzip decoder takes its buffers
// from it and gives them back, so every file after the first reuses pages already
// touched instead of faulting in fresh ones and leaving the freed ones to the allocator.
// Outside such a run nothing is kept: a single conversion frees its buffers at once.
#include <cstddef>

#include "platform/large_buffer.h"

// Buffers up to this capacity are kept; a larger one is freed as usual.
constexpr size_t ReusedBufferMaxBytes = size_t{2} << 20;

class BufferReuse {
 public:
  BufferReuse();
  ~BufferReuse();
  BufferReuse(const BufferReuse&) = delete;
  BufferReuse& operator=(const BufferReuse&) = delete;
};

// An empty buffer: a kept one, the smallest with room for wanted bytes, else the largest
// kept; a new one when none is kept or no BufferReuse lives.
ByteBuffer TakeReusedBuffer(size_t wanted) noexcept;
// Keeps the buffer's memory for a later take when a BufferReuse lives; buffer is left empty.
void GiveBackBuffer(ByteBuffer& buffer) noexcept;
