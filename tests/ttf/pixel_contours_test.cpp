#include "ttf/pixel_contours.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "font/glyph_geometry.h"
#include "font/glyph_relayout.h"
#include "support/font_builder.h"

namespace {

// A picture: rows top first, '#' ink.
struct Picture {
  std::vector<std::string> rows;
  int32_t Width() const { return rows.empty() ? 0 : static_cast<int32_t>(rows[0].size()); }
  int32_t Height() const { return static_cast<int32_t>(rows.size()); }
  // Pixel (x, y) with y up from the bottom row; outside the picture is no ink.
  bool Ink(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return false;
    return rows[static_cast<size_t>(Height() - 1 - y)][static_cast<size_t>(x)] == '#';
  }
  // Rows of whole bytes, high bit first.
  std::vector<uint8_t> Bits() const {
    const size_t rowBytes = static_cast<size_t>((Width() + 7) / 8);
    std::vector<uint8_t> bits(rowBytes * rows.size(), 0);
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t i = 0; i < rows[r].size(); ++i)
        if (rows[r][i] == '#') bits[r * rowBytes + i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    return bits;
  }
};

GlyphContours Trace(const Picture& picture, ContourTracer& tracer) {
  const std::vector<uint8_t> bits = picture.Bits();
  TracePixelContours({bits.data(), picture.Width(), picture.Height(),
                      static_cast<size_t>((picture.Width() + 7) / 8)},
                     tracer);
  return tracer.contours;
}

std::vector<std::vector<ContourPoint>> Split(const GlyphContours& c) {
  std::vector<std::vector<ContourPoint>> loops;
  size_t begin = 0;
  for (uint32_t end : c.endPoints) {
    loops.emplace_back(c.points.begin() + static_cast<ptrdiff_t>(begin),
                       c.points.begin() + static_cast<ptrdiff_t>(end) + 1);
    begin = end + 1;
  }
  return loops;
}

// Twice the signed area (y up: negative for clockwise).
int64_t DoubleArea(const std::vector<ContourPoint>& loop) {
  int64_t sum = 0;
  for (size_t i = 0; i < loop.size(); ++i) {
    const ContourPoint& a = loop[i];
    const ContourPoint& b = loop[(i + 1) % loop.size()];
    sum += int64_t{a.x} * b.y - int64_t{b.x} * a.y;
  }
  return sum;
}

// Clockwise winding number of the point (px + 1/2, py + 1/2) over all loops: a ray to the
// right crosses the vertical edges, down counting +1 and up -1.
int Winding(const std::vector<std::vector<ContourPoint>>& loops, int32_t px, int32_t py) {
  int winding = 0;
  for (const auto& loop : loops) {
    for (size_t i = 0; i < loop.size(); ++i) {
      const ContourPoint& a = loop[i];
      const ContourPoint& b = loop[(i + 1) % loop.size()];
      if (a.x != b.x || a.x <= px) continue;
      if (a.y <= py && b.y > py) --winding;
      if (b.y <= py && a.y > py) ++winding;
    }
  }
  return winding;
}

// Every property the outlines must have, checked against the picture.
void ExpectSoundOutlines(const Picture& picture, const GlyphContours& contours) {
  const auto loops = Split(contours);
  ASSERT_EQ(contours.endPoints.empty() ? 0u : contours.endPoints.back() + 1,
            contours.points.size());
  std::set<std::tuple<int32_t, int32_t, int32_t, int32_t>> edges;  // unit edges, undirected
  for (size_t k = 0; k < loops.size(); ++k) {
    const auto& loop = loops[k];
    SCOPED_TRACE("contour " + std::to_string(k));
    ASSERT_GE(loop.size(), 4u);
    ASSERT_EQ(loop.size() % 2, 0u);
    for (size_t i = 0; i < loop.size(); ++i) {
      const ContourPoint& a = loop[i];
      const ContourPoint& b = loop[(i + 1) % loop.size()];
      const ContourPoint& c = loop[(i + 2) % loop.size()];
      // Axis-aligned segments that turn at every point: no collinear points.
      ASSERT_TRUE((a.x == b.x) != (a.y == b.y)) << "segment " << i;
      ASSERT_NE(a.x == b.x, b.x == c.x) << "collinear at point " << (i + 1) % loop.size();
      const int32_t dx = (b.x > a.x) - (b.x < a.x), dy = (b.y > a.y) - (b.y < a.y);
      for (ContourPoint p = a; p != b; p = {p.x + dx, p.y + dy}) {
        const ContourPoint q{p.x + dx, p.y + dy};
        // The pixel on the right of the edge p->q (y up) and the one on its left.
        const int32_t rx = std::min(p.x, q.x) - (dy < 0 ? 1 : 0);
        const int32_t ry = std::min(p.y, q.y) - (dx > 0 ? 1 : 0);
        const int32_t lx = dy != 0 ? rx + (dy > 0 ? -1 : 1) : rx;
        const int32_t ly = dx != 0 ? ry + (dx > 0 ? 1 : -1) : ry;
        EXPECT_TRUE(picture.Ink(rx, ry)) << "no ink right of " << p.x << "," << p.y;
        EXPECT_FALSE(picture.Ink(lx, ly)) << "ink left of " << p.x << "," << p.y;
        const auto key = std::make_tuple(std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x),
                                         std::max(p.y, q.y));
        EXPECT_TRUE(edges.insert(key).second) << "edge traced twice at " << p.x << "," << p.y;
      }
    }
  }
  // Every boundary between ink and no ink is traced, and the fill is the ink.
  size_t boundaries = 0;
  for (int32_t y = -1; y <= picture.Height(); ++y) {
    for (int32_t x = -1; x <= picture.Width(); ++x) {
      boundaries += picture.Ink(x, y) != picture.Ink(x + 1, y);
      boundaries += picture.Ink(x, y) != picture.Ink(x, y + 1);
      if (x >= 0 && y >= 0 && x < picture.Width() && y < picture.Height()) {
        EXPECT_EQ(Winding(loops, x, y), picture.Ink(x, y) ? 1 : 0) << "pixel " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(edges.size(), boundaries);
}

struct Case {
  const char* name;
  Picture picture;
  size_t outer;   // clockwise loops
  size_t holes;   // counter-clockwise loops
  size_t points;  // in all
};

TEST(PixelContours, OutlinesOfSmallGlyphs) {
  const std::vector<Case> cases = {
      {"empty", {{"...", "...", "..."}}, 0, 0, 0},
      {"one pixel", {{"#"}}, 1, 0, 4},
      {"square", {{".....", ".###.", ".###.", ".###.", "....."}}, 1, 0, 4},
      {"full cell", {{"####", "####", "####", "####"}}, 1, 0, 4},
      {"L", {{"#.", "##"}}, 1, 0, 6},
      {"ring", {{"#####", "#...#", "#...#", "#...#", "#####"}}, 1, 1, 8},
      {"nested holes",
       {{"#######", "#.....#", "#.###.#", "#.#.#.#", "#.###.#", "#.....#", "#######"}},
       2,
       2,
       16},
      {"checkerboard 2x2", {{"#.", ".#"}}, 2, 0, 8},
      {"checkerboard 3x3", {{"#.#", ".#.", "#.#"}}, 5, 0, 20},
      {"diagonal", {{"#...", ".#..", "..#.", "...#"}}, 4, 0, 16},
      // Two L shapes meeting at two corners: split at both, so the middle is no hole.
      {"corners around a gap", {{".##", "#.#", "##."}}, 2, 0, 12},
      // A hole that meets the outside at a corner is open there: one loop, through that
      // corner twice.
      {"hole open at a corner", {{"###.", "#..#", "#..#", "####"}}, 1, 0, 10},
      {"wide row", {{"##########.#######"}}, 2, 0, 8},
  };
  ContourTracer tracer;  // one for all, as for the glyphs of a font
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GlyphContours contours = Trace(c.picture, tracer);
    ExpectSoundOutlines(c.picture, contours);
    size_t outer = 0, holes = 0;
    for (const auto& loop : Split(contours)) (DoubleArea(loop) < 0 ? outer : holes) += 1;
    EXPECT_EQ(outer, c.outer);
    EXPECT_EQ(holes, c.holes);
    EXPECT_EQ(contours.points.size(), c.points);
  }
}

TEST(PixelContours, DiagonalPixelsMeetAtOnePointOfTwoLoops) {
  ContourTracer tracer;
  const GlyphContours c = Trace({{"#.", ".#"}}, tracer);
  // Lowest loop first: the bottom-right pixel, then the top-left, each clockwise.
  const std::vector<ContourPoint> expected = {{1, 0}, {1, 1}, {2, 1}, {2, 0},
                                              {0, 1}, {0, 2}, {1, 2}, {1, 1}};
  EXPECT_EQ(c.points, expected);
  EXPECT_EQ(c.endPoints, (std::vector<uint32_t>{3, 7}));
}

// Noise of one of three densities, w by h.
Picture RandomPicture(int32_t w, int32_t h, uint32_t density, uint32_t& state) {
  Picture picture;
  for (int32_t y = 0; y < h; ++y) {
    std::string row;
    for (int32_t x = 0; x < w; ++x) {
      state = state * 1103515245u + 12345u;
      row += ((state >> 16) & 3) < density ? '#' : '.';
    }
    picture.rows.push_back(row);
  }
  return picture;
}

TEST(PixelContours, RandomImagesGiveSoundOutlines) {
  // Dense and sparse noise finds the corner cases a table misses; some images are wider
  // than a row word (64 pixels), which the tracer takes another way.
  ContourTracer tracer;
  uint32_t state = 12345;
  for (int round = 0; round < 200; ++round) {
    const int32_t w = round % 10 == 9 ? 60 + round % 21 : 1 + round % 13;
    const int32_t h = 1 + (round * 7) % 11;
    const uint32_t density = 1 + static_cast<uint32_t>(round % 3);  // 1/4, 2/4, 3/4 ink
    const Picture picture = RandomPicture(w, h, density, state);
    SCOPED_TRACE("round " + std::to_string(round));
    ExpectSoundOutlines(picture, Trace(picture, tracer));
    if (HasFatalFailure()) return;
  }
}

TEST(PixelContours, NarrowAndWideImagesTraceAlike) {
  // Images up to 63 pixels wide go through row words; blank columns on the right send the
  // same ink the other way, which must give the same points in the same order.
  ContourTracer tracer;
  uint32_t state = 777;
  for (int round = 0; round < 120; ++round) {
    const int32_t w = round % 4 == 3 ? 56 + round % 8 : 1 + round % 17;
    const Picture picture =
        RandomPicture(w, 1 + (round * 5) % 19, 1 + static_cast<uint32_t>(round % 3), state);
    Picture wide = picture;
    for (std::string& row : wide.rows) row.append(static_cast<size_t>(70 - w), '.');
    SCOPED_TRACE("round " + std::to_string(round));
    const GlyphContours narrow = Trace(picture, tracer);
    const GlyphContours other = Trace(wide, tracer);
    EXPECT_EQ(narrow.points, other.points);
    EXPECT_EQ(narrow.endPoints, other.endPoints);
    if (HasFailure()) return;
  }
}

TEST(PixelContours, GlyphsTracedIntoGlyfAsTheirContoursEncoded) {
  // Straight into glyf, a glyph's bytes, box and point count are those of its contours
  // encoded; narrow and wide images, blank ones, and scales whose deltas take two bytes.
  testsupport::FontPlan plan;
  plan.format = GlyphFormat{HighBitFirst, HighByteFirst, 1, 1};
  uint32_t state = 4242;
  for (int i = 0; i < 60; ++i) {
    const int32_t w = i % 10 == 9 ? 66 + i % 5 : 1 + i % 16;
    const int32_t h = 1 + (i * 3) % 17;
    const Picture picture = i % 7 == 0 ? RandomPicture(w, h, 0, state)
                                       : RandomPicture(w, h, 1 + static_cast<uint32_t>(i % 3),
                                                       state);
    plan.glyphs.push_back({32 + i, testsupport::M(i % 3 - 1, i % 3 - 1 + w, w + 1, h - 2, 2),
                           picture.Bits()});
  }
  const Font font = testsupport::BuildFont(plan);
  for (const int32_t unitsPerPixel : {1, 16, 64}) {
    SCOPED_TRACE("units per pixel " + std::to_string(unitsPerPixel));
    ContourTracer tracer;
    GlyfEncoder encoder;
    GlyfOutlines straight, expected;
    uint64_t points = 0, expectedPoints = 0;
    for (const Glyph& glyph : font.bitmapFont->glyphs) {
      uint32_t glyphPoints = 0;
      ASSERT_TRUE(AppendTracedGlyph(font, &glyph, unitsPerPixel, tracer, encoder, straight,
                                    glyphPoints));
      points += glyphPoints;
      TraceGlyphContours(font, glyph, tracer);
      expectedPoints += tracer.contours.points.size();
      ASSERT_TRUE(AppendGlyfGlyph(expected, tracer.contours, unitsPerPixel, encoder));
    }
    uint32_t none = 1;
    ASSERT_TRUE(AppendTracedGlyph(font, nullptr, unitsPerPixel, tracer, encoder, straight, none));
    EXPECT_EQ(none, 0u);
    ASSERT_TRUE(AppendGlyfGlyph(expected, GlyphContours{}, unitsPerPixel, encoder));
    EXPECT_GT(points, 0u);
    EXPECT_EQ(points, expectedPoints);
    EXPECT_EQ(straight.glyphs.bytes, expected.glyphs.bytes);
    EXPECT_EQ(straight.glyphs.checksum, expected.glyphs.checksum);
    EXPECT_EQ(straight.offsets, expected.offsets);
    EXPECT_EQ(straight.boxes, expected.boxes);
    EXPECT_EQ(straight.maxPoints, expected.maxPoints);
    EXPECT_EQ(straight.maxContours, expected.maxContours);
  }
}

TEST(PixelContours, GlyphsOfEveryLayoutTraceAlike) {
  // A glyph reaching left of its origin and below the baseline.
  const Picture picture{{".##..", "#..#.", "#####", "#...#", "##..#", "....#"}};
  const CharMetrics m = testsupport::M(-1, 4, 5, 4, 2);
  ContourTracer tracer;
  std::vector<ContourPoint> expected = Trace(picture, tracer).points;
  for (ContourPoint& p : expected) p = {p.x - 1, p.y - 2};
  const std::vector<uint8_t> plain = picture.Bits();
  for (const GlyphFormat format :
       {GlyphFormat{HighBitFirst, HighByteFirst, 1, 1},
        GlyphFormat{LowBitFirst, LowByteFirst, 4, 1}, GlyphFormat{LowBitFirst, HighByteFirst, 4, 2},
        GlyphFormat{HighBitFirst, LowByteFirst, 8, 4}}) {
    SCOPED_TRACE(std::to_string(format.bitOrder) + std::to_string(format.byteOrder) +
                 std::to_string(format.glyphPad) + std::to_string(format.scanUnit));
    std::vector<uint8_t> image(static_cast<size_t>(GlyphImageBytes(m, format.glyphPad)));
    RelayoutGlyphImage(plain.data(), BdfRowFormat, image.data(), format, 5, 6);
    testsupport::FontPlan plan;
    plan.format = format;
    plan.glyphs.push_back({65, m, image});
    const Font font = testsupport::BuildFont(plan);
    TraceGlyphContours(font, font.bitmapFont->glyphs[0], tracer);
    EXPECT_EQ(tracer.contours.points, expected);
  }
  // No image, no outline.
  testsupport::FontPlan plan;
  plan.glyphs.push_back({32, testsupport::M(0, 0, 5, 0, 0), {}});
  const Font blank = testsupport::BuildFont(plan);
  TraceGlyphContours(blank, blank.bitmapFont->glyphs[0], tracer);
  EXPECT_TRUE(tracer.contours.points.empty());
  EXPECT_TRUE(tracer.contours.endPoints.empty());
}

}  // namespace
