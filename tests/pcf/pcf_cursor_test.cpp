// The cursor reads back what PcfOutput puts, over a stream and over bytes, and refuses
// every read that would pass the data or the table's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pcf/pcf_cursor.h"
#include "pcf/pcf_put.h"
#include "platform/font_stream.h"
#include "support/test_support.h"

namespace {

const CharMetrics Sample{-3, 7, 9, 11, -2, 0xBEEF};
const CharMetrics SmallSample{-128, 127, 0, 5, -1, 0};

// One of each put, in the given byte order; 39 bytes.
std::vector<uint8_t> PutEveryKind(bool msbFirst) {
  testsupport::ScratchDir dir;
  const std::string path = dir.File("fields");
  {
    FontStreamPtr stream = CreateFontFile(path.c_str());
    PcfOutput out(*stream);
    out.msbFirst = msbFirst;
    PcfPutLsb32(out, 0x11223344);
    PcfPut32(out, 0xA1B2C3D4);
    PcfPut16(out, 0xFEDC);
    PcfPutByte(out, 0x7F);
    const uint8_t raw[3] = {1, 2, 3};
    PcfPutBytes(out, raw, 3);
    PutPcfMetrics(out, Sample);
    PutPcfCompressedMetrics(out, SmallSample);
    PcfPut32(out, 0xFFFFFFFF);
    PcfPut32(out, 5);
    EXPECT_EQ(out.position, 39u);
    EXPECT_EQ(CloseFontFile(std::move(stream)), 0);
  }
  return testsupport::ReadWholeFile(path);
}

void ExpectEveryKind(PcfCursor& c) {
  uint32_t v32 = 0;
  uint16_t v16 = 0;
  uint8_t byte = 0, raw[3] = {};
  CharMetrics m;
  ASSERT_TRUE(PcfGetLsb32(c, v32));
  EXPECT_EQ(v32, 0x11223344u);
  ASSERT_TRUE(PcfGet32(c, v32));
  EXPECT_EQ(v32, 0xA1B2C3D4u);
  ASSERT_TRUE(PcfGet16(c, v16));
  EXPECT_EQ(v16, 0xFEDC);
  ASSERT_TRUE(PcfGetByte(c, byte));
  EXPECT_EQ(byte, 0x7F);
  ASSERT_TRUE(PcfGetBytes(c, raw, 3));
  EXPECT_EQ(raw[2], 3);
  ASSERT_TRUE(PcfGetMetrics(c, m));
  EXPECT_EQ(m, Sample);
  ASSERT_TRUE(PcfGetCompressedMetrics(c, m));
  EXPECT_EQ(m, SmallSample);
  ASSERT_TRUE(PcfGet32(c, v32));
  EXPECT_EQ(v32, 0xFFFFFFFFu);
  EXPECT_EQ(c.position, 35u);
}

}  // namespace

TEST(PcfCursor, ReadsBackEveryPutInBothByteOrdersOverStreamsAndBytes) {
  for (bool msbFirst : {false, true}) {
    SCOPED_TRACE(msbFirst ? "most significant first" : "least significant first");
    const std::vector<uint8_t> bytes = PutEveryKind(msbFirst);
    ASSERT_EQ(bytes.size(), 39u);
    FontStreamPtr stream = OpenFontStreamOnMemory(bytes.data(), bytes.size());
    PcfCursor overStream = PcfCursorOnStream(*stream);
    PcfCursor overBytes = PcfCursorOnBytes(bytes.data(), bytes.size());
    for (PcfCursor* c : {&overStream, &overBytes}) {
      c->msbFirst = msbFirst;
      ExpectEveryKind(*c);
      // Four bytes are left: a 32-bit read takes them, then nothing more can be read.
      uint32_t v = 0;
      uint8_t byte = 0;
      EXPECT_TRUE(PcfGet32(*c, v));
      EXPECT_EQ(v, 5u);
      EXPECT_FALSE(PcfGetByte(*c, byte));
      EXPECT_FALSE(PcfSkip(*c, 1));
      EXPECT_TRUE(PcfSkip(*c, 0));
    }
  }
}

TEST(PcfCursor, AFieldCutByTheEndOfTheDataFails) {
  const std::vector<uint8_t> bytes = {1, 2, 3};
  FontStreamPtr stream = OpenFontStreamOnMemory(bytes.data(), bytes.size());
  PcfCursor overStream = PcfCursorOnStream(*stream);
  PcfCursor overBytes = PcfCursorOnBytes(bytes.data(), bytes.size());
  for (PcfCursor* c : {&overStream, &overBytes}) {
    uint32_t v = 0;
    uint16_t v16 = 0;
    uint8_t byte = 0;
    EXPECT_FALSE(PcfGet32(*c, v));
    if (c == &overBytes) {
      // Over bytes nothing was consumed, so what is there can still be read.
      EXPECT_TRUE(PcfGet16(*c, v16));
      EXPECT_TRUE(PcfGetByte(*c, byte));
      EXPECT_FALSE(PcfGetByte(*c, byte));
    }
  }
}

TEST(PcfCursor, TheTableLimitStopsReadsSkipsAndBlocks) {
  const std::vector<uint8_t> bytes(64, 0xAB);
  FontStreamPtr stream = OpenFontStreamOnMemory(bytes.data(), bytes.size());
  PcfCursor overStream = PcfCursorOnStream(*stream);
  PcfCursor overBytes = PcfCursorOnBytes(bytes.data(), bytes.size());
  for (PcfCursor* c : {&overStream, &overBytes}) {
    ASSERT_TRUE(PcfGoTo(*c, 8));
    c->limit = 16;
    EXPECT_TRUE(PcfRoomFor(*c, 2, 4));
    EXPECT_FALSE(PcfRoomFor(*c, 3, 3));
    std::vector<uint8_t> block;
    EXPECT_FALSE(PcfGetBlock(*c, 9, block));
    EXPECT_TRUE(PcfGetBlock(*c, 6, block));
    EXPECT_EQ(block.size(), 6u);
    uint32_t v = 0;
    EXPECT_FALSE(PcfGet32(*c, v));
    EXPECT_FALSE(PcfSkip(*c, 3));
    EXPECT_TRUE(PcfSkip(*c, 2));
    EXPECT_EQ(c->position, 16u);
    // Going to the next table lifts the limit; a stream cannot go back.
    EXPECT_TRUE(PcfGoTo(*c, 20));
    EXPECT_EQ(c->limit, PcfNoLimit);
    EXPECT_EQ(PcfGoTo(*c, 12), c == &overBytes);
  }
}

TEST(PcfCursor, CountsTimesSizesThatOverflowOrPassTheDataAreRefused) {
  const std::vector<uint8_t> bytes(100, 0);
  PcfCursor c = PcfCursorOnBytes(bytes.data(), bytes.size());
  EXPECT_TRUE(PcfRoomFor(c, 25, 4));
  EXPECT_FALSE(PcfRoomFor(c, 26, 4));
  EXPECT_FALSE(PcfRoomFor(c, UINT64_MAX / 2, 4));  // the product wraps in 64 bits
  EXPECT_FALSE(PcfGoTo(c, 101));
  // Over a stream the end is unknown: a huge block is refused once the data end, having
  // grown no further than the data did.
  FontStreamPtr stream = OpenFontStreamOnMemory(bytes.data(), bytes.size());
  PcfCursor s = PcfCursorOnStream(*stream);
  std::vector<uint8_t> block = {9};
  EXPECT_FALSE(PcfGetBlock(s, uint64_t{3} << 30, block));
  EXPECT_EQ(block.size(), 1u);
  EXPECT_LE(block.capacity(), 2u * 64 * 1024);
  EXPECT_FALSE(PcfSkip(s, uint64_t{5} << 32));
}

TEST(PcfCursor, PoolTextsMustEndInsideThePool) {
  const uint8_t pool[] = {'a', 'b', 0, 'c', 0, 'd'};
  const char* text = nullptr;
  int32_t length = -1;
  ASSERT_TRUE(PcfPoolText(pool, sizeof pool, 0, text, length));
  EXPECT_EQ(std::string(text, static_cast<size_t>(length)), "ab");
  ASSERT_TRUE(PcfPoolText(pool, sizeof pool, 2, text, length));
  EXPECT_EQ(length, 0);
  ASSERT_TRUE(PcfPoolText(pool, sizeof pool, 3, text, length));
  EXPECT_EQ(std::string(text, static_cast<size_t>(length)), "c");
  EXPECT_FALSE(PcfPoolText(pool, sizeof pool, 5, text, length));  // no NUL before the end
  EXPECT_FALSE(PcfPoolText(pool, sizeof pool, 6, text, length));
  EXPECT_FALSE(PcfPoolText(pool, sizeof pool, 0xFFFFFFFF, text, length));
}
