#include "platform/memory_stream.h"

#include <algorithm>
#include <new>

namespace {

struct MemorySource : FontStreamSource {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t offset = 0;
};

int MemoryRefill(FontStream& stream, int) {
  auto& source = static_cast<MemorySource&>(*stream.source);
  size_t n = std::min<size_t>(source.size - source.offset, FontStreamBlockSize);
  std::copy(source.data + source.offset, source.data + source.offset + n, stream.bytes);
  source.offset += n;
  return HandOutBlock(stream, static_cast<int32_t>(n));
}

int MemoryClose(FontStream&, int) { return 0; }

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
