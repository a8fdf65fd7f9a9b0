// The sfnt layer on its own: the table directory read back, and refused where it is cut
// short or points outside the file; the file assembly building each table after those its
// row needs, and refusing a choice of tables that leaves a needed one out.
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "bdf/bdf_reader.h"
#include "otb/otb_plan.h"
#include "platform/memory_stream.h"
#include "sfnt/head_table.h"
#include "sfnt/hhea_table.h"
#include "sfnt/sfnt_directory.h"
#include "sfnt/glyf_table.h"
#include "sfnt/sfnt_file.h"

namespace {

// An offset table and directory of two tables, the second one 8 bytes long at offset 44.
std::vector<uint8_t> TwoTableDirectory(uint16_t count = 2) {
  TableWriter t;
  SfntOffsetTable header = SfntOffsetTableFor(2);
  header.numTables = count;
  SfntPutRecord(t, header);
  SfntPutRecord(t, SfntTableRecord{SfntTagOf("head"), 0x11, 44, 0});
  SfntPutRecord(t, SfntTableRecord{SfntTagOf("hhea"), 0x22, 44, 8});
  TablePutZeros(t, 8);
  return t.bytes;
}

TEST(SfntDirectory, ReadsWhatWasWrittenAndRefusesWhatIsCutOrOutside) {
  const std::vector<uint8_t> whole = TwoTableDirectory();
  ASSERT_EQ(whole.size(), 52u);
  {
    ByteReader in = ByteReaderOnBytes(whole.data(), whole.size());
    SfntDirectory directory;
    Failure failure;
    ASSERT_TRUE(ReadSfntDirectory(in, directory, &failure)) << failure.reason;
    EXPECT_EQ(directory.header.searchRange, 32);
    EXPECT_EQ(directory.header.entrySelector, 1);
    EXPECT_EQ(directory.header.rangeShift, 0);
    const SfntTableRecord* hhea = FindSfntTable(directory, SfntTagOf("hhea"));
    ASSERT_NE(hhea, nullptr);
    EXPECT_EQ(hhea->checksum, 0x22u);
    EXPECT_EQ(hhea->length, 8u);
    EXPECT_EQ(FindSfntTable(directory, SfntTagOf("EBLC")), nullptr);
  }
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  } refused[] = {
      {"header cut", {whole.begin(), whole.begin() + 10}, "the table directory is cut short"},
      {"records cut", {whole.begin(), whole.begin() + 40}, "the table directory is cut short"},
      {"table past the end", {whole.begin(), whole.begin() + 50}, "a table lies outside the file"},
      // A count far beyond the data is refused before anything is sized by it.
      {"count too large", TwoTableDirectory(0xFFFF), "the table directory is cut short"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    ByteReader in = ByteReaderOnBytes(c.bytes.data(), c.bytes.size());
    SfntDirectory directory;
    Failure failure;
    EXPECT_FALSE(ReadSfntDirectory(in, directory, &failure));
    EXPECT_EQ(failure.reason, c.reason);
    EXPECT_NE(failure.code, 0);
  }
}

const char* const TinyBdf =
    "STARTFONT 2.1\nFONT -Test-Tiny-Medium-R-Normal--8-80-75-75-P-40-ISO10646-1\n"
    "SIZE 8 75 75\nFONTBOUNDINGBOX 4 8 0 -2\nSTARTPROPERTIES 2\nFONT_ASCENT 6\n"
    "FONT_DESCENT 2\nENDPROPERTIES\nCHARS 2\n"
    "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 5 0\nBBX 4 6 0 0\nBITMAP\n"
    "60\n90\n90\nF0\n90\n90\nENDCHAR\n"
    "STARTCHAR B\nENCODING 66\nSWIDTH 500 0\nDWIDTH 4 0\nBBX 3 6 0 0\nBITMAP\n"
    "C0\nA0\nC0\nA0\nA0\nC0\nENDCHAR\nENDFONT\n";

class SfntAssembly : public ::testing::Test {
 protected:
  void SetUp() override {
    FontStreamPtr stream =
        OpenFontStreamOnMemory(reinterpret_cast<const uint8_t*>(TinyBdf), strlen(TinyBdf));
    Failure failure;
    ASSERT_EQ(ReadBdfFont(font_, *stream, HighBitFirst, HighByteFirst, 1, 1, &failure),
              StatusSuccess)
        << failure.reason;
    ASSERT_TRUE(PlanOtbFont({{&font_, "tiny"}}, plan_, &failure)) << failure.reason;
  }
  Font font_;
  SfntPlan plan_;
};

// hmtx's row needs hhea: chosen before it in the file or after, hmtx holds as many long
// metrics as hhea says, and a choice without hhea is refused.
TEST_F(SfntAssembly, TablesAreBuiltAfterTheTablesTheyNeed) {
  const SfntTag hheaFirst[] = {SfntTagOf("head"), SfntTagOf("hhea"), SfntTagOf("hmtx")};
  const SfntTag hmtxFirst[] = {SfntTagOf("hmtx"), SfntTagOf("head"), SfntTagOf("hhea")};
  for (const auto& tags :
       {std::span<const SfntTag>(hheaFirst), std::span<const SfntTag>(hmtxFirst)}) {
    SfntFile file;
    Failure failure;
    ASSERT_TRUE(AssembleSfntFile(plan_, tags, file, &failure)) << failure.reason;
    ASSERT_EQ(file.tables.size(), 3u);
    const SfntBuiltTable* hhea = nullptr;
    const SfntBuiltTable* hmtx = nullptr;
    for (const SfntBuiltTable& t : file.tables) {
      if (t.tag == SfntTagOf("hhea")) hhea = &t;
      if (t.tag == SfntTagOf("hmtx")) hmtx = &t;
    }
    ASSERT_TRUE(hhea && hmtx);
    ByteReader in = ByteReaderOnBytes(hhea->data.bytes.data(), hhea->data.bytes.size());
    HheaTable record;
    ASSERT_TRUE(SfntReadRecord(in, record));
    // .notdef, A and B: three advances (5, 5, 4 pixels), none repeated at the end.
    EXPECT_EQ(record.numberOfHMetrics, 3);
    EXPECT_EQ(hmtx->data.bytes.size(), 3u * 4);
    std::vector<uint8_t> bytes;
    AppendSfntFile(file, bytes);
    EXPECT_EQ(file.tables[0].tag, tags[0]);  // the file keeps the order chosen
  }
  const SfntTag withoutHhea[] = {SfntTagOf("head"), SfntTagOf("hmtx")};
  SfntFile file;
  Failure failure;
  EXPECT_FALSE(AssembleSfntFile(plan_, withoutHhea, file, &failure));
  EXPECT_EQ(failure.reason, "the hmtx table needs the hhea table");
  const SfntTag unknown[] = {SfntTagOf("head"), SfntTagOf("zzzz")};
  EXPECT_FALSE(AssembleSfntFile(plan_, unknown, file, &failure));
  EXPECT_EQ(failure.reason, "a table has no builder");
}

// The whole file sums to 0xB1B0AFBA and each directory entry holds its table's checksum.
TEST_F(SfntAssembly, DirectoryChecksumsAndTheWholeFileSum) {
  const SfntTag tags[] = {SfntTagOf("head"), SfntTagOf("hhea"), SfntTagOf("maxp"),
                          SfntTagOf("hmtx"), SfntTagOf("name")};
  SfntFile file;
  Failure failure;
  ASSERT_TRUE(AssembleSfntFile(plan_, tags, file, &failure)) << failure.reason;
  std::vector<uint8_t> bytes;
  AppendSfntFile(file, bytes);
  ASSERT_EQ(bytes.size() % 4, 0u);
  auto sum = [&](size_t from, size_t length) {
    uint32_t total = 0;
    for (size_t i = 0; i < length; i += 4) {
      uint32_t word = 0;
      for (size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < length ? bytes[from + i + k] : 0);
      total += word;
    }
    return total;
  };
  EXPECT_EQ(sum(0, bytes.size()), 0xB1B0AFBAu);
  ByteReader in = ByteReaderOnBytes(bytes.data(), bytes.size());
  SfntDirectory directory;
  ASSERT_TRUE(ReadSfntDirectory(in, directory, &failure)) << failure.reason;
  ASSERT_EQ(directory.tables.size(), 5u);
  for (size_t i = 0; i < directory.tables.size(); ++i) {
    const SfntTableRecord& t = directory.tables[i];
    if (i > 0) {
      EXPECT_LT(directory.tables[i - 1].tag, t.tag);  // sorted by tag
    }
    EXPECT_EQ(t.offset % 4, 0u);
    // head's entry holds its sum with checkSumAdjustment 0, as the format says.
    const uint32_t adjustment = t.tag == HeadTable::Tag
                                    ? uint32_t{bytes[t.offset + 8]} << 24 |
                                          uint32_t{bytes[t.offset + 9]} << 16 |
                                          uint32_t{bytes[t.offset + 10]} << 8 | bytes[t.offset + 11]
                                    : 0;
    EXPECT_EQ(t.checksum, sum(t.offset, t.length) - adjustment);
  }
}

// The outlines made in pieces: the file holds glyf's bytes as if they were one table, its
// length, checksum and the whole file's sum as well, whatever the split.
TEST_F(SfntAssembly, ATableInPiecesIsTheTableWhole) {
  std::vector<uint8_t> glyf(46);  // the last piece not whole words
  for (size_t i = 0; i < glyf.size(); ++i) glyf[i] = static_cast<uint8_t>(i * 37 + 5);
  const SfntTag tags[] = {SfntTagOf("head"), SfntTagOf("glyf"), SfntTagOf("name")};
  auto fileOf = [&](std::vector<size_t> cuts) {
    GlyfOutlines outlines;
    size_t from = 0;
    for (size_t i = 0; i <= cuts.size(); ++i) {
      const size_t to = i < cuts.size() ? cuts[i] : glyf.size();
      TableWriter& part = i == 0 ? outlines.glyphs : outlines.pieces.emplace_back();
      TableAppend(part, glyf.data() + from, to - from);
      from = to;
    }
    plan_.outlines = &outlines;
    SfntFile file;
    Failure failure;
    EXPECT_TRUE(AssembleSfntFile(plan_, tags, file, &failure)) << failure.reason;
    plan_.outlines = nullptr;
    std::vector<uint8_t> bytes;
    AppendSfntFile(file, bytes);
    return bytes;
  };
  const std::vector<uint8_t> whole = fileOf({});
  ASSERT_FALSE(whole.empty());
  EXPECT_EQ(fileOf({0, 8, 20}), whole);  // the first part empty
  EXPECT_EQ(fileOf({4, 40}), whole);
  EXPECT_EQ(fileOf({12, 16, 16, 32}), whole);  // an empty piece between
}

}  // namespace
