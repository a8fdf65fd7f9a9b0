/*
 * Keeps up to two buffers per thread between files. Taking swaps a buffer out of its slot and
 * giving back swaps it into an empty one, so memory has one owner at a time. A capacity of zero
 * marks an empty slot.
 */
#include "platform/buffer_reuse.h"

#include <utility>

namespace {

// The encoded and the decoded bytes of one file.
constexpr int KeptBuffers = 2;

struct KeptBuffersOfThread {
  int reuses = 0;  // BufferReuse objects alive on this thread
  ByteBuffer kept[KeptBuffers];
};

thread_local KeptBuffersOfThread keptOfThread;

}  // namespace

BufferReuse::BufferReuse() { ++keptOfThread.reuses; }

BufferReuse::~BufferReuse() {
  // Lifetimes may nest; only the last one to end frees the buffers. Swapping with a temporary
  // releases the memory, which clear() would keep.
  if (--keptOfThread.reuses > 0) return;
  for (ByteBuffer& b : keptOfThread.kept) ByteBuffer().swap(b);
}

ByteBuffer TakeReusedBuffer(size_t wanted) noexcept {
  ByteBuffer taken;
  int best = -1;
  for (int i = 0; i < KeptBuffers; ++i) {
    const size_t room = keptOfThread.kept[i].capacity();
    if (room == 0) continue;
    if (best < 0) {
      best = i;
      continue;
    }
    const size_t bestRoom = keptOfThread.kept[best].capacity();
    const bool fits = room >= wanted, bestFits = bestRoom >= wanted;
    // For 100 wanted bytes, 150 beats both 80 and 400; if none fits, 80 beats 60.
    if (fits != bestFits ? fits : (fits ? room < bestRoom : room > bestRoom)) best = i;
  }
  if (best >= 0) taken.swap(keptOfThread.kept[best]);
  return taken;
}

void GiveBackBuffer(ByteBuffer& buffer) noexcept {
  buffer.clear();
  if (keptOfThread.reuses > 0 && buffer.capacity() <= ReusedBufferMaxBytes) {
    for (ByteBuffer& slot : keptOfThread.kept) {
      if (slot.capacity() == 0) {
        slot.swap(buffer);
        return;
      }
    }
  }
  ByteBuffer().swap(buffer);
}
