/*
 * Serves bytes already in memory through the FontStream operations, in two ways. Borrowed bytes
 * are copied into the stream's own block, one block per refill. Owned bytes are not copied: the
 * first refill points the stream's cursor into the buffer itself, and the next one reports the
 * end. While no byte is consumed, the whole buffer can still be moved out again.
 */
#include "platform/memory_stream.h"

#include "platform/buffer_reuse.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace {

struct MemorySource : FontStreamSource {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t offset = 0;
};

int MemoryRefill(FontStream& stream, int) {
  auto& source = static_cast<MemorySource&>(*stream.source);
  // offset never passes size, so the subtraction cannot wrap; at the end n is 0 and an empty block
  // is handed out.
  size_t n = std::min<size_t>(source.size - source.offset, FontStreamBlockSize);
  std::copy(source.data + source.offset, source.data + source.offset + n, stream.bytes);
  source.offset += n;
  return HandOutBlock(stream, static_cast<int32_t>(n));
}

int MemoryClose(FontStream&, int) { return 0; }

// Bytes the stream owns, handed out where they lie: the whole data is one block.
struct OwnedBytesSource : FontStreamSource {
  ~OwnedBytesSource() override { GiveBackBuffer(bytes); }
  ByteBuffer bytes;
  int failureAtEnd = 0;
  bool handedOut = false;  // the block over the bytes has been given to the stream
};

int OwnedBytesRefill(FontStream& stream, int) {
  auto& source = static_cast<OwnedBytesSource&>(*stream.source);
  stream.remaining = 0;
  if (source.handedOut || source.bytes.empty()) {
    source.handedOut = true;
    stream.failure = source.failureAtEnd;
    return -1;
  }
  source.handedOut = true;
  // The refill itself returns the first byte, so the block starts at the second: for 3 bytes, the
  // cursor is at index 1 and remaining is 2.
  stream.cursor = source.bytes.data() + 1;
  stream.remaining = static_cast<int32_t>(source.bytes.size() - 1);
  return source.bytes[0];
}

}  // namespace

FontStreamPtr OpenFontStreamOnMemory(const uint8_t* data, size_t size) {
  // The block is a copy window: memory streams are for small inputs.
  std::unique_ptr<MemorySource> memory(new (std::nothrow) MemorySource);
  if (!memory) return nullptr;
  memory->data = data;
  memory->size = size;
  std::unique_ptr<FontStreamSource> source = std::move(memory);
  return MakeFontStream(source, MemoryRefill, SkipByRefilling, MemoryClose);
}

FontStreamPtr OpenFontStreamOnOwnedBytes(ByteBuffer& bytes, int failureAtEnd) {
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
  std::unique_ptr<OwnedBytesSource> owned(new (std::nothrow) OwnedBytesSource);
  if (!owned) return nullptr;
  OwnedBytesSource& memory = *owned;
  std::unique_ptr<FontStreamSource> source = std::move(owned);
  FontStreamPtr stream = MakeFontStream(source, OwnedBytesRefill, SkipByRefilling, MemoryClose);
  if (stream) {
    // Moved only once the stream exists, so a failed creation leaves the caller's bytes untouched.
    memory.bytes = std::move(bytes);
    memory.failureAtEnd = failureAtEnd;
  }
  return stream;
}

bool TakeOwnedBytes(FontStream& stream, ByteBuffer& bytes) {
  // The refill function identifies the source's type, which the cast below relies on.
  if (stream.transferOp != OwnedBytesRefill) return false;
  auto& source = static_cast<OwnedBytesSource&>(*stream.source);
  const bool unread =
      !source.handedOut || (stream.cursor == source.bytes.data() &&
                            static_cast<size_t>(stream.remaining) == source.bytes.size());
  if (!unread || source.failureAtEnd != 0) return false;
  bytes = std::move(source.bytes);
  source.bytes.clear();
  // The next refill now reports the end, and the cursor must leave the buffer that was moved away.
  source.handedOut = true;
  stream.cursor = stream.bytes;
  stream.remaining = 0;
  return true;
}
