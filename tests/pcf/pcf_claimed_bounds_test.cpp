// A PCF whose accelerator tables state bounds its glyphs break: re-laid, the font keeps
// every glyph, and the bounds written are those of the glyphs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font/font_files.h"
#include "pcf/pcf_read_support.h"
#include "pcf/pcf_test_font.h"

namespace {

// A 200-pixel glyph and one that starts 150 pixels left of the origin: neither fits the
// 5-byte metrics records.
std::vector<uint8_t> WideFontBdf() {
  // 50 hex digits make 25 bytes, which is 200 pixels, with four inked at each end: a row cut short
  // or shifted loses ink.
  const std::string row = "F0" + std::string(46, '0') + "0F";
  const std::string text =
      "STARTFONT 2.1\nFONT -norvane-wide-medium-r-normal--2-20-75-75-c-20-iso8859-1\n"
      "SIZE 2 75 75\nFONTBOUNDINGBOX 200 2 0 0\n"
      "STARTPROPERTIES 2\nFONT_ASCENT 2\nFONT_DESCENT 0\nENDPROPERTIES\nCHARS 3\n"
      "STARTCHAR space\nENCODING 32\nSWIDTH 500 0\nDWIDTH 4 0\nBBX 2 2 0 "
      "0\nBITMAP\n80\n40\nENDCHAR\n"
      "STARTCHAR wide\nENCODING 65\nSWIDTH 500 0\nDWIDTH 200 0\nBBX 200 2 0 0\nBITMAP\n" +
      row + "\n" + row +
      "\nENDCHAR\n"
      "STARTCHAR left\nENCODING 66\nSWIDTH 500 0\nDWIDTH 2 0\nBBX 3 2 -150 "
      "0\nBITMAP\nA0\n40\nENDCHAR\n"
      "ENDFONT\n";
  return std::vector<uint8_t>(text.begin(), text.end());
}

constexpr uint32_t MinMetricsAt = 24;  // after the format word, 8 flag bytes and 3 words
// One bounds record further on: six 16-bit fields, 12 bytes.
constexpr uint32_t MaxMetricsAt = 36;

struct Lie {
  const char* name;
  uint32_t at;  // from the accelerator table's start
  int16_t value;
};

// Overwrites one 16-bit field in the table's own byte order, so 4 becomes 00 04 or 04 00. The
// file's size and offsets stay as they are, which is why the caller can parse once and put several
// claims. It returns void because ASSERT_NE needs that; a missing table ends only this function,
// not the test.
void PutClaim(std::vector<uint8_t>& bytes, const pcftest::PcfFile& file, uint32_t type,
              const Lie& lie) {
  const PcfTocEntry* table = file.Find(type);
  ASSERT_NE(table, nullptr);
  const size_t at = table->offset + lie.at;
  const auto value = static_cast<uint16_t>(lie.value);
  const bool msb = (table->format & PcfByteOrderBit) != 0;
  bytes.at(at) = static_cast<uint8_t>(msb ? value >> 8 : value);
  bytes.at(at + 1) = static_cast<uint8_t>(msb ? value : value >> 8);
}

// Returns a value, so it cannot use ASSERT_NE: a missing table is recorded as a failure and empty
// bounds come back.
CharMetrics BoundsOfTable(const pcftest::PcfFile& file, uint32_t type, uint32_t at) {
  const PcfTocEntry* table = file.Find(type);
  EXPECT_NE(table, nullptr);
  if (table == nullptr) return {};
  // The cast restores the sign: -150 is stored as 0xFF6A and would otherwise read as 65386. Only
  // the sixth field is turned back to unsigned.
  auto field = [&](uint32_t k) {
    return static_cast<int16_t>(file.U16(table->offset + at + 2 * k, table->format));
  };
  return CharMetrics{field(0), field(1), field(2),
                     field(3), field(4), static_cast<uint16_t>(field(5))};
}

}  // namespace

TEST(PcfClaimedBounds, ReLayingAFontWhoseAcceleratorsLieKeepsEveryGlyph) {
  // The two layouts differ in all four fields, so the glyph images cannot simply be copied from
  // one to the other.
  const GlyphFormat fileLayout{HighBitFirst, HighByteFirst, 1, 1};
  const GlyphFormat relaid{LowBitFirst, LowByteFirst, 4, 2};
  Font original;
  ASSERT_TRUE(fontfiles::ReadBdfBytes(WideFontBdf(), fileLayout, original));
  const std::vector<uint8_t> honest = pcfread::PcfOf(original);
  const CharMetrics trueMin = original.bitmapFont->extra->allGlyphInfo.minMetrics;
  const CharMetrics trueMax = original.bitmapFont->extra->allGlyphInfo.maxMetrics;
  // Makes sure the font really breaks the claims below; otherwise the lies would be true and the
  // test would show nothing.
  ASSERT_EQ(trueMax.rightBearing, 200);
  ASSERT_EQ(trueMin.leftBearing, -150);

  // A bounds record starts with left bearing, right bearing and advance, at offsets 0, 2 and 4.
  // The true values here are a right bearing and advance of 200 and a left bearing of -150.
  const Lie lies[] = {
      {"the widest glyph 4 pixels wide", MaxMetricsAt + 2, 4},
      {"the largest advance 4", MaxMetricsAt + 4, 4},
      {"no glyph left of the origin", MinMetricsAt, 0},
  };
  for (const Lie& lie : lies) {
    SCOPED_TRACE(lie.name);
    // Each lie starts from a fresh copy, so a failure belongs to that lie alone.
    std::vector<uint8_t> lying = honest;
    const pcftest::PcfFile file = pcftest::ParsePcf(lying);
    PutClaim(lying, file, PcfAccelerators, lie);
    // Both accelerator tables get the same lie, so the result does not depend on which of them the
    // reader takes its bounds from.
    PutClaim(lying, file, PcfBdfAccelerators, lie);

    pcfread::PcfRead read = pcfread::ReadPcf(lying, relaid);
    ASSERT_EQ(read.status, StatusSuccess) << read.reason;
    // The font read from the lying file is written and read once more, so the check covers the
    // bounds the writer works from as well as the reader.
    const std::vector<uint8_t> written = pcfread::PcfOf(read.font);
    pcfread::PcfRead again = pcfread::ReadPcf(written, relaid);
    ASSERT_EQ(again.status, StatusSuccess) << again.reason;
    const auto& glyphs = original.bitmapFont->glyphs;
    ASSERT_EQ(again.font.bitmapFont->glyphs.size(), glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i) {
      EXPECT_EQ(again.font.bitmapFont->glyphs[i].glyphMetrics, glyphs[i].glyphMetrics)
          << "glyph " << i;
    }
    const pcftest::PcfFile out = pcftest::ParsePcf(written);
    ASSERT_NE(out.Find(PcfMetrics), nullptr);
    // A byte-sized record reaches only from -128 to 127. Choosing the record size by the claimed
    // bounds could cut 200 or -150, so the full 16-bit form must be used.
    EXPECT_EQ(out.Find(PcfMetrics)->format & PcfFormatKindMask, PcfDefaultFormat)
        << "5-byte records";
    // Neither written table may carry the claim on; both must state what the glyphs themselves
    // have.
    for (uint32_t type : {PcfAccelerators, PcfBdfAccelerators}) {
      EXPECT_EQ(BoundsOfTable(out, type, MinMetricsAt), trueMin) << "table " << type;
      EXPECT_EQ(BoundsOfTable(out, type, MaxMetricsAt), trueMax) << "table " << type;
    }
  }
}
