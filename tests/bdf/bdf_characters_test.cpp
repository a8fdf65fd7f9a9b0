#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bdf/bdf_text.h"
#include "bdf/bdf_image_bound.h"

namespace {

using bdftext::Glyph;
using bdftext::Image;
using bdftext::Read;
using Bytes = std::vector<uint8_t>;

// A second glyph of another advance keeps the font proportional, so nothing is padded.
const std::string Wide = Glyph("W", "87", "1 1 0 0", {"80"}, "9 0");

// The list replaces the builder's glyphs, and the other fields keep their defaults. A test that
// needs a false glyph count or another ending sets charCount or tail on the result before it calls
// Text().
bdftext::Font WithGlyphs(std::vector<std::string> glyphs) {
  bdftext::Font f;
  f.glyphs = std::move(glyphs);
  return f;
}

// One 3 x 2 picture, rows 111 and 010, is stored in nine layouts. Low bit first mirrors the bits
// in a byte (E0 becomes 07), the pad sets the bytes per row, and bytes are reversed within a scan
// unit when bit order and byte order differ.
TEST(BdfCharacters, ImageInEachLayout) {
  struct Case {
    GlyphFormat format;
    Bytes bytes;
  };
  // The fields are bit order, byte order, glyph pad and scan unit. In the third case the padded
  // row E0 00 00 00 is one 4-byte unit and turns into 00 00 00 E0; with unit 2, as in the fifth,
  // it turns into 00 E0 00 00.
  const Case cases[] = {
      {{HighBitFirst, HighByteFirst, 4, 1}, {0xE0, 0, 0, 0, 0x40, 0, 0, 0}},
      {{LowBitFirst, LowByteFirst, 4, 1}, {0x07, 0, 0, 0, 0x02, 0, 0, 0}},
      {{HighBitFirst, LowByteFirst, 4, 4}, {0, 0, 0, 0xE0, 0, 0, 0, 0x40}},
      {{LowBitFirst, HighByteFirst, 4, 4}, {0, 0, 0, 0x07, 0, 0, 0, 0x02}},
      {{HighBitFirst, LowByteFirst, 4, 2}, {0, 0xE0, 0, 0, 0, 0x40, 0, 0}},
      {{HighBitFirst, HighByteFirst, 4, 4}, {0xE0, 0, 0, 0, 0x40, 0, 0, 0}},
      {{HighBitFirst, HighByteFirst, 1, 1}, {0xE0, 0x40}},
      {{LowBitFirst, HighByteFirst, 2, 2}, {0, 0x07, 0, 0x02}},
      {{HighBitFirst, HighByteFirst, 8, 1}, {0xE0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const auto r =
        Read(WithGlyphs({Glyph("A", "65", "3 2 0 0", {"E0", "40"}), Wide}).Text(), c.format);
    // A failed read leaves bitmapFont null, so the test has to stop here before Image and the
    // metrics check look into it.
    ASSERT_EQ(r.status, StatusSuccess) << r.error.reason;
    EXPECT_EQ(Image(r.font, 0), c.bytes) << int(c.format.bitOrder) << int(c.format.byteOrder)
                                         << int(c.format.glyphPad) << int(c.format.scanUnit);
    // Box 3 2 0 0 gives left bearing 0, right bearing 0 + 3, ascent 2 + 0 and descent 0; the 8 is
    // the advance. The layout changes the image bytes but never these numbers.
    EXPECT_EQ(r.font.bitmapFont->glyphs[0].glyphMetrics, (CharMetrics{0, 3, 8, 2, 0, 0}));
  }
}

// Hex digits are taken in pairs, one pair to a byte, and a character that is no digit adds nothing
// to its pair. So 1G2g gives 01 02 and not 12, and an odd last digit counts as the high half of
// its byte.
TEST(BdfCharacters, RowLines) {
  struct Case {
    const char* bbx;
    std::vector<std::string> rows;
    // Bytes per row are the box width rounded up to whole bytes and then to this pad: 9 pixels
    // take 2 bytes at pad 1, 4 at pad 4 and 8 at pad 8. Bits right of the box are cleared, so FFFF
    // at width 9 is stored as FF 80.
    uint8_t glyphPad;
    Bytes bytes;
  };
  const Case cases[] = {
      {"9 1 0 0", {"FFFFFFFFFFFF"}, 1, {0xFF, 0x80}},  // digits beyond the box are ignored
      {"9 1 0 0", {"C1"}, 1, {0xC1, 0x00}},            // missing digits are zero
      {"9 1 0 0", {"ABC"}, 1, {0xAB, 0x80}},           // read as ABC0, then trimmed
      {"12 1 0 0", {"ABC"}, 1, {0xAB, 0xC0}},
      {"16 1 0 0", {"ABC"}, 2, {0xAB, 0xC0}},
      {"12 1 0 0", {"abcd"}, 1, {0xAB, 0xC0}},
      {"16 1 0 0", {"1G2g"}, 1, {0x01, 0x02}},  // a character that is no digit is skipped
      {"16 1 0 0", {"G1x"}, 1, {0x01, 0x00}},
      {"9 2 0 0", {"FF80", "0"}, 2, {0xFF, 0x80, 0x00, 0x00}},
      {"9 1 0 0", {"FFFF"}, 4, {0xFF, 0x80, 0, 0}},
      {"9 1 0 0", {"FFFF"}, 8, {0xFF, 0x80, 0, 0, 0, 0, 0, 0}},
      {"3 2 0 0", {"E0", "COMMENT inside", "", "40"}, 1, {0xE0, 0x40}},
      {"8 1 0 0", {"FF 00"}, 1, {0xFF}},
  };
  for (const Case& c : cases) {
    const auto r = Read(WithGlyphs({Glyph("A", "65", c.bbx, c.rows), Wide}).Text(),
                        GlyphFormat{HighBitFirst, HighByteFirst, c.glyphPad, 1});
    ASSERT_EQ(r.status, StatusSuccess) << c.bbx << " " << c.rows[0] << ": " << r.error.reason;
    EXPECT_EQ(Image(r.font, 0), c.bytes) << c.bbx << " " << c.rows[0];
  }
}

// A box without area needs no rows. If the height is not 0 but the width is, row lines may be
// present, too few or absent, and ENDCHAR ends them early.
TEST(BdfCharacters, EmptyBoxesHaveNoImage) {
  const auto r =
      Read(WithGlyphs({Glyph("none", "1", "0 0 0 0", {}), Glyph("thin", "2", "0 3 0 0", {"", "x"}),
                       Glyph("early", "3", "0 5 0 0", {}), Glyph("flat", "4", "5 0 0 0", {}), Wide})
               .Text());
  ASSERT_EQ(r.status, StatusSuccess) << r.error.reason;
  // Index 4 is the Wide glyph, which does have an image, so the loop stops before it.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(r.font.bitmapFont->glyphs[i].bitmap, nullptr) << i;
  // The metrics still come from the box although there is no image: height 3 at offset 0 is an
  // ascent of 3.
  EXPECT_EQ(r.font.bitmapFont->glyphs[1].glyphMetrics.ascent, 3);
}

TEST(BdfCharacters, ZeroWidthRowsOnlyEndEarlyAtEndChar) {
  // A row of a wider box is hex, whatever it says: ENDCHAR then reads as digits.
  const std::string text = WithGlyphs({Glyph("A", "65", "8 2 0 0", {"FF"}), Wide}).Text();
  const auto r = Read(text);
  EXPECT_EQ(r.status, StatusFailure);
  EXPECT_EQ(r.error.reason, "expected ENDCHAR");
  EXPECT_EQ(r.error.line, 18);  // the STARTCHAR of the next glyph
}

// The reader adds up the image bytes for pads 1, 2, 4 and 8 at once, whatever pad the images
// themselves are stored with. A row of 9 pixels takes 2, 2, 4 and 8 bytes, a row of 33 takes 5, 6,
// 8 and 8, and the zero-width glyph adds nothing.
TEST(BdfCharacters, TotalsPerGlyphPad) {
  const auto r = Read(WithGlyphs({Glyph("A", "65", "9 3 0 0", {"FF80", "FF80", "FF80"}),
                                  Glyph("B", "66", "33 1 0 0", {"FFFFFFFF80"}, "9 0"),
                                  Glyph("C", "67", "0 4 0 0", {})})
                          .Text());
  ASSERT_EQ(r.status, StatusSuccess) << r.error.reason;
  const int32_t* totals = r.font.bitmapFont->extra->bitmapBytesByPad;
  EXPECT_EQ(totals[0], 3 * 2 + 5);
  EXPECT_EQ(totals[1], 3 * 2 + 6);
  EXPECT_EQ(totals[2], 3 * 4 + 8);
  EXPECT_EQ(totals[3], 3 * 8 + 8);
}

// Box 3 2 -2 -1 gives left bearing -2, right bearing -2 + 3 = 1, ascent 2 - 1 = 1 and descent 1.
// The last metric holds the ATTRIBUTES value.
TEST(BdfCharacters, MetricsAndAttributes) {
  struct Case {
    std::string extraLines;
    CharMetrics metrics;
  };
  // ATTRIBUTES is read in digit pairs like a row, high byte first, with missing digits as zero: a
  // lone 1 is the high half of the first byte and gives 0x0100, and 01z2 is the pairs 01 and z2,
  // thus 0x0102.
  const Case cases[] = {
      {"", {-2, 1, 8, 1, 1, 0}},
      {"ATTRIBUTES 0102\n", {-2, 1, 8, 1, 1, 0x0102}},
      {"ATTRIBUTES \t abcd\n", {-2, 1, 8, 1, 1, 0xABCD}},
      {"ATTRIBUTES 1\n", {-2, 1, 8, 1, 1, 0x0100}},
      {"ATTRIBUTES\n", {-2, 1, 8, 1, 1, 0}},
      {"ATTRIBUTES\t01z2\n", {-2, 1, 8, 1, 1, 0x0102}},
  };
  for (const Case& c : cases) {
    const auto r =
        Read(WithGlyphs({Glyph("A", "65", "3 2 -2 -1", {"E0", "40"}, "8 0", c.extraLines), Wide})
                 .Text());
    ASSERT_EQ(r.status, StatusSuccess) << c.extraLines << r.error.reason;
    EXPECT_EQ(r.font.bitmapFont->glyphs[0].glyphMetrics, c.metrics) << c.extraLines;
  }
}

// The limits apply to the values derived from the box as well as to the numbers in the file. Box 1
// 1 32766 0 has right bearing 32767 and passes; at offset 32767 the right bearing would be 32768.
// Width 40000 at offset -30000 fails although its right bearing is just 10000.
TEST(BdfCharacters, BoxesMustFitSixteenBits) {
  struct Case {
    const char* bbx;
    bool ok;
  };
  const Case cases[] = {
      {"1 1 -32768 -32767", true}, {"1 1 32766 0", true},   {"0 1 32767 0", true},
      {"1 1 32767 0", false},      {"1 1 -32769 0", false}, {"1 32767 0 -32767", true},
      {"1 1 0 32767", false},      {"1 1 0 -32769", false}, {"1 2 0 -32768", false},
      {"40000 1 -30000 0", false}, {"-1 1 0 0", false},     {"1 -1 0 0", false},
  };
  for (const Case& c : cases) {
    // Empty row lines keep the files of tall boxes small.
    const int h = std::atoi(std::strchr(c.bbx, ' ') + 1);
    const auto r =
        Read(WithGlyphs({Glyph("A", "65", c.bbx,
                               std::vector<std::string>(static_cast<size_t>(h > 0 ? h : 0), "0")),
                         Wide})
                 .Text());
    EXPECT_EQ(r.status == StatusSuccess, c.ok) << c.bbx << ": " << r.error.reason;
    if (!c.ok) {
      EXPECT_EQ(r.error.line, 14) << c.bbx;
    }
  }
}

// The first number is the code unless it is -1, in which case a second number replaces it. Both
// are range checked even when the second is not used, so 65 -2 fails while 65 7 gives 65.
TEST(BdfCharacters, Encodings) {
  struct Case {
    const char* encoding;
    int32_t code;  // -1 unencoded, -2 the read fails
  };
  const Case cases[] = {
      {"65", 65},    {"-1 65", 65}, {"65 -1", 65},    {"65 7", 65},  {"-1", -1},
      {"-1 -1", -1}, {"0", 0},      {"65535", 65535}, {"65536", -2}, {"-2", -2},
      {"-1 -2", -2}, {"65 -2", -2}, {"-1 70000", -2}, {"x", -2},     {"", -2},
  };
  for (const Case& c : cases) {
    const auto r = Read(WithGlyphs({Glyph("A", c.encoding, "1 1 0 0", {"80"})}).Text());
    if (c.code == -2) {
      EXPECT_EQ(r.status, StatusFailure) << c.encoding;
      EXPECT_EQ(r.error.line, 11) << c.encoding;
      continue;
    }
    ASSERT_EQ(r.status, StatusSuccess) << c.encoding << ": " << r.error.reason;
    const FontInfo& info = r.font.fontInfo;
    const BitmapFont& bf = *r.font.bitmapFont;
    // A glyph without a code is still kept, with its name and scalable width; it is absent from
    // the encoding table alone.
    EXPECT_EQ(bf.glyphCount, 1);
    EXPECT_EQ(GlyphNameCount(bf.extra->names), 1u);
    EXPECT_EQ(bf.extra->scalableWidths, std::vector<int32_t>{500});
    if (c.code < 0) {
      // No glyph has a code: the rectangle is empty.
      EXPECT_EQ(info.minRow, 256);
      EXPECT_EQ(info.minColumn, 256);
      EXPECT_EQ(info.maxRow, 0);
      EXPECT_EQ(info.maxColumn, 0);
      EXPECT_TRUE(bf.encodingTable.empty());
      EXPECT_TRUE(info.allEncoded);
    } else {
      // The high byte of a code is its row and the low byte its column: 65535 is row 255, column
      // 255.
      EXPECT_EQ(info.minRow, c.code >> 8);
      EXPECT_EQ(info.maxRow, c.code >> 8);
      EXPECT_EQ(info.minColumn, c.code & 0xFF);
      EXPECT_EQ(info.maxColumn, c.code & 0xFF);
      ASSERT_EQ(bf.encodingTable.size(), 1u);
      EXPECT_EQ(bf.encodingTable[0], &bf.glyphs[0]);
    }
  }
}

// The table has a slot for each code between the smallest and largest row and column, at (row -
// minRow) * columns + (column - minColumn). Codes without a glyph hold null.
TEST(BdfCharacters, EncodingTableIsTheRectangleOfCodes) {
  const auto r =
      Read(WithGlyphs({Glyph("a", "0x141", "1 1 0 0", {"80"}), Glyph("b", "321", "1 1 0 0", {"80"}),
                       Glyph("c", "65", "1 1 0 0", {"80"}), Glyph("d", "67", "1 1 0 0", {"80"}),
                       Glyph("e", "65", "1 1 0 0", {"80"}), Glyph("f", "-1", "1 1 0 0", {"80"})})
               .Text());
  // "0x141" reads as 0.
  ASSERT_EQ(r.status, StatusSuccess) << r.error.reason;
  const FontInfo& info = r.font.fontInfo;
  const BitmapFont& bf = *r.font.bitmapFont;
  EXPECT_EQ(bf.glyphCount, 6);
  EXPECT_EQ(info.minRow, 0);
  EXPECT_EQ(info.maxRow, 1);
  EXPECT_EQ(info.minColumn, 0);
  EXPECT_EQ(info.maxColumn, 0x43);
  // Columns 0 to 0x43 make 0x44 slots a row, and rows 0 and 1 make two such rows. Code 321 is
  // 0x141, row 1 and column 0x41, hence slot 0x44 + 0x41 below.
  ASSERT_EQ(bf.encodingTable.size(), 2u * 0x44);
  // The leading :: selects the library's struct, because the using declaration above makes plain
  // Glyph the text builder.
  const ::Glyph* g = bf.glyphs.data();
  EXPECT_EQ(bf.encodingTable[0], &g[0]);
  EXPECT_EQ(bf.encodingTable[0x41], &g[4]);  // the later of two glyphs with code 65
  EXPECT_EQ(bf.encodingTable[0x42], nullptr);
  EXPECT_EQ(bf.encodingTable[0x43], &g[3]);
  EXPECT_EQ(bf.encodingTable[0x44 + 0x41], &g[1]);
  EXPECT_EQ(bf.encodingTable[0x44], nullptr);
  // Empty slots such as 0x42 are enough to clear the flag.
  EXPECT_FALSE(info.allEncoded);

  std::vector<std::string> ascii;
  for (int code = 0x20; code <= 0x7E; ++code)
    ascii.push_back(Glyph("g", std::to_string(code), "1 1 0 0", {"80"}));
  const auto full = Read(WithGlyphs(ascii).Text());
  ASSERT_EQ(full.status, StatusSuccess);
  // 0x20 to 0x7E are 95 codes in one row, and as no slot is empty the flag is set.
  EXPECT_EQ(full.font.bitmapFont->encodingTable.size(), 95u);
  EXPECT_TRUE(full.font.fontInfo.allEncoded);
  EXPECT_EQ(full.font.fontInfo.minColumn, 0x20);
  EXPECT_EQ(full.font.fontInfo.maxColumn, 0x7E);
  // Codes 0x41 and 0x0141: two rows of one column, both filled.
  const auto two =
      Read(WithGlyphs({Glyph("a", "65", "1 1 0 0", {"80"}), Glyph("b", "321", "1 1 0 0", {"80"})})
               .Text());
  ASSERT_EQ(two.status, StatusSuccess);
  EXPECT_EQ(two.font.bitmapFont->encodingTable.size(), 2u);
  EXPECT_TRUE(two.font.fontInfo.allEncoded);
}

// A name ends at the first blank, and 99 characters are the most it may have; one more fails on
// the STARTCHAR line.
TEST(BdfCharacters, GlyphNames) {
  const std::string longest(99, 'n');
  const auto r = Read(WithGlyphs({Glyph(longest, "65", "1 1 0 0", {"80"}),
                                  Glyph("two words", "67", "1 1 0 0", {"80"})})
                          .Text());
  ASSERT_EQ(r.status, StatusSuccess) << r.error.reason;
  const GlyphNames& names = r.font.bitmapFont->extra->names;
  ASSERT_EQ(GlyphNameCount(names), 2u);
  EXPECT_EQ(GlyphName(names, 0), longest);
  EXPECT_STREQ(GlyphNameText(names, 1), "two");

  const auto tooLong = Read(WithGlyphs({Glyph(longest + "n", "65", "1 1 0 0", {"80"})}).Text());
  EXPECT_EQ(tooLong.status, StatusFailure);
  EXPECT_EQ(tooLong.error.reason, "glyph name longer than 99 characters");
  EXPECT_EQ(tooLong.error.line, 10);
}

// Neither property is in the font text, so the reader derives both from the glyphs. Digits count
// by glyph name: the glyph named 55 is no digit, although its code 55 is that of the character 7.
TEST(BdfCharacters, DigitAndXStatisticsGiveQuadWidthAndXHeight) {
  struct Case {
    std::vector<std::string> glyphs;
    int32_t quadWidth;
    int32_t xHeight;
  };
  // Truncation is towards zero, so the average -7.5 in the last case gives -7. That font has no
  // glyph x, and its X_HEIGHT comes out as 1.
  const Case cases[] = {
      {{Glyph("5", "53", "1 1 0 0", {"80"}, "7 0"), Glyph("6", "54", "1 1 0 0", {"80"}, "8 0"),
        Glyph("x", "120", "5 7 0 -2", std::vector<std::string>(7, "F8"))},
       7,
       5},  // (7 + 8) / 2 in single precision, truncated
      {{Glyph("x", "120", "5 7 0 -8", std::vector<std::string>(7, "F8"), "6 0"),
        Glyph("55", "55", "1 1 0 0", {"80"}, "9 0")},
       7,
       7},  // no digit glyph: (6 + 9) / 2 of the ink advances; x above the baseline gives h
      {{Glyph("1", "49", "1 1 0 0", {"80"}, "-7 0"), Glyph("2", "50", "1 1 0 0", {"80"}, "-8 0")},
       -7,
       1},
  };
  for (const Case& c : cases) {
    const auto r = Read(WithGlyphs(c.glyphs).Text());
    ASSERT_EQ(r.status, StatusSuccess) << r.error.reason;
    EXPECT_EQ(bdftext::Property(r.font, "QUAD_WIDTH"), c.quadWidth);
    EXPECT_EQ(bdftext::Property(r.font, "X_HEIGHT"), c.xHeight);
  }
}

TEST(BdfCharacters, SectionStructure) {
  struct Case {
    std::vector<std::string> glyphs;
    int charCount;
    std::string tail;
    // Null means that the read must succeed; ENDFONTS does, since the keyword may have more
    // letters after it, while the shorter END does not.
    const char* reason;
    int64_t line;
  };
  const std::string a = Glyph("A", "65", "1 1 0 0", {"80"});
  const Case cases[] = {
      {{a, a}, 1, "ENDFONT\n", "more glyphs than CHARS announced", 18},
      {{a}, 2, "ENDFONT\n", "fewer glyphs than CHARS announced", 18},
      {{a}, 2, "", "unexpected end of file", 17},
      {{a}, 1, "ENDFONT", "unexpected end of file", 18},
      {{a}, 1, "ENDFONTS\n", nullptr, 0},
      {{a}, 1, "END\n", "expected ENDFONT", 18},
      {{a}, 0, "ENDFONT\n", "CHARS below 1", 9},
      {{a}, -5, "ENDFONT\n", "CHARS below 1", 9},
      {{a, Glyph("", "66", "1 1 0 0", {"80"})}, 2, "ENDFONT\n", "STARTCHAR without a name", 18},
      {{"STARTCHAR \t \nENCODING 1\n"}, 1, "", "STARTCHAR without a name", 10},
      {{"STARTCHAR A\nSWIDTH 1 0\n"}, 1, "", "expected ENCODING", 11},
      {{"STARTCHAR A\nENCODING 1\nDWIDTH 1 0\n"}, 1, "", "expected SWIDTH", 12},
      {{"STARTCHAR A\nENCODING 1\nSWIDTH 1 1\n"}, 1, "", "SWIDTH y value not 0", 12},
      {{"STARTCHAR A\nENCODING 1\nSWIDTH 1\n"}, 1, "", "expected SWIDTH", 12},
      {{"STARTCHAR A\nENCODING 1\nSWIDTH 1 0\nBBX 1 1 0 0\n"}, 1, "", "expected DWIDTH", 13},
      {{"STARTCHAR A\nENCODING 1\nSWIDTH 1 0\nDWIDTH 1 2\n"}, 1, "", "DWIDTH y value not 0", 13},
      {{"STARTCHAR A\nENCODING 1\nSWIDTH 1 0\nDWIDTH 1 0\nBBX 1 1 0\n"}, 1, "", "expected BBX", 14},
      {{"STARTCHAR A\nENCODING 1\nSWIDTH 1 0\nDWIDTH 1 0\nBBX 1 1 0 0\n80\n"},
       1,
       "",
       "expected BITMAP",
       15},
      {{"STARTCHAR A\nENCODING 1\nSWIDTH 1 0\nDWIDTH 1 0\nBBX 1 2 0 0\nBITMAP\n80\n"},
       1,
       "",
       "unexpected end of file",
       16},
      {{"STARTCHAR A\nENCODING 1\nSWIDTH 1 0\nDWIDTH 1 0\nBBX 1 1 0 0\nBITMAP\n80\nEND\n"},
       1,
       "ENDFONT\n",
       "expected ENDCHAR",
       17},
  };
  for (const Case& c : cases) {
    bdftext::Font f = WithGlyphs(c.glyphs);
    // Sets the number on the CHARS line apart from the glyphs really present, which is how the too
    // many, too few and below 1 cases arise.
    f.charCount = c.charCount;
    f.tail = c.tail;
    const auto r = Read(f.Text());
    if (c.reason == nullptr) {
      EXPECT_EQ(r.status, StatusSuccess) << r.error.reason;
      continue;
    }
    EXPECT_EQ(r.status, StatusFailure) << c.reason;
    EXPECT_EQ(r.error.reason, c.reason);
    EXPECT_EQ(r.error.line, c.line) << c.reason;
    // Failures after the properties were read must not leave those behind either, so the font is
    // checked for both glyphs and properties.
    EXPECT_EQ(r.font.bitmapFont, nullptr);
    EXPECT_TRUE(r.font.fontInfo.properties.empty());
  }
  const auto noChars = Read(bdftext::Font{}.Text().substr(0, bdftext::Font{}.Text().find("CHARS")) +
                            "STARTCHAR A\n");
  EXPECT_EQ(noChars.error.reason, "expected CHARS");
}

// Storage has to grow with the glyphs actually read. A reader that reserved room for the announced
// two billion would run out of memory here and not reach the end of the file.
TEST(BdfCharacters, HugeCharCountFailsAtOnceWithLittleMemory) {
  bdftext::Font f;
  f.charCount = 2000000000;
  f.tail = "";
  const auto r = Read(f.Text());
  EXPECT_EQ(r.status, StatusFailure);
  EXPECT_EQ(r.error.reason, "unexpected end of file");
  EXPECT_EQ(r.error.line, 18);
}

// The image size follows from the box alone, 4096 bytes a row times 32767 rows, so the read can
// fail on the BBX line before it reads a row.
TEST(BdfCharacters, GlyphImagesBeyondTheBoundFailBeforeTheyAreAllocated) {
  // 64 KiB of "0" rows under a 32767 x 32767 box would take 134 MB.
  const std::string big =
      WithGlyphs({Glyph("big", "65", "32767 32767 0 0", std::vector<std::string>(32767, "0"))})
          .Text();
  const auto r = Read(big);
  EXPECT_EQ(r.status, StatusFailure);
  EXPECT_EQ(r.error.reason, ImageBoundFailure);
  EXPECT_EQ(r.error.line, 14);  // the BBX line
  EXPECT_EQ(r.font.bitmapFont, nullptr);

  // Images add up over the glyphs: 4 MiB boxes pass until the sum passes the bound.
  const std::string box = "32767 1024 0 0";
  const std::string glyph = Glyph("g", "-1", box, std::vector<std::string>(1024, "0"));
  // Each image is 4096 * 1024 bytes, or 4 MiB, so 16 glyphs make 64 MiB and pass, and the 17th
  // makes 68 MiB and fails. Rows of 4096 bytes need no padding, so the sum is the same at each
  // pad.
  std::vector<std::string> glyphs(16, glyph);
  ASSERT_EQ(Read(WithGlyphs(glyphs).Text()).status, StatusSuccess);  // 64 MiB at pad 8
  glyphs.push_back(glyph);
  const auto over = Read(WithGlyphs(glyphs).Text());
  EXPECT_EQ(over.status, StatusFailure);
  EXPECT_EQ(over.error.reason, ImageBoundFailure);
}

}  // namespace
