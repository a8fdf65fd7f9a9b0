/*
 * Checks the operations that rearrange glyph images in memory: reversing bits, swapping bytes in
 * groups, copying pixels from one glyph box into another, and putting bytes into scan unit order.
 * Most expected bytes are written out by hand; bit reversal and box copying are also held against
 * slow bit-by-bit versions over many inputs. The glyphs built here only point at their images,
 * which one store shared by the tests owns, so that store must outlive them. Buffers start with
 * distinct or garbage bytes, so a missed clear or a write too far shows.
 */
#include "font/glyph_transforms.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "font/hand_font.h"

namespace {

using Bytes = std::vector<uint8_t>;
using handfont::Format;
using handfont::M;

TEST(BitReversal, ReversesEachByte) {
  Bytes bytes = {0x01, 0x03, 0xE0};
  ReverseBitsInBytes(bytes.data(), 3);
  EXPECT_EQ(bytes, (Bytes{0x80, 0xC0, 0x07}));

  // Long enough for the word-wide path and a tail; every entry must be its own inverse.
  Bytes all(256 + 5), expected(256 + 5);
  // 37 is odd, so i * 37 + 11 takes every byte value over the first 256 entries. The 261 bytes
  // make 32 groups of eight and a tail of five.
  for (size_t i = 0; i < all.size(); ++i) {
    all[i] = static_cast<uint8_t>(i * 37 + 11);
    uint8_t r = 0;
    for (int b = 0; b < 8; ++b) r = static_cast<uint8_t>(r | ((all[i] >> b) & 1) << (7 - b));
    expected[i] = r;
  }
  for (int i = 0; i < 256; ++i) EXPECT_EQ(BitReversalTable[BitReversalTable[i]], i);
  ReverseBitsInBytes(all.data(), static_cast<int32_t>(all.size()));
  EXPECT_EQ(all, expected);
}

// Swaps over count bytes of a longer buffer: bytes at and beyond count must stay.
struct SwapCase {
  const char* name;
  void (*swap)(uint8_t*, int32_t);
  int32_t count;
  Bytes expectedPrefix;
};

TEST(ByteSwaps, WholeGroupsOnlyAndNothingBeyondCount) {
  // Bytes that do not fill a group stay: quads with count 6 swaps the first four and leaves 55 66.
  // A count of zero or less changes nothing.
  const SwapCase cases[] = {
      {"pairs", SwapBytePairs, 4, {0x22, 0x11, 0x44, 0x33}},
      {"quads", SwapByteQuads, 8, {0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55}},
      {"pairs odd", SwapBytePairs, 5, {0x22, 0x11, 0x44, 0x33, 0x55}},
      {"quads short tail", SwapByteQuads, 6, {0x44, 0x33, 0x22, 0x11, 0x55, 0x66}},
      {"quads below one group", SwapByteQuads, 3, {0x11, 0x22, 0x33}},
      {"pairs zero", SwapBytePairs, 0, {}},
      {"quads negative", SwapByteQuads, -4, {}},
      {"pairs word path",
       SwapBytePairs,
       11,
       {0x22, 0x11, 0x44, 0x33, 0x66, 0x55, 0x88, 0x77, 0xAA, 0x99, 0xBB}},
      {"quads word path",
       SwapByteQuads,
       14,
       {0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55, 0xCC, 0xBB, 0xAA, 0x99, 0xDD, 0xEE}},
  };
  for (const SwapCase& c : cases) {
    Bytes buffer(24);
    // The products wrap past 0xFF but still give 24 different values, so any misplaced byte shows.
    for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<uint8_t>(0x11 * (i + 1));
    const Bytes before = buffer;
    c.swap(buffer.data(), c.count);
    Bytes prefix(buffer.begin(), buffer.begin() + static_cast<long>(c.expectedPrefix.size()));
    EXPECT_EQ(prefix, c.expectedPrefix) << c.name;
    // A negative count cast straight to size_t would be huge and the loop would check nothing, so
    // it is first raised to 0.
    for (size_t i = static_cast<size_t>(std::max<int32_t>(c.count, 0)); i < buffer.size(); ++i) {
      EXPECT_EQ(buffer[i], before[i]) << c.name << " touched byte " << i;
    }
  }
}

// Images of glyphs made outside a font live as long as the test program.
GlyphImageStore testImages;

// The image may be shorter than the glyph's size, and the rest then keeps the 0xA5 fill, but it
// must not be longer, since the copy is not bounded. A box without pixels gets no bitmap.
Glyph MakeGlyph(const CharMetrics& m, int pad, const Bytes& image) {
  Glyph g;
  g.glyphMetrics = m;
  const int64_t size = GlyphImageBytes(m, pad);
  if (size > 0) {
    g.bitmap = AllocateGlyphImage(testImages, static_cast<size_t>(size));
    std::fill(g.bitmap, g.bitmap + size, 0xA5);  // garbage the copy must clear
    std::copy(image.begin(), image.end(), g.bitmap);
  }
  return g;
}

Bytes Image(const Glyph& g, int pad) {
  return Bytes(g.bitmap, g.bitmap + GlyphImageBytes(g.glyphMetrics, pad));
}

TEST(Reframe, MovesPixelsIntoTheNewBox) {
  struct Case {
    uint8_t bitOrder;
    Bytes source;
    Bytes expected;
  };
  // 3x2 box at x 1, rows above the baseline, into a 6x4 box at the origin.
  const Case cases[] = {
      {HighBitFirst, {0xE0, 0x40}, {0x00, 0x70, 0x20, 0x00}},
      {LowBitFirst, {0x07, 0x02}, {0x00, 0x0E, 0x04, 0x00}},
  };
  for (const Case& c : cases) {
    Font font;
    font.glyphFormat = Format(c.bitOrder, c.bitOrder, 1, 1);
    // The source's top row lies 2 above the baseline and the target's 3, so the pixels land from
    // the target's second row on, one pixel to the right: E0 becomes 70, or 07 becomes 0E with the
    // low bit first.
    const Glyph source = MakeGlyph(M(1, 4, 4, 2, 0), 1, c.source);
    Glyph target = MakeGlyph(M(0, 6, 6, 3, 1), 1, {});
    ReframeGlyphBitmap(font, source, target);
    EXPECT_EQ(Image(target, 1), c.expected) << int(c.bitOrder);
  }
}

TEST(Reframe, DisjointBoxesLeaveTargetClear) {
  Font font;
  font.glyphFormat = Format(HighBitFirst, HighBitFirst, 2, 1);
  const Glyph source = MakeGlyph(M(0, 4, 4, 2, 0), 2, {0xF0, 0x00, 0xF0, 0x00});
  // Right bearings are exclusive: the source covers x 0 to 3 and this box starts at 4, so the two
  // touch without sharing a pixel.
  Glyph right = MakeGlyph(M(4, 12, 12, 2, 0), 2, {});  // beside it
  Glyph below = MakeGlyph(M(0, 4, 4, 0, 3), 2, {});    // under the baseline
  ReframeGlyphBitmap(font, source, right);
  ReframeGlyphBitmap(font, source, below);
  EXPECT_EQ(Image(right, 2), Bytes(4, 0));
  EXPECT_EQ(Image(below, 2), Bytes(6, 0));
}

// Pixel by pixel, as the operation is defined; the fast copy must agree with it.
Bytes ReferenceReframe(const Glyph& s, const CharMetrics& t, GlyphFormat f) {
  const CharMetrics& sm = s.glyphMetrics;
  const int sRow = PaddedRowBytes(sm.rightBearing - sm.leftBearing, f.glyphPad);
  const int tRow = PaddedRowBytes(t.rightBearing - t.leftBearing, f.glyphPad);
  Bytes out(static_cast<size_t>(std::max(0, tRow * (t.ascent + t.descent))), 0);
  auto mask = [&](int k) { return f.bitOrder == HighBitFirst ? 0x80 >> k : 1 << k; };
  // y counts downward from the baseline, so a glyph's rows run from -ascent to just before
  // descent, and the row index is ascent + y. Boxes that do not meet give an empty range, and out
  // stays clear.
  for (int y = std::max(-sm.ascent, -t.ascent); y < std::min(sm.descent, t.descent); ++y) {
    for (int x = std::max(sm.leftBearing, t.leftBearing);
         x < std::min(sm.rightBearing, t.rightBearing); ++x) {
      const int sx = x - sm.leftBearing, tx = x - t.leftBearing;
      if (s.bitmap[(sm.ascent + y) * sRow + sx / 8] & mask(sx % 8)) {
        out[static_cast<size_t>((t.ascent + y) * tRow + tx / 8)] |=
            static_cast<uint8_t>(mask(tx % 8));
      }
    }
  }
  return out;
}

TEST(Reframe, AgreesWithPixelCopyOnRandomBoxes) {
  // The fixed seed makes a failing round come back on a rerun with the same standard library.
  std::mt19937 rng(12345);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 2000; ++round) {
    // The paddings are 1, 2, 4 and 8 bytes. The scan unit is 1, so byte order has no effect and
    // only the bit order varies.
    const GlyphFormat f = Format(pick(0, 1) ? HighBitFirst : LowBitFirst, HighBitFirst,
                                 static_cast<uint8_t>(1 << pick(0, 3)), 1);
    Font font;
    font.glyphFormat = f;
    // Height is picked apart from ascent, so the descent can be negative: ascent 10 with height 2
    // gives -8, a box wholly above the baseline. Widths and heights of 0 occur too.
    const int slb = pick(-12, 12), sw = pick(0, 30), sa = pick(-3, 10), sh = pick(0, 12);
    const int tlb = pick(-12, 12), tw = pick(0, 30), ta = pick(-3, 10), th = pick(0, 12);
    const CharMetrics sm = M(slb, slb + sw, sw, sa, sh - sa);
    const CharMetrics tm = M(tlb, tlb + tw, tw, ta, th - ta);
    // Random pixels inside the source box only, as the reader leaves them.
    const int sRow = PaddedRowBytes(sw, f.glyphPad);
    Bytes image(static_cast<size_t>(sRow * sh), 0);
    for (int y = 0; y < sh; ++y) {
      for (int x = 0; x < sw; ++x) {
        if (pick(0, 1))
          image[static_cast<size_t>(y * sRow + x / 8)] |=
              static_cast<uint8_t>(f.bitOrder == HighBitFirst ? 0x80 >> (x % 8) : 1 << (x % 8));
      }
    }
    const Glyph source = MakeGlyph(sm, f.glyphPad, image);
    Glyph target = MakeGlyph(tm, f.glyphPad, {});
    ReframeGlyphBitmap(font, source, target);
    const Bytes expected = ReferenceReframe(source, tm, f);
    // A target without pixels has no bitmap to read.
    const Bytes actual = target.bitmap ? Image(target, f.glyphPad) : Bytes{};
    ASSERT_EQ(actual, expected) << "round " << round;
  }
}

TEST(ScanUnitOrder, ReordersOnlyWhenBitAndByteOrderDiffer) {
  struct Case {
    GlyphFormat format;
    Bytes expected;
  };
  // Ten bytes are five pairs, or two groups of four and two bytes that must stay.
  const Bytes input = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA};
  const Case cases[] = {
      {Format(HighBitFirst, HighBitFirst, 1, 4), input},
      {Format(LowBitFirst, LowBitFirst, 1, 2), input},
      {Format(HighBitFirst, LowByteFirst, 1, 1), input},
      {Format(HighBitFirst, LowByteFirst, 1, 2),
       {0x22, 0x11, 0x44, 0x33, 0x66, 0x55, 0x88, 0x77, 0xAA, 0x99}},
      {Format(LowBitFirst, HighByteFirst, 2, 4),
       {0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55, 0x99, 0xAA}},
  };
  for (const Case& c : cases) {
    Bytes bytes = input;
    ApplyScanUnitOrder(bytes.data(), static_cast<int32_t>(bytes.size()), c.format);
    EXPECT_EQ(bytes, c.expected) << int(c.format.bitOrder) << int(c.format.byteOrder)
                                 << int(c.format.scanUnit);
  }
}

TEST(ScanUnitOrder, WholeFontCountsGroupsPerImage) {
  // The 3x2 glyph of rows E0 40 with pad 4, in pixel order, and a 3x5 glyph with pad 2
  // (10 bytes: the last pair is an incomplete group of four).
  struct Case {
    GlyphFormat format;
    Bytes image;
    Bytes expected;
  };
  // Groups are counted over the whole image, not per row: with padding 2, one group of four spans
  // two rows. At padding 1 the image is two bytes, less than one group, and stays as it is.
  const Case cases[] = {
      {Format(HighBitFirst, LowByteFirst, 4, 4),
       {0xE0, 0, 0, 0, 0x40, 0, 0, 0},
       {0, 0, 0, 0xE0, 0, 0, 0, 0x40}},
      {Format(LowBitFirst, HighByteFirst, 4, 4),
       {0x07, 0, 0, 0, 0x02, 0, 0, 0},
       {0, 0, 0, 0x07, 0, 0, 0, 0x02}},
      {Format(LowBitFirst, LowByteFirst, 4, 4),
       {0x07, 0, 0, 0, 0x02, 0, 0, 0},
       {0x07, 0, 0, 0, 0x02, 0, 0, 0}},
      {Format(HighBitFirst, LowByteFirst, 2, 4),
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       {4, 3, 2, 1, 8, 7, 6, 5, 9, 10}},
      {Format(HighBitFirst, LowByteFirst, 1, 4), {0xE0, 0x40}, {0xE0, 0x40}},
  };
  for (const Case& c : cases) {
    const int rows = c.image.size() == 10 ? 5 : 2;
    // The second glyph has width 0 and no image, so the pass over the font must step across it.
    Font font = handfont::MakeFont(
        {{0x41, M(0, 3, 4, rows, 0), c.image}, {-1, M(0, 0, 4, 2, 0), {}}}, c.format);
    ApplyScanUnitOrder(font);
    EXPECT_EQ(handfont::ImageOf(font, 0), c.expected);
    EXPECT_FALSE(font.bitmapFont->glyphs[1].bitmap);
  }
}

}  // namespace
