/*
 * Checks how glyph metrics are folded into font bounds, flags and ink boxes, and how character
 * codes are looked up. The tests either build a small font with MakeFont or fill a bare FontInfo,
 * then run one step or, through RunMetricsSteps, the whole chain. Two records run side by side:
 * font.fontInfo covers the glyphs that have a code, and allGlyphInfo covers the unencoded ones as
 * well. The order of the steps matters, because the flags are derived from the bounds, and the
 * flags in turn decide whether ink metrics are added.
 */
#include "font/font_metrics.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "font/glyph_transforms.h"
#include "font/hand_font.h"

namespace {

using Bytes = std::vector<uint8_t>;
using handfont::Format;
using handfont::GlyphPlan;
using handfont::M;
using handfont::MakeFont;

// The metrics steps of a BDF read, in their order, up to the ink bounds.
void RunMetricsSteps(Font& font) {
  FontInfo& all = font.bitmapFont->extra->allGlyphInfo;
  ComputeFontBounds(font);
  // Padding gives every glyph the metrics of the cell, so the bounds folded before it no longer
  // describe the font. Without the second fold the minimum and maximum would still differ,
  // uniformMetrics would stay false and no ink metrics would be added.
  if (FitsTerminalCell(font.fontInfo)) {
    EXPECT_TRUE(PadGlyphsToTerminalCell(font));
    ComputeFontBounds(font);
  }
  ComputeInfoFlags(font.fontInfo);
  ComputeInfoFlags(all);
  if (font.fontInfo.uniformMetrics) AddInkMetrics(font);
  // The decision to add ink metrics is made on the encoded glyphs alone; the all-glyph record
  // takes over the result so that both agree before the ink bounds are computed.
  all.hasInkMetrics = font.fontInfo.hasInkMetrics;
  ComputeInkBounds(font);
}

// A pixel-order image of a box with the given pixels (x from the box's left, y from its top).
Bytes Pixels(const CharMetrics& m, GlyphFormat f, const std::vector<std::pair<int, int>>& pixels) {
  // Only glyphPad and bitOrder shape this image; byteOrder and scanUnit are not applied. Pixel 9
  // of a row lands in its second byte, as 0x40 with the high bit first and as 0x02 with the low
  // bit first.
  const int rowBytes = PaddedRowBytes(m.rightBearing - m.leftBearing, f.glyphPad);
  Bytes image(static_cast<size_t>(rowBytes * (m.ascent + m.descent)), 0);
  for (auto [x, y] : pixels) {
    image[static_cast<size_t>(y * rowBytes + x / 8)] |=
        static_cast<uint8_t>(f.bitOrder == HighBitFirst ? 0x80 >> (x % 8) : 1 << (x % 8));
  }
  return image;
}

// The arguments of M are left bearing, right bearing, advance, ascent, descent and attributes.
// Each field is folded on its own, so a bound may mix glyphs: the encoded minimum takes its left
// bearing of -2 from the first glyph and its ascent of 4 from the second.
TEST(FontBounds, FoldsBothPassesWithSignedFieldsAndAttributes) {
  Font font = MakeFont({
      {0x41, M(-2, 5, 6, 7, 1, 0x0F01), {}},
      {0x42, M(1, 9, 7, 4, -1, 0x0F10), {}},
      {-1, M(-9, 20, 3, 12, 4, 0x0100), {}},  // unencoded: only in the all-glyph bounds
  });
  ComputeFontBounds(font);
  const FontInfo& all = font.bitmapFont->extra->allGlyphInfo;
  const FontInfo& encoded = font.fontInfo;
  // Attributes are folded bit by bit, not by size: the minimum is the AND of 0x0F01 and 0x0F10,
  // which is 0x0F00, and the maximum is their OR, 0x0F11.
  EXPECT_EQ(encoded.minMetrics, M(-2, 5, 6, 4, -1, 0x0F00));
  EXPECT_EQ(encoded.maxMetrics, M(1, 9, 7, 7, 1, 0x0F11));
  // Overlap is right bearing minus advance: 5 - 6 = -1 and 9 - 7 = 2 for the encoded glyphs, and
  // 20 - 3 = 17 for the unencoded one.
  EXPECT_EQ(encoded.greatestOverlap, 2);
  EXPECT_EQ(all.minMetrics, M(-9, 5, 3, 4, -1, 0x0100));
  EXPECT_EQ(all.maxMetrics, M(1, 20, 7, 12, 4, 0x0F11));
  EXPECT_EQ(all.greatestOverlap, 17);
}

// With nothing to fold, the encoded record keeps the starting values, -32768 for the overlap,
// while the all-glyph record gets 4 - 5 = -1 from the single glyph. Such an empty record must not
// pass as a terminal font.
TEST(FontBounds, NoEncodedGlyphLeavesEmptyRecords) {
  Font font = MakeFont({{-1, M(0, 4, 5, 3, 0), {}}});
  EXPECT_TRUE(font.bitmapFont->encodingTable.empty());
  ComputeFontBounds(font);
  EXPECT_EQ(font.fontInfo.minMetrics, EmptyMinMetrics);
  EXPECT_EQ(font.fontInfo.maxMetrics, EmptyMaxMetrics);
  EXPECT_EQ(font.fontInfo.greatestOverlap, -32768);
  EXPECT_EQ(font.bitmapFont->extra->allGlyphInfo.greatestOverlap, -1);
  EXPECT_FALSE(FitsTerminalCell(font.fontInfo));
}

// Direction 1 means that negative advances outnumber the others. The counts are not reset between
// the passes: in the third case the first pass ends 4 to 2, and the encoded glyphs raise that to 5
// to 4, so both records get 1. Zero advances count against right to left, which is why the last
// case ties at 2 to 2 and then stands at 3 to 4.
TEST(FontBounds, DirectionTalliesRunOnThroughTheEncodedPass) {
  struct Case {
    std::vector<int> encodedAdvances;
    std::vector<int> unencodedAdvances;
    uint8_t allDirection;
    uint8_t encodedDirection;
  };
  const Case cases[] = {
      {{-5, 6}, {}, 0, 0},
      {{-5, 6}, {-4}, 1, 1},
      // Over the encoded glyphs alone the right-to-left ones would lose (1 against 2).
      {{6, 6, -1}, {-4, -4, -4}, 1, 1},
      {{0, 0, -3}, {-1}, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<GlyphPlan> plans;
    int code = 0x20;
    for (int a : c.encodedAdvances) plans.push_back({code++, M(0, 1, a, 1, 0), {}});
    for (int a : c.unencodedAdvances) plans.push_back({-1, M(0, 1, a, 1, 0), {}});
    Font font = MakeFont(plans);
    ComputeFontBounds(font);
    EXPECT_EQ(font.bitmapFont->extra->allGlyphInfo.direction, c.allDirection);
    EXPECT_EQ(font.fontInfo.direction, c.encodedDirection);
  }
}

// To fit, all advances must be equal, no box may reach outside the cell, and at least one box must
// leave part of it free. A font that already fills the cell is refused because there is nothing to
// pad.
TEST(TerminalCell, FitsOnlyAMonospacedFontThatDoesNotFillItsCell) {
  struct Case {
    const char* name;
    CharMetrics min, max;
    bool fits;
  };
  // Cell: ascent 8, descent 2.
  const Case cases[] = {
      {"narrow and short", M(0, 5, 8, 6, 0), M(0, 8, 8, 8, 2), true},
      {"fills exactly", M(0, 8, 8, 8, 2), M(0, 8, 8, 8, 2), false},
      {"shifted right", M(1, 8, 8, 8, 2), M(1, 8, 8, 8, 2), true},
      {"proportional", M(0, 5, 6, 6, 0), M(0, 8, 8, 8, 2), false},
      {"negative bearing", M(-1, 5, 8, 6, 0), M(0, 8, 8, 8, 2), false},
      {"wider than advance", M(0, 5, 8, 6, 0), M(0, 9, 8, 8, 2), false},
      {"too tall", M(0, 5, 8, 6, 0), M(0, 8, 8, 9, 2), false},
      {"too deep", M(0, 5, 8, 6, 0), M(0, 8, 8, 8, 3), false},
  };
  for (const Case& c : cases) {
    FontInfo info;
    info.cellAscent = 8;
    info.cellDescent = 2;
    info.minMetrics = c.min;
    info.maxMetrics = c.max;
    EXPECT_EQ(FitsTerminalCell(info), c.fits) << c.name;
  }
}

// The ink check also looks at the minimum bounds, since a box can lie wholly above or below the
// baseline. A minimum ascent of -2 puts a top edge 2 below the baseline, still within the descent
// of 2, but -3 is outside; likewise a minimum descent of -8 just reaches the cell's top and -9
// passes it.
TEST(InfoFlags, FollowTheBoundsAndTheCell) {
  struct Case {
    const char* name;
    CharMetrics min, max;
    int overlap;
    bool noOverlap, uniformMetrics, terminal, uniformWidth, inkWithinCell;
  };
  // Cell: ascent 8, descent 2.
  const Case cases[] = {
      {"terminal", M(0, 8, 8, 8, 2), M(0, 8, 8, 8, 2), 0, true, true, true, true, true},
      {"uniform but not the cell", M(0, 8, 8, 7, 2), M(0, 8, 8, 7, 2), 0, true, true, false, true,
       true},
      {"attributes differ", M(0, 8, 8, 8, 2, 0), M(0, 8, 8, 8, 2, 1), 0, true, false, false, true,
       true},
      {"proportional", M(0, 3, 4, 5, 0), M(1, 9, 10, 8, 2), -1, true, false, false, false, true},
      {"overlapping", M(-1, 2, 6, 1, -3), M(0, 9, 6, 8, 1), 3, false, false, false, true, false},
      {"above the cell", M(0, 3, 6, -2, -8), M(0, 6, 6, 8, 2), 0, true, false, false, true, true},
      {"below the cell", M(0, 3, 6, -3, -8), M(0, 6, 6, 8, 2), 0, true, false, false, true, false},
      {"descent reaches over the top", M(0, 3, 6, 0, -9), M(0, 6, 6, 8, 2), 0, true, false, false,
       true, false},
  };
  for (const Case& c : cases) {
    FontInfo info;
    info.cellAscent = 8;
    info.cellDescent = 2;
    info.minMetrics = c.min;
    info.maxMetrics = c.max;
    info.greatestOverlap = static_cast<int16_t>(c.overlap);
    info.hasInkMetrics = true;
    info.allEncoded = true;
    ComputeInfoFlags(info);
    EXPECT_EQ(info.noGlyphOverlap, c.noOverlap) << c.name;
    EXPECT_EQ(info.uniformMetrics, c.uniformMetrics) << c.name;
    EXPECT_EQ(info.terminalCell, c.terminal) << c.name;
    EXPECT_EQ(info.uniformWidth, c.uniformWidth) << c.name;
    EXPECT_EQ(info.inkWithinCell, c.inkWithinCell) << c.name;
    // These two flags are inputs set by other steps, so computing the rest must leave them as they
    // were.
    EXPECT_TRUE(info.hasInkMetrics && info.allEncoded) << c.name;
  }
}

TEST(TerminalCell, MonospacedFontIsPaddedAndGetsInkMetrics) {
  const GlyphFormat formats[] = {Format(HighBitFirst, HighBitFirst, 1, 1),
                                 Format(LowBitFirst, LowBitFirst, 4, 1),
                                 Format(HighBitFirst, LowByteFirst, 8, 4)};
  for (const GlyphFormat& f : formats) {
    SCOPED_TRACE(testing::Message()
                 << "bit order " << int(f.bitOrder) << " pad " << int(f.glyphPad));
    // The pixels set below sit in opposite corners of each box, (0,0) and (4,6) in the 5 by 7 box
    // of a. The ink found after padding must therefore equal the metrics the glyph had before it.
    const CharMetrics a = M(0, 5, 8, 7, 0), b = M(1, 8, 8, 8, 2), blank = M(0, 8, 8, 8, 2);
    Font font = MakeFont({{0x41, a, Pixels(a, f, {{0, 0}, {4, 6}})},
                          {0x42, b, Pixels(b, f, {{6, 0}, {0, 9}})},
                          {-1, blank, {}}},
                         f, 8, 2);
    RunMetricsSteps(font);
    const BitmapFont& bf = *font.bitmapFont;
    const FontInfo& all = bf.extra->allGlyphInfo;
    const CharMetrics cell = M(0, 8, 8, 8, 2);
    for (const Glyph& g : bf.glyphs) EXPECT_EQ(g.glyphMetrics, cell);
    // In cell coordinates: a's rows move down by one, b's pixels right by one.
    EXPECT_EQ(handfont::ImageOf(font, 0), Pixels(cell, f, {{0, 1}, {4, 7}}));
    EXPECT_EQ(handfont::ImageOf(font, 1), Pixels(cell, f, {{7, 0}, {1, 9}}));
    EXPECT_EQ(handfont::ImageOf(font, 2), Pixels(cell, f, {}));
    // Three glyphs of 10 rows make 30 rows, and a row 8 pixels wide takes 1, 2, 4 or 8 bytes
    // depending on the pad. The unencoded glyph is counted too.
    const int32_t expectedTotals[4] = {30, 60, 120, 240};
    for (int p = 0; p < 4; ++p) EXPECT_EQ(bf.extra->bitmapBytesByPad[p], expectedTotals[p]) << p;

    for (const FontInfo* info : std::initializer_list<const FontInfo*>{&font.fontInfo, &all}) {
      EXPECT_TRUE(info->terminalCell);
      EXPECT_TRUE(info->uniformMetrics);
      EXPECT_TRUE(info->hasInkMetrics);
      EXPECT_EQ(info->minMetrics, cell);
    }
    ASSERT_EQ(bf.glyphInk.size(), 3u);
    EXPECT_EQ(bf.glyphInk[0], M(0, 5, 8, 7, 0));
    EXPECT_EQ(bf.glyphInk[1], M(1, 8, 8, 8, 2));
    // A glyph without pixels keeps its advance, but its ink box has no width and no height.
    EXPECT_EQ(bf.glyphInk[2], M(0, 0, 8, 0, 0));
    // The blank unencoded glyph counts only for the all-glyph ink bounds.
    EXPECT_EQ(font.fontInfo.inkMinMetrics, M(0, 5, 8, 7, 0));
    EXPECT_EQ(font.fontInfo.inkMaxMetrics, M(1, 8, 8, 8, 2));
    EXPECT_EQ(all.inkMinMetrics, M(0, 0, 8, 0, 0));
    EXPECT_EQ(all.inkMaxMetrics, M(1, 8, 8, 8, 2));
  }
}

TEST(TerminalCell, ExactCellIsNotPaddedButIsATerminalFont) {
  const GlyphFormat f = Format(HighBitFirst, HighBitFirst, 1, 1);
  const CharMetrics cell = M(0, 8, 8, 8, 2);
  Font font = MakeFont({{0x41, cell, Pixels(cell, f, {{3, 3}})}, {0x42, cell, {}}}, f, 8, 2);
  // The address is kept to show that the image was not replaced; comparing pixels alone would not
  // reveal a fresh copy.
  const uint8_t* before = font.bitmapFont->glyphs[0].bitmap;
  RunMetricsSteps(font);
  EXPECT_EQ(font.bitmapFont->glyphs[0].bitmap, before);
  EXPECT_TRUE(font.fontInfo.terminalCell);
  EXPECT_TRUE(font.fontInfo.hasInkMetrics);
  // Pixel (3,3) spans columns 3 to 4. Its top edge is 8 - 3 = 5 above the baseline and its bottom
  // edge is 4 above, hence a descent of -4.
  EXPECT_EQ(font.bitmapFont->glyphInk[0], M(3, 4, 8, 5, -4));
}

// Advances of 5 and 7 rule out both padding and uniform metrics, so no ink records exist and the
// ink bounds fall back to the ordinary bounds.
TEST(TerminalCell, ProportionalFontKeepsMetricsAsInkBounds) {
  Font font = MakeFont({{0x41, M(0, 4, 5, 6, 0), {}}, {0x42, M(0, 6, 7, 6, 0), {}}}, {}, 8, 2);
  RunMetricsSteps(font);
  EXPECT_FALSE(font.fontInfo.hasInkMetrics);
  EXPECT_TRUE(font.bitmapFont->glyphInk.empty());
  EXPECT_EQ(font.fontInfo.inkMinMetrics, font.fontInfo.minMetrics);
  EXPECT_EQ(font.fontInfo.inkMaxMetrics, font.fontInfo.maxMetrics);
  EXPECT_EQ(font.bitmapFont->extra->allGlyphInfo.inkMaxMetrics,
            font.bitmapFont->extra->allGlyphInfo.maxMetrics);
}

TEST(TerminalCell, CellWithoutRowsLeavesNoImages) {
  // Boxes of no height in a cell of no height: every glyph takes the cell, none an image.
  Font font = MakeFont({{0x41, M(0, 4, 8, 0, 0), {}}, {0x42, M(0, 8, 8, 0, 0), {}}}, {}, 0, 0);
  ComputeFontBounds(font);
  ASSERT_TRUE(FitsTerminalCell(font.fontInfo));
  EXPECT_TRUE(PadGlyphsToTerminalCell(font));
  for (const Glyph& g : font.bitmapFont->glyphs) {
    EXPECT_EQ(g.glyphMetrics, M(0, 8, 8, 0, 0));
    EXPECT_FALSE(g.bitmap);
  }
  for (int32_t total : font.bitmapFont->extra->bitmapBytesByPad) EXPECT_EQ(total, 0);
}

TEST(TerminalCell, CellTooLargeForTheImageTotalsIsRefused) {
  // 5000 glyphs of a 32767 + 32767 row cell would need more than 2^31 bytes with pad 8.
  std::vector<GlyphPlan> plans(5000, GlyphPlan{-1, M(0, 1, 8, 1, 0), {}});
  // One glyph needs a code, because a font without encoded glyphs does not count as fitting the
  // cell.
  plans[0].code = 0x41;
  Font font = MakeFont(plans, {}, 32767, 32767);
  ComputeFontBounds(font);
  ASSERT_TRUE(FitsTerminalCell(font.fontInfo));
  // The total for pad 8 would be 5000 * 65534 * 8 = 2621360000 bytes, above the 2147483647 that an
  // int32_t holds. The refusal leaves the first glyph's box and the totals as they were: 5000
  // glyphs of one row and one byte.
  EXPECT_FALSE(PadGlyphsToTerminalCell(font));
  EXPECT_EQ(font.bitmapFont->glyphs[0].glyphMetrics, M(0, 1, 8, 1, 0));
  EXPECT_EQ(font.bitmapFont->extra->bitmapBytesByPad[0], 5000);
}

// Ink is measured from the box's left bearing and ascent. In the wide case the set pixels are 3
// and 17 of row 1, so with a left bearing of -1 the ink runs from 2 to 17, and with an ascent of 3
// it lies between 2 and 1 above the baseline. Advance and attributes are carried over unchanged.
TEST(GlyphInk, BoundsOfTheSetPixels) {
  struct Case {
    const char* name;
    GlyphFormat format;
    CharMetrics metrics;
    Bytes image;
    CharMetrics ink;
  };
  const GlyphFormat hi1 = Format(HighBitFirst, HighBitFirst, 1, 1);
  const GlyphFormat lo2 = Format(LowBitFirst, LowBitFirst, 2, 1);
  const GlyphFormat lo4 = Format(LowBitFirst, HighByteFirst, 4, 4);
  const Case cases[] = {
      {"only pixel 9", hi1, M(2, 12, 11, 1, 0, 0x1234), {0x00, 0x40}, M(11, 12, 11, 1, 0, 0x1234)},
      {"only pixel 9, low bit first", lo2, M(2, 12, 11, 1, 0), {0x00, 0x02}, M(11, 12, 11, 1, 0)},
      {"blank rows above and below",
       hi1,
       M(0, 10, 10, 2, 1),
       {0, 0, 0x80, 0xC0, 0, 0},
       M(0, 10, 10, 1, 0)},
      // Bits beyond the box width in the last byte column are not looked at.
      {"last column examines only the box",
       hi1,
       M(0, 10, 10, 1, 0),
       {0x00, 0xE0},
       M(8, 10, 10, 1, 0)},
      {"wide, low bit first",
       lo4,
       M(-1, 19, 20, 3, 0),
       {0, 0, 0, 0, 0x08, 0, 0x02, 0, 0, 0, 0, 0},
       M(2, 17, 20, 2, -1)},
      {"blank", hi1, M(3, 8, 6, 4, 1), {}, M(3, 3, 6, 0, 0)},
      {"no image", hi1, M(2, 2, 5, 3, 0), {}, M(2, 2, 5, 0, 0)},
  };
  for (const Case& c : cases) {
    Font font = MakeFont({{0x41, c.metrics, c.image}}, c.format);
    // No expected record contains 99, so a field that is left unwritten shows up.
    CharMetrics ink = M(99, 99, 99, 99, 99, 99);
    ComputeGlyphInk(font, font.bitmapFont->glyphs[0], ink);
    EXPECT_EQ(ink, c.ink) << c.name;
  }
}

TEST(FontWeight, IsAlwaysTen) {
  Font font = MakeFont({{0x41, M(0, 4, 5, 6, 0), {}}});
  EXPECT_EQ(ComputeFontWeight(font), 10);
}

class Lookups : public testing::Test {
 protected:
  // Codes 0x20, 0x21 and 0x23 in row 0, and one unencoded glyph.
  Font font = MakeFont({{0x20, M(0, 1, 1, 1, 0), {}},
                        {0x21, M(0, 2, 2, 1, 0), {}},
                        {0x23, M(0, 3, 3, 1, 0), {}},
                        {-1, M(0, 4, 4, 1, 0), {}}});
  // Fetches the address anew on each call, because a test may replace font, and pointers taken
  // before that would refer to the old glyphs.
  Glyph* g(int i) { return &font.bitmapFont->glyphs[static_cast<size_t>(i)]; }

  // Here count is a number of codes, not of bytes, so forms 2 and 3 need twice as many bytes. It
  // must not exceed the 16 slots of out.
  std::vector<const Glyph*> Glyphs(const Bytes& codes, int form, int32_t count) {
    std::vector<const Glyph*> out(16, nullptr);
    int32_t n = -1;
    EXPECT_EQ(LookupGlyphs(font, count, codes.data(), form, &n, out.data()), StatusSuccess);
    out.resize(static_cast<size_t>(n));
    return out;
  }
};

TEST_F(Lookups, CodeFormsWithAndWithoutDefaultGlyph) {
  using List = std::vector<const Glyph*>;
  // Code 0x22 lies between the font's codes but has no glyph, and 0x1F lies before the first one.
  // Without a default glyph both are left out, so the result can be shorter than the list of
  // codes. An unknown form, 4, gives no glyphs yet still reports success.
  const Bytes single = {0x21, 0x22, 0x1F, 0x23};
  const Bytes wide = {0x00, 0x21, 0x01, 0x21, 0x00, 0x23};
  const Bytes pairs = {0x00, 0x21, 0x01, 0x21, 0x00, 0x22};
  EXPECT_FALSE(font.fontInfo.allEncoded);
  EXPECT_EQ(Glyphs(single, 0, 4), (List{g(1), g(2)}));
  EXPECT_EQ(Glyphs(single, 1, 4), (List{g(1), g(2)}));
  EXPECT_EQ(Glyphs(wide, 2, 3), (List{g(1), g(2)}));
  EXPECT_EQ(Glyphs(pairs, 3, 3), (List{g(1)}));
  EXPECT_EQ(Glyphs(single, 4, 4), List{});
  EXPECT_EQ(Glyphs(single, 0, 0), List{});

  font.bitmapFont->defaultGlyph = g(0);
  EXPECT_EQ(Glyphs(single, 0, 4), (List{g(1), g(0), g(0), g(2)}));
  EXPECT_EQ(Glyphs(wide, 2, 3), (List{g(1), g(0), g(2)}));
  EXPECT_EQ(Glyphs(pairs, 3, 3), (List{g(1), g(0), g(0)}));
}

TEST_F(Lookups, OneByteFormsNeedRowZeroAndAllEncodedGivesOnePerCode) {
  using List = std::vector<const Glyph*>;
  font = MakeFont({{0x0141, M(0, 1, 1, 1, 0), {}}, {0x0142, M(0, 2, 2, 1, 0), {}}});
  ASSERT_TRUE(font.fontInfo.allEncoded);
  font.bitmapFont->defaultGlyph = g(1);
  // The font has only row 1, so a one-byte code finds nothing, and even the default glyph does not
  // step in.
  EXPECT_EQ(Glyphs({0x41, 0x42}, 0, 2), List{});
  EXPECT_EQ(Glyphs({0x01, 0x42, 0x02, 0x41}, 3, 2), (List{g(1), g(1)}));
  // Form 2 measures the 16-bit value from the first column and pays no heed to the row: 0x0041 and
  // 0x0042 find the two glyphs, while 0x0141 lies 0x100 columns further on and gets the default.
  EXPECT_EQ(Glyphs({0x00, 0x41, 0x00, 0x42, 0x01, 0x41}, 2, 3), (List{g(0), g(1), g(1)}));

  font = MakeFont({{0x41, M(0, 1, 1, 1, 0), {}}, {0x42, M(0, 2, 2, 1, 0), {}}});
  EXPECT_EQ(Glyphs({0x41, 0x99, 0x42}, 0, 3), (List{g(0), g(1)}));
  font.bitmapFont->defaultGlyph = g(1);
  EXPECT_EQ(Glyphs({0x41, 0x99, 0x42}, 0, 3), (List{g(0), g(1), g(1)}));
}

TEST_F(Lookups, MetricsUseAZeroPlaceholderAndTheInkRecords) {
  font.bitmapFont->defaultGlyph = g(0);
  const Bytes codes = {0x21, 0x22};
  const CharMetrics* out[4] = {};
  int32_t n = 0;
  EXPECT_EQ(LookupMetrics(font, 2, codes.data(), 0, &n, out), StatusSuccess);
  ASSERT_EQ(n, 2);
  // Addresses are compared, since the lookup hands out pointers into the font's own records. The
  // code without a glyph gets a record of zeros instead of the default glyph's metrics, and the
  // font's default glyph is still in place afterwards.
  EXPECT_EQ(out[0], &g(1)->glyphMetrics);
  EXPECT_EQ(*out[1], CharMetrics{});
  EXPECT_NE(out[1], &g(0)->glyphMetrics);
  EXPECT_EQ(font.bitmapFont->defaultGlyph, g(0));

  ASSERT_TRUE(AddInkMetrics(font));
  EXPECT_EQ(LookupMetrics(font, 2, codes.data(), 0, &n, out), StatusSuccess);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(out[0], &font.bitmapFont->glyphInk[1]);
  EXPECT_EQ(*out[1], CharMetrics{});
}

}  // namespace
