/*
 * Tests that given-back byte buffers are kept for reuse only while a BufferReuse object lives, and
 * which of them a request then gets. Buffers are told apart by their data pointers.
 */
#include "platform/buffer_reuse.h"

#include <gtest/gtest.h>

namespace {

ByteBuffer Filled(size_t n) {
  ByteBuffer b;
  b.resize(n);
  return b;
}

TEST(BufferReuse, KeepsBuffersOnlyWhileARunLives) {
  ByteBuffer b = Filled(1000);
  GiveBackBuffer(b);
  EXPECT_EQ(b.capacity(), 0u);
  EXPECT_EQ(TakeReusedBuffer(0).capacity(), 0u);  // no run: nothing was kept

  {
    BufferReuse run;
    ByteBuffer small = Filled(1000), large = Filled(50000),
               tooLarge = Filled(ReusedBufferMaxBytes + 1);
    const uint8_t* smallData = small.data();
    const uint8_t* largeData = large.data();
    GiveBackBuffer(small);
    GiveBackBuffer(large);
    GiveBackBuffer(tooLarge);
    EXPECT_EQ(tooLarge.capacity(), 0u);

    // The smallest that fits, else the largest to grow.
    ByteBuffer fits = TakeReusedBuffer(2000);
    // The 1000-byte buffer is too small for 2000, so the 50000-byte one comes out.
    EXPECT_EQ(fits.data(), largeData);
    EXPECT_TRUE(fits.empty());
    GiveBackBuffer(fits);
    ByteBuffer tight = TakeReusedBuffer(10);
    EXPECT_EQ(tight.data(), smallData);
    // tight still holds the small buffer, so the large one comes out although 100000 exceeds its
    // capacity.
    ByteBuffer grow = TakeReusedBuffer(100000);
    EXPECT_EQ(grow.data(), largeData);
    EXPECT_EQ(TakeReusedBuffer(0).capacity(), 0u);  // both are out
    GiveBackBuffer(tight);
    GiveBackBuffer(grow);
  }
  EXPECT_EQ(TakeReusedBuffer(0).capacity(), 0u);  // the run's end freed them
}

}  // namespace
