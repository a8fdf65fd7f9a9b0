// Glyph names read from pools of every shape: each name is the text from its offset to
// the first zero byte, whether the pool holds the names once each in order or not.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "font/glyph_names.h"
#include "pcf/pcf_read_support.h"
#include "pcf/pcf_test_font.h"

namespace {

// Takes the PCF bytes of a sample font, alters the glyph names table in place and checks the names
// that ReadPcf builds from it. Names locates the table and returns a NamesTable that edits the
// caller's buffer; a case changes offsets or pool bytes through it before the file is read. The
// expected names come from the altered bytes themselves, so no case has to list its text.
const GlyphFormat Layout{HighBitFirst, HighByteFirst, 2, 2};

struct NamesTable {
  std::vector<uint8_t>& bytes;
  // A copy, because the parsed file that holds the original ends with the call to Names.
  PcfTocEntry entry;
  uint32_t count;
  size_t OffsetAt(uint32_t i) const { return entry.offset + 8 + 4 * size_t{i}; }
  // Format, count, offsets and pool size stand before the pool: with 10 glyphs it starts 52 bytes
  // into the table.
  size_t PoolAt() const { return entry.offset + 8 + 4 * size_t{count} + 4; }
  uint32_t Offset(uint32_t i) const {
    const size_t at = OffsetAt(i);
    return (entry.format & PcfByteOrderBit)
               ? uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
                     uint32_t{bytes[at + 2]} << 8 | bytes[at + 3]
               : bytes[at] | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
                     uint32_t{bytes[at + 3]} << 24;
  }
  void SetOffset(uint32_t i, uint32_t v) {
    const size_t at = OffsetAt(i);
    for (int k = 0; k < 4; ++k) {
      // Must mirror Offset: in an MSB table byte 0 takes bits 24 to 31, otherwise bits 0 to 7.
      const int shift = (entry.format & PcfByteOrderBit) ? 8 * (3 - k) : 8 * k;
      bytes[at + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> shift);
    }
  }
};

NamesTable Names(std::vector<uint8_t>& bytes) {
  const pcftest::PcfFile file = pcftest::ParsePcf(bytes);
  const PcfTocEntry* e = file.Find(PcfGlyphNames);
  EXPECT_NE(e, nullptr);
  return {bytes, *e, file.U32(e->offset + 4, e->format)};
}

TEST(PcfGlyphNamePool, EveryShapeReadsTheTextUpToTheFirstZero) {
  const std::vector<uint8_t> sample = pcfread::SamplePcf(fontfiles::SampleFonts()[1], Layout);
  ASSERT_FALSE(sample.empty());
  struct Case {
    const char* what;
    std::function<void(NamesTable&)> change;
  } cases[] = {
      {"in order, once each", [](NamesTable&) {}},
      {"two glyphs share a name", [](NamesTable& t) { t.SetOffset(2, t.Offset(1)); }},
      {"names out of order",
       [](NamesTable& t) {
         // Both offsets are read before either is set; otherwise the first write would destroy the
         // value the second one needs.
         const uint32_t a = t.Offset(0), b = t.Offset(1);
         t.SetOffset(0, b);
         t.SetOffset(1, a);
       }},
      {"a zero inside a name", [](NamesTable& t) { t.bytes[t.PoolAt() + t.Offset(3) + 1] = 0; }},
      {"a name starting inside another", [](NamesTable& t) { t.SetOffset(4, t.Offset(4) + 1); }},
      {"the first name not at the pool's start",
       [](NamesTable& t) { t.SetOffset(0, t.Offset(0) + 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = sample;
    NamesTable table = Names(bytes);
    // The cases reach up to glyph 4, so the sample must have at least that many.
    ASSERT_GT(table.count, 5u);
    c.change(table);
    const pcfread::PcfRead read = pcfread::ReadPcf(bytes, Layout);
    ASSERT_EQ(read.status, StatusSuccess) << read.reason;
    const GlyphNames& names = read.font.bitmapFont->extra->names;
    ASSERT_EQ(GlyphNameCount(names), table.count);
    size_t poolBytes = 0;
    for (uint32_t i = 0; i < table.count; ++i) {
      const char* expected =
          reinterpret_cast<const char*>(bytes.data() + table.PoolAt() + table.Offset(i));
      EXPECT_EQ(std::string(GlyphName(names, i)), std::string(expected)) << "glyph " << i;
      // A name shared by two glyphs counts twice, because the pool in the model holds one copy per
      // glyph.
      poolBytes += std::strlen(expected) + 1;
    }
    EXPECT_EQ(names.pool.size(), poolBytes);  // each name once, in glyph order
  }
}

}  // namespace
