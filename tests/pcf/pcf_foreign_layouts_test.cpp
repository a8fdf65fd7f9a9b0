// PCF files laid out by hand as other writers make them: each table in its own byte
// order, compressed metrics, accelerators with ink bounds, declared sizes that differ from
// ours. The information reader must take its fields from the right tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font/atom_table.h"
#include "pcf/pcf_format.h"
#include "pcf/pcf_info_reader.h"
#include "platform/font_stream.h"

namespace {

// Builds small PCF files byte by byte and checks the FontInfo that ReadPcfFontInformation takes
// from them. A Bytes holds one table, its format word first and the rest in the byte order that
// format names; functions such as Properties and Encodings fill one, OtherWriterTables collects
// them, and Layout puts the table of contents in front. ReadInfo runs the reader, then
// ExpectAccelerators and ExpectRest compare the result with what went in. ExpectRest holds its
// values as literals, so a change to the properties or encodings must be repeated there.
constexpr PcfFormat Msb = PcfByteOrderBit | PcfBitOrderBit | 0x02;  // pad 4, MSB first
constexpr PcfFormat Lsb = 0x02;

struct Bytes {
  PcfFormat format;
  std::vector<uint8_t> b;
  // The format word goes out low byte first even in an MSB table, because a reader has to know it
  // before it can tell the order of the rest.
  explicit Bytes(PcfFormat f) : format(f) { U32Lsb(f); }
  void U8(uint32_t v) { b.push_back(static_cast<uint8_t>(v)); }
  void U32Lsb(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(v >> 8 * i);
  }
  void U32(uint32_t v) {
    if (!(format & PcfByteOrderBit)) return U32Lsb(v);
    for (int i = 3; i >= 0; --i) U8(v >> 8 * i);
  }
  void U16(uint32_t v) {
    // U8 keeps the low 8 bits, so a negative metric keeps its two's complement: -2 becomes FF FE
    // in an MSB table and FE FF otherwise.
    const bool msb = (format & PcfByteOrderBit) != 0;
    U8(msb ? v >> 8 : v);
    U8(msb ? v : v >> 8);
  }
  void Metrics(const CharMetrics& m) {
    for (int v : {int{m.leftBearing}, int{m.rightBearing}, int{m.advance}, int{m.ascent},
                  int{m.descent}, int{m.attributes}}) {
      U16(static_cast<uint32_t>(v));
    }
  }
  void Text(const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
  }
};

struct Table {
  uint32_t type;
  Bytes bytes;
  // Held apart from the contents, so that the table of contents can state a size that is not the
  // real one.
  int64_t declaredSize = -1;  // -1: the contents padded to 4
};

std::vector<uint8_t> Layout(const std::vector<Table>& tables) {
  std::vector<uint8_t> file;
  // PcfMagic takes the place of a format word here and its bits say nothing about byte order, so
  // the header is written with U32Lsb and not U32.
  Bytes header(PcfMagic);
  header.U32Lsb(static_cast<uint32_t>(tables.size()));
  uint32_t offset = static_cast<uint32_t>(8 + 16 * tables.size());
  for (const Table& t : tables) {
    const uint32_t padded = Pad4(static_cast<uint32_t>(t.bytes.b.size()));
    header.U32Lsb(t.type);
    header.U32Lsb(t.bytes.format);
    header.U32Lsb(t.declaredSize < 0 ? padded : static_cast<uint32_t>(t.declaredSize));
    header.U32Lsb(offset);
    // Offsets advance by the real padded length, whatever size was declared. With eight tables the
    // first begins at 8 + 16 * 8 = 136.
    offset += padded;
  }
  file = header.b;
  for (const Table& t : tables) {
    file.insert(file.end(), t.bytes.b.begin(), t.bytes.b.end());
    // Padding the whole file equals padding the table alone, since the header length 8 + 16n is a
    // multiple of 4; the offsets computed above depend on it.
    file.resize(Pad4(static_cast<uint32_t>(file.size())), 0);
  }
  return file;
}

// FONT and FOUNDRY with string values, POINT_SIZE a number: 3 records, one zero byte.
Bytes Properties(PcfFormat format) {
  Bytes t(format);
  t.U32(3);
  const std::string pool[] = {"FONT", "-other-writer-font", "POINT_SIZE", "FOUNDRY", "Other"};
  uint32_t at[5], next = 0;
  for (int i = 0; i < 5; ++i) {
    // Offsets count the zero after each string: 0, 5, 24, 35 and 43. After the loop next is the
    // pool size, 49.
    at[i] = next;
    next += static_cast<uint32_t>(pool[i].size() + 1);
  }
  const struct {
    uint32_t name;
    uint8_t isString;
    uint32_t value;
  } records[] = {{at[0], 1, at[1]}, {at[2], 0, static_cast<uint32_t>(-120)}, {at[3], 1, at[4]}};
  for (const auto& r : records) {
    t.U32(r.name);
    t.U8(r.isString);
    t.U32(r.value);
  }
  // Format, count and three 9-byte records make 35 bytes; this one brings the pool size to offset
  // 36.
  t.U8(0);
  t.U32(next);
  for (const std::string& s : pool) t.Text(s);
  return t;
}

struct AccelValues {
  uint8_t flags[7];
  uint32_t ascent, descent, overlap;
  CharMetrics min, max, inkMin, inkMax;
};

// Over all glyphs, and over the encoded ones: different in every field.
const AccelValues AllGlyphs = {{1, 0, 1, 0, 1, 1, 0},
                               9,
                               3,
                               0xFFFFFFFE,
                               {-1, 2, 4, 5, -2, 0},
                               {1, 9, 10, 9, 3, 0},
                               {0, 1, 2, 1, 0, 0},
                               {2, 8, 10, 8, 2, 0}};
// Several values carry bits the reader must drop: flag 0xFE reads as 0, direction 0x05 as 1,
// ascent 0x10007 as 7.
const AccelValues Encoded = {{0xFE, 3, 2, 0x81, 0, 1, 0x05},
                             0x10007,
                             0xFFFF0002,
                             4,
                             {0, 3, 5, 6, -1, 0},
                             {2, 7, 8, 7, 1, 0},
                             {1, 2, 3, 4, 0, 0},
                             {1, 6, 8, 6, 1, 0}};

// Gives 4 + 8 + 12 + 24 = 48 bytes, and 24 more when the format announces ink bounds.
Bytes Accelerators(PcfFormat format, const AccelValues& v) {
  Bytes t(format);
  for (uint8_t f : v.flags) t.U8(f);
  t.U8(0);
  t.U32(v.ascent);
  t.U32(v.descent);
  t.U32(v.overlap);
  t.Metrics(v.min);
  t.Metrics(v.max);
  if (format & PcfAccelWithInkBounds) {
    t.Metrics(v.inkMin);
    t.Metrics(v.inkMax);
  }
  return t;
}

// Two glyphs in compressed records.
Bytes Metrics(PcfFormat format) {
  Bytes t(format | PcfCompressedMetrics);
  t.U16(2);
  // A compressed metric is one byte biased by 128, so both glyphs have bearings 0 and 1, advance
  // 2, ascent 3 and descent 4.
  for (uint32_t i = 0; i < 10; ++i) t.U8(128 + i % 5);
  return t;
}

Bytes Bitmaps(PcfFormat format) {
  Bytes t(format);
  t.U32(2);
  t.U32(0);
  t.U32(4);
  // One total per row padding of 1, 2, 4 and 8 bytes; the low format bits choose pad 4, so 8 bytes
  // of bitmap follow.
  for (uint32_t size : {2u, 4u, 8u, 16u}) t.U32(size);
  for (int i = 0; i < 8; ++i) t.U8(0xF0);
  return t;
}

// Codes 0x20..0x22 of row 0; 0x21 has no glyph.
Bytes Encodings(PcfFormat format) {
  Bytes t(format);
  // First and last column, first and last row and default character, then one glyph index for each
  // of the three codes; 0xFFFF stands for no glyph.
  for (uint32_t v : {0x20u, 0x22u, 0u, 0u, 0x22u, 0u, 0xFFFFu, 1u}) t.U16(v);
  return t;
}

Bytes Counted(PcfFormat format, uint32_t count, uint32_t each) {
  Bytes t(format);
  t.U32(count);
  for (uint32_t i = 0; i < count * each; ++i) t.U8(0);
  return t;
}

std::vector<Table> OtherWriterTables(bool bdfAccelerators) {
  // The tests reach tables by position: properties at 0, accelerators at 1 and, when asked for,
  // the BDF accelerators at the back.
  std::vector<Table> tables = {
      {PcfProperties, Properties(Msb)},
      {PcfAccelerators, Accelerators(Lsb | PcfAccelWithInkBounds, AllGlyphs)},
      {PcfMetrics, Metrics(Msb)},
      {PcfBitmaps, Bitmaps(Lsb)},
      {PcfBdfEncodings, Encodings(Msb)},
      {PcfSwidths, Counted(Lsb, 2, 4)},
      {PcfGlyphNames, Counted(Msb, 2, 4)},
  };
  if (bdfAccelerators)
    tables.push_back({PcfBdfAccelerators, Accelerators(Msb | PcfAccelWithInkBounds, Encoded)});
  return tables;
}

StatusCode ReadInfo(const std::vector<uint8_t>& bytes, FontInfo& info) {
  FontStreamPtr stream = OpenFontStreamOnMemory(bytes.data(), bytes.size());
  return ReadPcfFontInformation(info, *stream);
}

std::string Text(Atom atom) { return AtomName(atom); }

void ExpectAccelerators(const FontInfo& got, const AccelValues& want) {
  EXPECT_EQ(got.noGlyphOverlap, want.flags[0] & 1);
  EXPECT_EQ(got.uniformMetrics, want.flags[1] & 1);
  EXPECT_EQ(got.terminalCell, want.flags[2] & 1);
  EXPECT_EQ(got.uniformWidth, want.flags[3] & 1);
  EXPECT_EQ(got.inkWithinCell, want.flags[4] & 1);
  EXPECT_EQ(got.hasInkMetrics, want.flags[5] & 1);
  EXPECT_EQ(got.direction, want.flags[6] & 3);
  EXPECT_EQ(got.cellAscent, static_cast<int16_t>(want.ascent));
  EXPECT_EQ(got.cellDescent, static_cast<int16_t>(want.descent));
  // The 32-bit fields are narrowed to their low 16 bits: 0xFFFFFFFE must come out as -2.
  EXPECT_EQ(got.greatestOverlap, static_cast<int16_t>(want.overlap));
  EXPECT_EQ(got.minMetrics, want.min);
  EXPECT_EQ(got.maxMetrics, want.max);
  EXPECT_EQ(got.inkMinMetrics, want.inkMin);
  EXPECT_EQ(got.inkMaxMetrics, want.inkMax);
}

void ExpectRest(const FontInfo& got) {
  EXPECT_EQ(got.minColumn, 0x20);
  EXPECT_EQ(got.maxColumn, 0x22);
  EXPECT_EQ(got.minRow, 0);
  EXPECT_EQ(got.maxRow, 0);
  EXPECT_EQ(got.defaultChar, 0x22);
  EXPECT_FALSE(got.allEncoded);
  ASSERT_EQ(got.propertyCount, 3);
  ASSERT_EQ(got.properties.size(), 3u);
  EXPECT_EQ(Text(got.properties[0].nameAtom), "FONT");
  // A string property holds the atom of its text in value, a number property the number itself.
  EXPECT_EQ(Text(static_cast<Atom>(got.properties[0].value)), "-other-writer-font");
  EXPECT_EQ(Text(got.properties[1].nameAtom), "POINT_SIZE");
  EXPECT_EQ(got.properties[1].value, -120);
  EXPECT_EQ(Text(static_cast<Atom>(got.properties[2].value)), "Other");
  EXPECT_EQ(got.propertyIsString, (std::vector<uint8_t>{1, 0, 1}));
}

}  // namespace

TEST(PcfInfoReaderOtherWriters, MixedByteOrdersCompressedMetricsAndInkBoundsRead) {
  // One record takes all three reads, so a read that added to the old properties instead of
  // replacing them would fail the count of 3.
  FontInfo got;
  ASSERT_EQ(ReadInfo(Layout(OtherWriterTables(true)), got), StatusSuccess);
  ExpectAccelerators(got, Encoded);  // the BDF accelerators, not those over all glyphs
  ExpectRest(got);

  // Without BDF accelerators the information over all glyphs is taken.
  ASSERT_EQ(ReadInfo(Layout(OtherWriterTables(false)), got), StatusSuccess);
  ExpectAccelerators(got, AllGlyphs);
  ExpectRest(got);

  // Without ink bounds the ink bounds are copies of the others.
  std::vector<Table> tables = OtherWriterTables(true);
  tables.back().bytes = Accelerators(Lsb, Encoded);
  ASSERT_EQ(ReadInfo(Layout(tables), got), StatusSuccess);
  AccelValues plain = Encoded;
  plain.inkMin = plain.min;
  plain.inkMax = plain.max;
  ExpectAccelerators(got, plain);
}

TEST(PcfInfoReaderOtherWriters, DeclaredSizesOfTheFontWideTablesAreNotReliedOn) {
  // The true lengths are 89 bytes for the properties, before padding to 92, and 72 for
  // accelerators with ink bounds. The short sizes end inside the first property record and right
  // before the ink bounds.
  const struct {
    const char* what;
    int64_t properties, accelerators, bdfAccelerators;
  } cases[] = {
      {"exact, unpadded", 8 + 27 + 1 + 4 + 49, 72, 72},
      {"zero", 0, 0, 0},
      {"short of the contents", 12, 48, 48},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool bdf : {true, false}) {
      std::vector<Table> tables = OtherWriterTables(bdf);
      tables[0].declaredSize = c.properties;
      tables[1].declaredSize = c.accelerators;
      // Without BDF accelerators the last table is the glyph names one, whose size is not part of
      // the case.
      if (bdf) tables.back().declaredSize = c.bdfAccelerators;
      FontInfo got;
      ASSERT_EQ(ReadInfo(Layout(tables), got), StatusSuccess)
          << (bdf ? "with" : "without") << " BDF accelerators";
      ExpectAccelerators(got, bdf ? Encoded : AllGlyphs);
      ExpectRest(got);
    }
  }
}
