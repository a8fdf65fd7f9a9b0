// Table list, placement, padding and the choice of table kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font/glyph_geometry.h"
#include "pcf/pcf_test_font.h"
#include "pcf/pcf_writer.h"

using namespace pcftest;

namespace {

// Makes a glyph whose image size follows from its metrics and pad, with at most the first byte
// set. A code of -1 leaves the glyph unencoded.
GlyphPlan Box(int lb, int rb, int adv, int asc, int desc, int pad, int code, uint16_t attr = 0) {
  GlyphPlan g;
  g.metrics = {static_cast<int16_t>(lb),  static_cast<int16_t>(rb),   static_cast<int16_t>(adv),
               static_cast<int16_t>(asc), static_cast<int16_t>(desc), attr};
  g.image.assign(static_cast<size_t>(GlyphImageBytes(g.metrics, pad)), 0);
  // A box without rows or columns has no image bytes, so there is no first byte to set.
  if (!g.image.empty()) g.image[0] = 0x80;
  g.name = std::string("c").append(std::to_string(code));
  g.code = code;
  return g;
}

// Checks the half-open range from..to, so an empty range passes; to must not exceed the size of b.
bool AllZero(const std::vector<uint8_t>& b, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (b[i] != 0) return false;
  }
  return true;
}

}  // namespace

// Walks the table of contents in file order and expects each table to start exactly where the one
// before it ends, then looks into single tables at fixed offsets.
TEST(PcfWriterLayout, TablesFollowEachOtherAtTheirDeclaredSizes) {
  for (bool withInk : {false, true}) {
    SCOPED_TRACE(withInk ? "with ink metrics" : "without ink metrics");
    Font font = BuildFont(
        {HighBitFirst, HighByteFirst, 2, 1},
        {Box(0, 9, 10, 7, 2, 2, 'a'), Box(-1, 5, 6, 5, 0, 2, 'c'), Box(0, 0, 3, 0, 0, 2, -1)},
        {{"FONT", true, "x"}, {"WEIGHT", false, "", 10}}, withInk);
    WriteOutcome out = WriteToBytes(font);
    ASSERT_EQ(out.status, StatusSuccess) << out.reason;
    PcfFile f = ParsePcf(out.bytes);
    const std::vector<uint32_t> types =
        withInk ? std::vector<uint32_t>{1, 2, 4, 8, 16, 32, 64, 128, 256}
                : std::vector<uint32_t>{1, 2, 4, 8, 32, 64, 128, 256};
    ASSERT_EQ(f.toc.size(), types.size());
    // The first table follows the 8-byte header and the 16-byte entries: 8 + 16 * 9 = 152 with ink
    // metrics, 8 + 16 * 8 = 136 without.
    uint32_t expected = withInk ? 152 : 136;
    for (size_t i = 0; i < f.toc.size(); ++i) {
      const PcfTocEntry& e = f.toc[i];
      EXPECT_EQ(e.type, types[i]);
      EXPECT_EQ(e.offset, expected) << "table " << e.type;
      EXPECT_EQ(e.size % 4, 0u);
      EXPECT_EQ(f.Lsb32(e.offset), e.format);
      expected = e.offset + e.size;
    }
    // The file ends with the used part of the last accelerator table.
    EXPECT_EQ(out.bytes.size(), f.toc.back().offset + (withInk ? 72u : 48u));
    const PcfTocEntry* accel = f.Find(PcfAccelerators);
    const PcfTocEntry* bdfAccel = f.Find(PcfBdfAccelerators);
    EXPECT_EQ(accel->format, bdfAccel->format);
    EXPECT_EQ(accel->format & PcfFormatKindMask, withInk ? PcfAccelWithInkBounds : 0u);
    // The used part is the format word, 8 flag bytes, three 32-bit fields and two 12-byte records,
    // 4 + 8 + 12 + 24 = 48, or 72 with two more records for the ink bounds. This table is not the
    // last, so zeros must fill it up to 100 bytes.
    EXPECT_TRUE(AllZero(out.bytes, accel->offset + (withInk ? 72 : 48), accel->offset + 100));
    EXPECT_EQ(out.bytes[accel->offset + 4 + 5], withInk ? 1 : 0);  // the ink metrics byte
    // The glyph of code 'c' is glyph 1, and 'b' has none.
    const PcfTocEntry* enc = f.Find(PcfBdfEncodings);
    EXPECT_EQ(enc->size, 20u);  // pad4(14 + 2 * 3)
    // The cells start at 14, after the format word and five 16-bit fields, and run through the
    // codes 'a', 'b', 'c'.
    EXPECT_EQ(f.U16(enc->offset + 14, enc->format), 0u);
    EXPECT_EQ(f.U16(enc->offset + 16, enc->format), 0xFFFFu);
    EXPECT_EQ(f.U16(enc->offset + 18, enc->format), 1u);
    // Image offsets: 7 + 2 rows of 2 bytes, then 5 rows of 2 bytes, then an empty box.
    const PcfTocEntry* bm = f.Find(PcfBitmaps);
    EXPECT_EQ(f.U32(bm->offset + 8, bm->format), 0u);
    EXPECT_EQ(f.U32(bm->offset + 12, bm->format), 18u);
    EXPECT_EQ(f.U32(bm->offset + 16, bm->format), 28u);
    // 24 bytes are the format word, the count and the four totals, 12 are the three offsets and 28
    // are the images; the sum of 64 needs no padding.
    EXPECT_EQ(bm->size, 24u + 12 + 28);
  }
}

TEST(PcfWriterLayout, PropertyRecordsArePaddedToFourBytes) {
  struct Case {
    int count;
    uint32_t zeroBytes;
  };
  // A record takes 9 bytes, so 5 records make 45 and need 3 zeros, while 4 make 36 and need none.
  for (Case c : {Case{0, 0}, Case{1, 3}, Case{4, 0}, Case{5, 3}, Case{6, 2}}) {
    SCOPED_TRACE(c.count);
    std::vector<PropertyPlan> props;
    for (int i = 0; i < c.count; ++i)
      props.push_back({std::string("P").append(std::to_string(i)), false, "", 0x01010101});
    Font font = BuildFont({HighBitFirst, LowByteFirst, 1, 1}, {Box(0, 1, 1, 1, 0, 1, 0)}, props);
    PcfFile f = ParsePcf(WriteToBytes(font).bytes);
    const PcfTocEntry& e = f.toc[0];
    // The 8 bytes before the records are the format word and the property count.
    uint32_t records = 8 + 9 * static_cast<uint32_t>(c.count);
    EXPECT_TRUE(AllZero(f.bytes, e.offset + records, e.offset + records + c.zeroBytes));
    uint32_t pool = f.U32(e.offset + records + c.zeroBytes, e.format);
    EXPECT_EQ(pool, 3u * static_cast<uint32_t>(c.count));  // "Pn" and a NUL each
    // With 5 properties this is 53 + 3 + 4 + 16 = 76: the pool of 15 bytes is also rounded up to a
    // multiple of 4.
    EXPECT_EQ(e.size, records + c.zeroBytes + 4 + ((pool + 3) & ~3u));
    // Without properties only the format word, the count and the pool size of 0 remain.
    if (c.count == 0) {
      EXPECT_EQ(e.size, 12u);
    }
    EXPECT_EQ(f.toc[1].offset, e.offset + e.size);
  }
}

TEST(PcfWriterLayout, MetricsAreCompressedOnlyWithinByteLimits) {
  struct Case {
    const char* what;
    GlyphPlan extreme;
    bool compressed;
  };
  // A value is compressed to one byte as value + 128, which leaves room for -128 to 127. The tall
  // cases pair ascent and descent of opposite sign, so the images stay at one row or none: 127
  // with -127 gives 0 rows, -127 with 128 gives 1. Attributes have no place in a compressed
  // record, so a nonzero one must force the full form.
  const std::vector<Case> cases = {
      {"-128 and 127", Box(-128, 127, 127, 127, -127, 1, 2), true},
      {"advance 128", Box(0, 2, 128, 1, 0, 1, 2), false},
      {"left bearing -129", Box(-129, 2, 4, 1, 0, 1, 2), false},
      {"descent 128", Box(0, 1, 4, -127, 128, 1, 2), false},
      {"ascent -129", Box(0, 1, 4, -129, 130, 1, 2), false},
      {"attributes", Box(0, 1, 1, 1, 0, 1, 2, 0x10), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Font font = BuildFont({HighBitFirst, HighByteFirst, 1, 1},
                          {Box(0, 2, 3, 2, 0, 1, 1), c.extreme}, {}, true);
    // Ink bounds that always fit: the ink table's choice is made on them alone.
    FontInfo& all = font.bitmapFont->extra->allGlyphInfo;
    all.inkMinMetrics = all.inkMaxMetrics = {0, 1, 1, 1, 0, 0};
    PcfFile f = ParsePcf(WriteToBytes(font).bytes);
    const PcfTocEntry* m = f.Find(PcfMetrics);
    const PcfTocEntry* ink = f.Find(PcfInkMetrics);
    // Find returns null for an absent table, and both pointers are dereferenced below.
    ASSERT_NE(m, nullptr);
    ASSERT_NE(ink, nullptr);
    EXPECT_EQ(m->format & PcfFormatKindMask, c.compressed ? PcfCompressedMetrics : 0u);
    EXPECT_EQ(m->size, c.compressed ? 16u : 32u);  // pad4(6 + 10) or 8 + 24
    EXPECT_EQ(ink->format & PcfFormatKindMask, PcfCompressedMetrics);
    if (c.compressed) {
      EXPECT_EQ(f.U16(m->offset + 4, m->format), 2u);
      // The second record holds -128, 127, 127, 127, -127 as value + 128.
      std::vector<uint8_t> rec(f.bytes.begin() + m->offset + 11, f.bytes.begin() + m->offset + 16);
      EXPECT_EQ(rec, (std::vector<uint8_t>{0x00, 0xFF, 0xFF, 0xFF, 0x01}));
    } else {
      EXPECT_EQ(f.U32(m->offset + 4, m->format), 2u);
      // Skips the format word and count (8), the first record (12) and the five fields before the
      // attributes (10) to reach those of the second glyph.
      EXPECT_EQ(f.U16(m->offset + 8 + 12 + 10, m->format), c.extreme.metrics.attributes);
    }
  }
  // Ink bounds outside the limits make only the ink table uncompressed.
  Font font = BuildFont({HighBitFirst, HighByteFirst, 1, 1}, {Box(0, 2, 3, 2, 0, 1, 1)}, {}, true);
  // One bound just past the limit is enough, although the ink record itself would still fit in
  // bytes.
  font.bitmapFont->extra->allGlyphInfo.inkMaxMetrics.rightBearing = 128;
  PcfFile f = ParsePcf(WriteToBytes(font).bytes);
  EXPECT_EQ(f.Find(PcfMetrics)->format & PcfFormatKindMask, PcfCompressedMetrics);
  EXPECT_EQ(f.Find(PcfInkMetrics)->format & PcfFormatKindMask, 0u);
  // One glyph in full form: format word 4, count 4 and a record of 12 bytes.
  EXPECT_EQ(f.Find(PcfInkMetrics)->size, 20u);
}

TEST(PcfWriterLayout, FontWithoutEncodedGlyphsWritesTheEmptyRectangle) {
  Font font = BuildFont({HighBitFirst, HighByteFirst, 1, 1},
                        {Box(0, 3, 4, 2, 0, 1, -1), Box(0, 2, 4, 2, 0, 1, -1)}, {});
  ASSERT_TRUE(font.bitmapFont->encodingTable.empty());
  // With no encoded glyph the minimum column stays at 256, above the maximum of 0, and the table
  // header must carry these bounds unchanged.
  ASSERT_EQ(font.fontInfo.minColumn, 256);
  WriteOutcome out = WriteToBytes(font);
  ASSERT_EQ(out.status, StatusSuccess) << out.reason;
  PcfFile f = ParsePcf(out.bytes);
  const PcfTocEntry* enc = f.Find(PcfBdfEncodings);
  ASSERT_NE(enc, nullptr);
  // The sides are 0 - 256 + 1 = -255, and -255 * -255 = 65025 cells, so the size is 14 + 2 * 65025
  // = 130064, already a multiple of 4.
  EXPECT_EQ(enc->size, 130064u);
  std::vector<uint32_t> head;
  for (uint32_t i = 0; i < 5; ++i) head.push_back(f.U16(enc->offset + 4 + 2 * i, enc->format));
  // The order is first and last column, first and last row, then the default character, where
  // 0xFFFF means none.
  EXPECT_EQ(head, (std::vector<uint32_t>{256, 0, 256, 0, 0xFFFF}));
  uint32_t missing = 0;
  for (uint32_t i = 0; i < 65025; ++i)
    missing += f.U16(enc->offset + 14 + 2 * i, enc->format) == 0xFFFF;
  // No cell may name a glyph, since neither of the two glyphs has a code.
  EXPECT_EQ(missing, 65025u);
  EXPECT_EQ(f.Find(PcfSwidths)->offset, enc->offset + 130064);
}

// Every layout: the same low format bits in every table, the bitmaps sized at the pad.
TEST(PcfWriterLayout, FormatWordsFollowTheGlyphFormat) {
  for (uint8_t pad : GlyphPadChoices) {
    for (uint8_t unit : ScanUnitChoices) {
      for (uint8_t bit : {LowBitFirst, HighBitFirst}) {
        for (uint8_t byte : {LowByteFirst, HighByteFirst}) {
          SCOPED_TRACE(testing::Message() << "pad " << int(pad) << " unit " << int(unit) << " bit "
                                          << int(bit) << " byte " << int(byte));
          Font font = BuildFont({bit, byte, pad, unit},
                                {Box(0, 9, 10, 3, 1, pad, 1), Box(0, 70, 71, 1, 0, pad, 2)}, {});
          WriteOutcome out = WriteToBytes(font);
          ASSERT_EQ(out.status, StatusSuccess) << out.reason;
          PcfFile f = ParsePcf(out.bytes);
          const uint32_t padIndex = pad == 1 ? 0 : pad == 2 ? 1 : pad == 4 ? 2 : 3;
          const uint32_t unitIndex = unit == 1 ? 0 : unit == 2 ? 1 : 2;
          // Pad index in bits 0 and 1, byte order in bit 2, bit order in bit 3 and scan unit index
          // from bit 4. Pad 4, unit 1 and both orders high give 2 | 4 | 8 = 0x0E.
          const uint32_t low = padIndex | (byte ? 4u : 0u) | (bit ? 8u : 0u) | unitIndex << 4;
          // The mask drops the kind bits above the low byte, which differ between tables:
          // compressed metrics carry 0x100.
          for (const PcfTocEntry& e : f.toc) EXPECT_EQ(e.format & 0xFF, low) << e.type;
          const PcfTocEntry* bm = f.Find(PcfBitmaps);
          // Rows of 9 and 70 pixels: 4 rows and 1 row at this pad.
          const uint32_t t =
              static_cast<uint32_t>(4 * PaddedRowBytes(9, pad) + PaddedRowBytes(70, pad));
          // The second glyph's image starts where the first ends; at pad 1, 9 pixels take 2 bytes,
          // so its offset is 8.
          EXPECT_EQ(f.U32(bm->offset + 12, bm->format),
                    4u * static_cast<uint32_t>(PaddedRowBytes(9, pad)));
          // The totals follow the format word, the count and two offsets, 16 bytes in all, and
          // only the one for the font's own pad is checked here.
          EXPECT_EQ(f.U32(bm->offset + 16 + 4 * padIndex, bm->format), t);
          // At pad 1 the images take 8 + 9 = 17 bytes, so 24 + 8 + 17 = 49 is rounded up to 52.
          EXPECT_EQ(bm->size, (24 + 8 + t + 3) & ~3u);
        }
      }
    }
  }
  EXPECT_EQ(PcfBaseFormat({HighBitFirst, HighByteFirst, 4, 1}), 0x0Eu);
  EXPECT_EQ(PcfBaseFormat({LowBitFirst, LowByteFirst, 1, 1}), 0x00u);
  // The highest choices together: pad index 3, both order bits and unit index 2 give 3 | 4 | 8 |
  // 0x20 = 0x2F.
  EXPECT_EQ(PcfBaseFormat({HighBitFirst, HighByteFirst, 8, 4}), 0x2Fu);
}
