// The written file, byte for byte, for small hand-built fonts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pcf/pcf_test_font.h"
#include "pcf/pcf_writer.h"

using namespace pcftest;

namespace {

struct Bytes {
  std::vector<uint8_t> v;
  Bytes& u8(uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    return *this;
  }
  Bytes& be16(uint32_t x) { return u8(x >> 8).u8(x); }
  Bytes& be32(uint32_t x) { return u8(x >> 24).u8(x >> 16).u8(x >> 8).u8(x); }
  Bytes& le32(uint32_t x) { return u8(x).u8(x >> 8).u8(x >> 16).u8(x >> 24); }
  Bytes& zeros(size_t n) {
    v.insert(v.end(), n, 0);
    return *this;
  }
  Bytes& text(const std::string& s) {
    v.insert(v.end(), s.begin(), s.end());
    return u8(0);
  }
  Bytes& metrics(int lb, int rb, int adv, int asc, int desc, int attr) {
    auto u = [](int x) { return static_cast<uint32_t>(x); };
    return be16(u(lb)).be16(u(rb)).be16(u(adv)).be16(u(asc)).be16(u(desc)).be16(u(attr));
  }
};

std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 16 == 0) s.append("\n").append(std::to_string(i)).append(":");
    s += ' ';
    s += digits[bytes[i] >> 4];
    s += digits[bytes[i] & 15];
  }
  return s;
}

}  // namespace

TEST(PcfWriterBytes, SmallFontHighBitHighByte) {
  Font font = SmallFont({HighBitFirst, HighByteFirst, 1, 1});
  FontInfo& info = font.fontInfo;
  info.noGlyphOverlap = info.uniformMetrics = info.uniformWidth = info.inkWithinCell = true;
  info.cellAscent = 2;
  info.cellDescent = 0;
  info.greatestOverlap = -1;
  FontInfo& all = font.bitmapFont->extra->allGlyphInfo;
  all.terminalCell = true;  // distinct from fontInfo, to see which table carries which
  all.direction = 1;
  all.cellAscent = 7;
  all.cellDescent = 3;
  all.greatestOverlap = -300;

  const uint32_t F = 0x0C, Fc = 0x10C;
  Bytes e;
  e.le32(PcfMagic).le32(8);
  const uint32_t toc[8][4] = {{1, F, 52, 136},   {2, F, 100, 188},  {4, Fc, 12, 288},
                              {8, F, 32, 300},   {32, F, 16, 332},  {64, F, 12, 348},
                              {128, F, 20, 360}, {256, F, 100, 380}};
  for (const auto& t : toc) e.le32(t[0]).le32(t[1]).le32(t[2]).le32(t[3]);
  // Properties: FONT "A" and PIXEL_SIZE -1; 26 bytes of records padded to 28.
  e.le32(F).be32(2);
  e.be32(0).u8(1).be32(5);
  e.be32(7).u8(0).be32(0xFFFFFFFF);
  e.zeros(2).be32(18).text("FONT").text("A").text("PIXEL_SIZE").zeros(2);
  // Accelerators over all glyphs: uniform metrics comes before terminal cell.
  e.le32(F).u8(0).u8(0).u8(1).u8(0).u8(0).u8(0).u8(1).u8(0);
  e.be32(7).be32(3).be32(static_cast<uint32_t>(-300));
  e.metrics(0, 3, 4, 2, 0, 0).metrics(0, 3, 4, 2, 0, 0).zeros(52);
  // Compressed metrics: 16-bit count, each field + 128.
  e.le32(Fc).be16(1).u8(128).u8(131).u8(132).u8(130).u8(128).zeros(1);
  // Bitmaps: one offset, the four totals, the image, zeros to a multiple of 4.
  e.le32(F).be32(1).be32(0).be32(2).be32(4).be32(8).be32(16).u8(0xE0).u8(0x40).zeros(2);
  // Encodings: the rectangle of code 0x41 alone, no default character.
  e.le32(F).be16(0x41).be16(0x41).be16(0).be16(0).be16(0xFFFF).be16(0);
  e.le32(F).be32(1).be32(750);
  e.le32(F).be32(1).be32(0).be32(2).text("g").zeros(2);
  e.le32(F).u8(1).u8(1).u8(0).u8(1).u8(1).u8(0).u8(0).u8(0);
  e.be32(2).be32(0).be32(static_cast<uint32_t>(-1));
  e.metrics(0, 3, 4, 2, 0, 0).metrics(0, 3, 4, 2, 0, 0);

  WriteOutcome out = WriteToBytes(font);
  ASSERT_EQ(out.status, StatusSuccess) << out.reason;
  EXPECT_EQ(out.closeResult, 0);
  EXPECT_EQ(out.bytes.size(), 428u);
  EXPECT_EQ(Hex(out.bytes), Hex(e.v));
}

// The same font in low byte order: every field after a format word is reversed, bit 2
// of every format word is clear, and nothing else changes (the images are copied).
TEST(PcfWriterBytes, ByteOrderChangesOnlyFieldsAndFormatBit) {
  for (uint8_t bitOrder : {LowBitFirst, HighBitFirst}) {
    for (uint8_t scanUnit : ScanUnitChoices) {
      Font high = SmallFont({bitOrder, HighByteFirst, 4, scanUnit});
      Font low = SmallFont({bitOrder, LowByteFirst, 4, scanUnit});
      for (Font* f : {&high, &low}) f->bitmapFont->glyphInk.push_back({0, 3, 4, 2, 0, 0});
      for (Font* f : {&high, &low}) f->fontInfo.hasInkMetrics = true;
      PcfFile a = ParsePcf(WriteToBytes(high).bytes);
      PcfFile b = ParsePcf(WriteToBytes(low).bytes);
      ASSERT_EQ(a.bytes.size(), b.bytes.size());
      ASSERT_EQ(a.toc.size(), 9u);
      ASSERT_EQ(b.toc.size(), 9u);
      std::vector<DecodedTable> da = DecodePcf(a), db = DecodePcf(b);
      for (size_t i = 0; i < da.size(); ++i) {
        EXPECT_EQ(a.toc[i].offset, b.toc[i].offset);
        EXPECT_EQ(a.toc[i].size, b.toc[i].size);
        EXPECT_EQ(da[i].format ^ db[i].format, PcfByteOrderBit);
        EXPECT_EQ(da[i].fields, db[i].fields) << "table " << da[i].type;
        EXPECT_EQ(da[i].raw, db[i].raw) << "table " << da[i].type;
      }
      // The first field of the properties table, the count 2, shows the two orders.
      const uint32_t at = a.toc[0].offset + 4;
      EXPECT_EQ(std::vector<uint8_t>(a.bytes.begin() + at, a.bytes.begin() + at + 4),
                (std::vector<uint8_t>{0, 0, 0, 2}));
      EXPECT_EQ(std::vector<uint8_t>(b.bytes.begin() + at, b.bytes.begin() + at + 4),
                (std::vector<uint8_t>{2, 0, 0, 0}));
    }
  }
}

TEST(PcfWriterBytes, IntegerMinusOneIsAllOnesInEitherOrder) {
  for (uint8_t byteOrder : {LowByteFirst, HighByteFirst}) {
    Font font = SmallFont({HighBitFirst, byteOrder, 1, 1});
    PcfFile f = ParsePcf(WriteToBytes(font).bytes);
    // Second record: 8 bytes into the table, then 9 for the first record, 4 + 1 in.
    uint32_t at = f.toc[0].offset + 8 + 9 + 5;
    EXPECT_EQ(std::vector<uint8_t>(f.bytes.begin() + at, f.bytes.begin() + at + 4),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(f.bytes[at - 1], 0);  // not a string
  }
}
