#include "platform/large_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

// Sizes around the point where buffers are mapped on their own: all of each is writable,
// and a mapped one starts on a huge-page boundary, so that its first huge pages can be whole.
TEST(LargeBuffer, EveryByteIsWritableAndMappedOnesAreAligned) {
  for (size_t bytes : {size_t{1}, LargeBufferBytes - 1, LargeBufferBytes, LargeBufferBytes + 1,
                       3 * LargeBufferBytes / 2 + 123, 2 * LargeBufferBytes}) {
    auto* p = static_cast<uint8_t*>(AllocateLargeBuffer(bytes));
    ASSERT_NE(p, nullptr) << bytes;
    std::memset(p, 0x5A, bytes);
    EXPECT_EQ(p[bytes - 1], 0x5A);
    if (bytes >= LargeBufferBytes && !Sanitized) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % LargeBufferBytes, 0u) << bytes;
    }
    FreeLargeBuffer(p, bytes);
  }
}

// A buffer that grows a piece at a time from small to mapped keeps what it holds.
TEST(LargeBuffer, ByteBufferKeepsItsBytesAsItGrowsPastTheMappedSize) {
  ByteBuffer buffer;
  uint8_t piece[65521];
  size_t total = 0;
  while (total < 3 * LargeBufferBytes) {
    for (size_t i = 0; i < sizeof piece; ++i) piece[i] = static_cast<uint8_t>((total + i) * 7);
    buffer.insert(buffer.end(), piece, piece + sizeof piece);
    total += sizeof piece;
  }
  ASSERT_EQ(buffer.size(), total);
  for (size_t i = 0; i < total; ++i) {
    ASSERT_EQ(buffer[i], static_cast<uint8_t>(i * 7)) << i;
  }
  ByteBuffer moved = std::move(buffer);
  EXPECT_EQ(moved.size(), total);
  EXPECT_EQ(moved[total - 1], static_cast<uint8_t>((total - 1) * 7));
}

}  // namespace
