/*
 * Checks the arithmetic behind glyph storage: the bytes an image takes at each row pad, and the
 * place of a character code in the encoding table. Both are tried at their extremes, with boxes
 * and code rectangles that are empty, inverted or as large as they can be.
 */
#include "font/glyph_geometry.h"

#include <gtest/gtest.h>

namespace {

// Advance and attributes stay 0, as only the four edges matter for the size of an image.
CharMetrics Box(int lb, int rb, int asc, int desc) {
  return CharMetrics{static_cast<int16_t>(lb),  static_cast<int16_t>(rb),   0,
                     static_cast<int16_t>(asc), static_cast<int16_t>(desc), 0};
}

TEST(GlyphGeometry, ImageBytesAtEachPad) {
  struct Case {
    const char* name;
    CharMetrics box;
    int64_t bytes[4];  // pads 1, 2, 4, 8
  };
  // A width of 7 - (-2) = 9 pixels needs 2 bytes, or 4 or 8 with the larger pads, times 3 rows.
  // The largest box has 8192-byte rows, a multiple of every pad, and 65534 of them.
  const Case cases[] = {
      {"9 wide, 3 rows", Box(-2, 7, 2, 1), {6, 6, 12, 24}},
      {"8 wide, 1 row", Box(0, 8, 0, 1), {1, 2, 4, 8}},
      {"0 wide", Box(3, 3, 4, 0), {0, 0, 0, 0}},
      {"0 rows", Box(0, 9, 2, -2), {0, 0, 0, 0}},
      // Negative width and height: the product of the two would be positive.
      {"negative box", Box(0, -9, -1, -1), {0, 0, 0, 0}},
      {"largest box",
       Box(-32768, 32767, 32767, 32767),
       {536854528, 536854528, 536854528, 536854528}},
  };
  for (const Case& c : cases) {
    // Starting from values other than zero shows that the sizes are added to the totals and do not
    // replace them.
    int64_t totals[4] = {100, 200, 300, 400};
    AddGlyphImageBytesByPad(totals, c.box);
    for (int p = 0; p < 4; ++p) {
      EXPECT_EQ(GlyphImageBytes(c.box, GlyphPadChoices[p]), c.bytes[p])
          << c.name << " pad " << GlyphPadChoices[p];
      EXPECT_EQ(totals[p], 100 * (p + 1) + c.bytes[p]) << c.name << " pad " << GlyphPadChoices[p];
    }
  }
  EXPECT_EQ(GlyphRowBytes(Box(1, 10, 1, 0), 4), 4);
  for (int32_t pad : {0, 3, 5, 6, 7, 9, 16, -4}) {  // no such pads
    EXPECT_EQ(GlyphImageBytes(Box(0, 9, 1, 0), pad), 0) << "pad " << pad;
    EXPECT_EQ(PaddedRowBytes(65, pad), 0) << "pad " << pad;
  }
}

// The index is (row - minRow) * columns + (column - minColumn), so 0x0311 gives 1 * 4 + 1 = 5.
// Codes outside the rectangle give -1.
TEST(GlyphGeometry, EncodingIndexIsRowMajorInsideTheRectangle) {
  FontInfo info;  // rows 2..4, columns 0x10..0x13
  info.minRow = 2;
  info.maxRow = 4;
  info.minColumn = 0x10;
  info.maxColumn = 0x13;
  EXPECT_EQ(EncodingColumns(info), 4u);
  EXPECT_EQ(EncodingRows(info), 3u);
  EXPECT_EQ(EncodingTableSize(info), 12u);
  struct Case {
    uint32_t code;
    int32_t index;
  };
  const Case cases[] = {
      {0x0210, 0},  {0x0213, 3},  {0x0310, 4},  {0x0311, 5},  {0x0413, 11}, {0x0110, -1},
      {0x0510, -1}, {0x020F, -1}, {0x0214, -1}, {0x0011, -1}, {0xFF11, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodingIndexOfCode(info, c.code), c.index) << std::hex << c.code;
    EXPECT_EQ(EncodingIndex(info, c.code >> 8, c.code & 0xFF), c.index) << std::hex << c.code;
  }
  // A column beyond the low byte is outside, not carried into the next row.
  EXPECT_EQ(EncodingIndex(info, 2, 0x114), -1);

  FontInfo full;
  full.maxRow = full.maxColumn = 255;
  EXPECT_EQ(EncodingTableSize(full), 65536u);
  EXPECT_EQ(EncodingIndexOfCode(full, 0xFFFF), 65535);
  EXPECT_EQ(EncodingIndexOfCode(full, 0x0100), 256);
}

// With a minimum of 256 and a maximum of 0, plain subtraction would give -255 columns, a huge
// number once unsigned; the size has to come out as 0.
TEST(GlyphGeometry, EmptyRectangleHoldsNoCode) {
  FontInfo info;  // as the reader leaves a font in which no glyph has a code
  info.minRow = info.minColumn = 256;
  info.maxRow = info.maxColumn = 0;
  EXPECT_EQ(EncodingColumns(info), 0u);
  EXPECT_EQ(EncodingRows(info), 0u);
  EXPECT_EQ(EncodingTableSize(info), 0u);
  for (uint32_t code : {0x0000u, 0x0100u, 0xFFFFu})
    EXPECT_EQ(EncodingIndexOfCode(info, code), -1) << code;
}

}  // namespace
