// Records put straight into the output block give the bytes that field-by-field puts give,
// also where a record meets the end of a block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pcf/pcf_cursor.h"
#include "pcf/pcf_put.h"
#include "platform/file_stream.h"
#include "support/test_support.h"

namespace {

// A few blocks' worth, after 3 bytes that put the records off the blocks' boundaries.
constexpr uint32_t Lead = 3;
constexpr uint32_t RecordBytes = 12;
constexpr uint32_t Count = 3 * FontFileOutputBlockBytes / RecordBytes + 7;

CharMetrics MetricsOf(uint32_t i) {
  return CharMetrics{static_cast<int16_t>(i % 200 - 100), static_cast<int16_t>(i % 77),
                     static_cast<int16_t>(i), static_cast<int16_t>(i % 31 - 15),
                     static_cast<int16_t>(-static_cast<int32_t>(i % 5)),
                     static_cast<uint16_t>(i * 7)};
}

// The metrics of Count glyphs and their 32-bit numbers, as records or one field at a time.
std::vector<uint8_t> PutAll(bool msbFirst, bool asRecords) {
  testsupport::ScratchDir dir;
  const std::string path = dir.File("records");
  {
    FontStreamPtr stream = CreateFontFile(path.c_str());
    ByteWriter out(*stream);
    out.msbFirst = msbFirst;
    for (uint32_t i = 0; i < Lead; ++i) BytePutByte(out, 0xEE);
    if (asRecords) {
      BytePutRecords<RecordBytes>(out, Count, [&](uint32_t i, uint8_t* p) {
        StorePcfMetrics(p, MetricsOf(i), out.msbFirst);
      });
      BytePutRecords<4>(out, Count, [&](uint32_t i, uint8_t* p) {
        ByteStore32(p, i * 2654435761u, out.msbFirst);
      });
    } else {
      for (uint32_t i = 0; i < Count; ++i) PutPcfMetrics(out, MetricsOf(i));
      for (uint32_t i = 0; i < Count; ++i) BytePut32(out, i * 2654435761u);
    }
    EXPECT_EQ(out.position, Lead + Count * (RecordBytes + 4));
    EXPECT_FALSE(out.failed);
    EXPECT_EQ(CloseFontFile(std::move(stream)), 0);
  }
  return testsupport::ReadWholeFile(path);
}

}  // namespace

TEST(ByteRecords, GiveTheBytesOfFieldPutsAcrossBlockEnds) {
  for (bool msbFirst : {false, true}) {
    SCOPED_TRACE(msbFirst ? "most significant first" : "least significant first");
    const std::vector<uint8_t> records = PutAll(msbFirst, true);
    ASSERT_EQ(records, PutAll(msbFirst, false));
    // And the loads of the reader take them back where they lie.
    const uint8_t* p = records.data() + Lead;
    for (uint32_t i = 0; i < Count; i += 997) {
      CharMetrics m;
      PcfLoadMetrics(p + i * RecordBytes, msbFirst, m);
      EXPECT_EQ(m, MetricsOf(i)) << "record " << i;
      EXPECT_EQ(PcfLoad32(p + Count * RecordBytes + i * 4, msbFirst), i * 2654435761u);
    }
  }
}
