// The cursor reads back what ByteWriter puts, over a stream and over bytes, and refuses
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
    ByteWriter out(*stream);
    out.msbFirst = msbFirst;
    BytePutLsb32(out, 0x11223344);
    BytePut32(out, 0xA1B2C3D4);
    BytePut16(out, 0xFEDC);
    BytePutByte(out, 0x7F);
    const uint8_t raw[3] = {1, 2, 3};
    BytePutBytes(out, raw, 3);
    PutPcfMetrics(out, Sample);
    PutPcfCompressedMetrics(out, SmallSample);
    BytePut32(out, 0xFFFFFFFF);
    BytePut32(out, 5);
    EXPECT_EQ(out.position, 39u);
    EXPECT_EQ(CloseFontFile(std::move(stream)), 0);
  }
  return testsupport::ReadWholeFile(path);
}

void ExpectEveryKind(ByteReader& c) {
  uint32_t v32 = 0;
  uint16_t v16 = 0;
  uint8_t byte = 0, raw[3] = {};
  CharMetrics m;
  ASSERT_TRUE(ByteGetLsb32(c, v32));
  EXPECT_EQ(v32, 0x11223344u);
  ASSERT_TRUE(ByteGet32(c, v32));
  EXPECT_EQ(v32, 0xA1B2C3D4u);
  ASSERT_TRUE(ByteGet16(c, v16));
  EXPECT_EQ(v16, 0xFEDC);
  ASSERT_TRUE(ByteGetByte(c, byte));
  EXPECT_EQ(byte, 0x7F);
  ASSERT_TRUE(ByteGetBytes(c, raw, 3));
  EXPECT_EQ(raw[2], 3);
  ASSERT_TRUE(PcfGetMetrics(c, m));
  EXPECT_EQ(m, Sample);
  ASSERT_TRUE(PcfGetCompressedMetrics(c, m));
  EXPECT_EQ(m, SmallSample);
  ASSERT_TRUE(ByteGet32(c, v32));
  EXPECT_EQ(v32, 0xFFFFFFFFu);
  EXPECT_EQ(c.position, 35u);
}

}  // namespace

TEST(ByteReader, ReadsBackEveryPutInBothByteOrdersOverStreamsAndBytes) {
  for (bool msbFirst : {false, true}) {
    SCOPED_TRACE(msbFirst ? "most significant first" : "least significant first");
    const std::vector<uint8_t> bytes = PutEveryKind(msbFirst);
    ASSERT_EQ(bytes.size(), 39u);
    FontStreamPtr stream = OpenFontStreamOnMemory(bytes.data(), bytes.size());
    ByteReader overStream = ByteReaderOnStream(*stream);
    ByteReader overBytes = ByteReaderOnBytes(bytes.data(), bytes.size());
    for (ByteReader* c : {&overStream, &overBytes}) {
      c->msbFirst = msbFirst;
      ExpectEveryKind(*c);
      // Four bytes are left: a 32-bit read takes them, then nothing more can be read.
      uint32_t v = 0;
      uint8_t byte = 0;
      EXPECT_TRUE(ByteGet32(*c, v));
      EXPECT_EQ(v, 5u);
      EXPECT_FALSE(ByteGetByte(*c, byte));
      EXPECT_FALSE(ByteSkip(*c, 1));
      EXPECT_TRUE(ByteSkip(*c, 0));
    }
  }
}

TEST(ByteReader, AFieldCutByTheEndOfTheDataFails) {
  const std::vector<uint8_t> bytes = {1, 2, 3};
  FontStreamPtr stream = OpenFontStreamOnMemory(bytes.data(), bytes.size());
  ByteReader overStream = ByteReaderOnStream(*stream);
  ByteReader overBytes = ByteReaderOnBytes(bytes.data(), bytes.size());
  for (ByteReader* c : {&overStream, &overBytes}) {
    uint32_t v = 0;
    uint16_t v16 = 0;
    uint8_t byte = 0;
    EXPECT_FALSE(ByteGet32(*c, v));
    if (c == &overBytes) {
      // Over bytes nothing was consumed, so what is there can still be read.
      EXPECT_TRUE(ByteGet16(*c, v16));
      EXPECT_TRUE(ByteGetByte(*c, byte));
      EXPECT_FALSE(ByteGetByte(*c, byte));
    }
  }
}

TEST(ByteReader, TheTableLimitStopsReadsSkipsAndBlocks) {
  const std::vector<uint8_t> bytes(64, 0xAB);
  FontStreamPtr stream = OpenFontStreamOnMemory(bytes.data(), bytes.size());
  ByteReader overStream = ByteReaderOnStream(*stream);
  ByteReader overBytes = ByteReaderOnBytes(bytes.data(), bytes.size());
  for (ByteReader* c : {&overStream, &overBytes}) {
    ASSERT_TRUE(ByteGoTo(*c, 8));
    c->limit = 16;
    EXPECT_TRUE(ByteRoomFor(*c, 2, 4));
    EXPECT_FALSE(ByteRoomFor(*c, 3, 3));
    std::vector<uint8_t> block;
    EXPECT_FALSE(ByteGetBlock(*c, 9, block));
    EXPECT_TRUE(ByteGetBlock(*c, 6, block));
    EXPECT_EQ(block.size(), 6u);
    uint32_t v = 0;
    EXPECT_FALSE(ByteGet32(*c, v));
    EXPECT_FALSE(ByteSkip(*c, 3));
    EXPECT_TRUE(ByteSkip(*c, 2));
    EXPECT_EQ(c->position, 16u);
    // Going to the next table lifts the limit; a stream cannot go back.
    EXPECT_TRUE(ByteGoTo(*c, 20));
    EXPECT_EQ(c->limit, ByteNoLimit);
    EXPECT_EQ(ByteGoTo(*c, 12), c == &overBytes);
  }
}

TEST(ByteReader, CountsTimesSizesThatOverflowOrPassTheDataAreRefused) {
  const std::vector<uint8_t> bytes(100, 0);
  ByteReader c = ByteReaderOnBytes(bytes.data(), bytes.size());
  EXPECT_TRUE(ByteRoomFor(c, 25, 4));
  EXPECT_FALSE(ByteRoomFor(c, 26, 4));
  EXPECT_FALSE(ByteRoomFor(c, UINT64_MAX / 2, 4));  // the product wraps in 64 bits
  EXPECT_FALSE(ByteGoTo(c, 101));
  // Over a stream the end is unknown: a huge block is refused once the data end, having
  // grown no further than the data did.
  FontStreamPtr stream = OpenFontStreamOnMemory(bytes.data(), bytes.size());
  ByteReader s = ByteReaderOnStream(*stream);
  std::vector<uint8_t> block = {9};
  EXPECT_FALSE(ByteGetBlock(s, uint64_t{3} << 30, block));
  EXPECT_EQ(block.size(), 1u);
  EXPECT_LE(block.capacity(), 2u * 64 * 1024);
  EXPECT_FALSE(ByteSkip(s, uint64_t{5} << 32));
}

TEST(ByteReader, PoolTextsMustEndInsideThePool) {
  const uint8_t pool[] = {'a', 'b', 0, 'c', 0, 'd'};
  const char* text = nullptr;
  int32_t length = -1;
  ASSERT_TRUE(BytePoolText(pool, sizeof pool, 0, text, length));
  EXPECT_EQ(std::string(text, static_cast<size_t>(length)), "ab");
  ASSERT_TRUE(BytePoolText(pool, sizeof pool, 2, text, length));
  EXPECT_EQ(length, 0);
  ASSERT_TRUE(BytePoolText(pool, sizeof pool, 3, text, length));
  EXPECT_EQ(std::string(text, static_cast<size_t>(length)), "c");
  EXPECT_FALSE(BytePoolText(pool, sizeof pool, 5, text, length));  // no NUL before the end
  EXPECT_FALSE(BytePoolText(pool, sizeof pool, 6, text, length));
  EXPECT_FALSE(BytePoolText(pool, sizeof pool, 0xFFFFFFFF, text, length));
}
