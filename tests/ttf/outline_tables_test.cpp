#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sfnt/gasp_table.h"
#include "sfnt/glyf_table.h"
#include "sfnt/loca_table.h"

namespace {

GlyphContours Contours(std::vector<std::vector<ContourPoint>> loops) {
  GlyphContours c;
  for (const auto& loop : loops) {
    c.points.insert(c.points.end(), loop.begin(), loop.end());
    c.endPoints.push_back(static_cast<uint32_t>(c.points.size() - 1));
  }
  return c;
}

int32_t S16(const uint8_t* p) { return static_cast<int16_t>(p[0] << 8 | p[1]); }

struct Decoded {
  std::vector<uint32_t> endPoints;
  std::vector<ContourPoint> points;  // font units
  std::vector<uint8_t> flags;        // one per point, repeats expanded
  GlyfBox box;
  size_t length = 0;  // bytes read, before the padding
};

// Reads one simple glyph the way a rasteriser does.
Decoded Decode(const std::vector<uint8_t>& bytes, size_t at) {
  Decoded d;
  const uint8_t* p = bytes.data() + at;
  const int32_t contours = S16(p);
  d.box = {static_cast<int16_t>(S16(p + 2)), static_cast<int16_t>(S16(p + 4)),
           static_cast<int16_t>(S16(p + 6)), static_cast<int16_t>(S16(p + 8))};
  size_t i = 10;
  for (int32_t k = 0; k < contours; ++k, i += 2)
    d.endPoints.push_back(static_cast<uint32_t>(p[i] << 8 | p[i + 1]));
  i += 2 + static_cast<size_t>(p[i] << 8 | p[i + 1]);  // instructions
  const size_t count = d.endPoints.empty() ? 0 : d.endPoints.back() + 1;
  while (d.flags.size() < count) {
    const uint8_t flag = p[i++];
    d.flags.push_back(flag);
    if (flag & GlyfRepeat) d.flags.insert(d.flags.end(), p[i++], flag);
  }
  d.points.resize(count);
  // The x deltas, then the y deltas.
  auto read = [&](uint8_t shortFlag, uint8_t sameFlag, int32_t ContourPoint::*field) {
    int32_t value = 0;
    for (size_t n = 0; n < count; ++n) {
      const uint8_t f = d.flags[n];
      if (f & shortFlag) {
        value += (f & sameFlag) ? p[i] : -p[i];
        i += 1;
      } else if (!(f & sameFlag)) {
        value += S16(p + i);
        i += 2;
      }
      d.points[n].*field = value;
    }
  };
  read(GlyfXShort, GlyfXSameOrPositive, &ContourPoint::x);
  read(GlyfYShort, GlyfYSameOrPositive, &ContourPoint::y);
  d.length = i;
  return d;
}

TEST(GlyfTable, OnePixelSquareHasTheBytesOfTheFormat) {
  GlyfOutlines glyf;
  GlyfEncoder encoder;
  ASSERT_TRUE(AppendGlyfGlyph(glyf, Contours({{{0, 0}, {0, 1}, {1, 1}, {1, 0}}}), 2, encoder));
  const std::vector<uint8_t> expected = {
      0x00, 0x01,                                      // one contour
      0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02,  // box
      0x00, 0x03,                                      // its last point
      0x00, 0x00,                                      // no instructions
      0x31, 0x35, 0x33, 0x15,                          // same/same, up 2, right 2, down 2
      0x02,                                            // x: +2
      0x02, 0x02,                                      // y: +2, -2
      0x00, 0x00, 0x00};                               // to a 4-byte boundary
  EXPECT_EQ(glyf.glyphs.bytes, expected);
  EXPECT_EQ(glyf.offsets, (std::vector<uint32_t>{0, 24}));
  EXPECT_EQ(glyf.boxes[0], (GlyfBox{0, 0, 2, 2}));
}

TEST(GlyfTable, GlyphsReadBackAsWritten) {
  // Runs of equal flags beyond one repeat count, deltas of one and two bytes either way,
  // several contours, and an empty glyph between two others.
  std::vector<ContourPoint> diagonal;
  for (int32_t i = 0; i < 600; ++i) diagonal.push_back({i, i});
  diagonal.push_back({0, 599});
  const GlyphContours shapes =
      Contours({{{-3, -2}, {-3, 7}, {5, 7}, {5, -2}}, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}});
  struct Case {
    GlyphContours contours;
    int32_t unitsPerPixel;
  };
  const std::vector<Case> cases = {
      {Contours({diagonal}), 1}, {shapes, 1}, {shapes, 40}, {{}, 64}, {shapes, 1024}};
  GlyfOutlines glyf;
  GlyfEncoder encoder;
  for (const Case& c : cases)
    ASSERT_TRUE(AppendGlyfGlyph(glyf, c.contours, c.unitsPerPixel, encoder));
  ASSERT_EQ(glyf.offsets.size(), cases.size() + 1);
  EXPECT_EQ(glyf.offsets[3], glyf.offsets[4]);  // the empty glyph
  for (size_t g = 0; g < cases.size(); ++g) {
    SCOPED_TRACE("glyph " + std::to_string(g));
    EXPECT_EQ(glyf.offsets[g] % 4, 0u);
    const Case& c = cases[g];
    if (c.contours.points.empty()) continue;
    const Decoded d = Decode(glyf.glyphs.bytes, glyf.offsets[g]);
    EXPECT_EQ(d.endPoints, c.contours.endPoints);
    ASSERT_EQ(d.points.size(), c.contours.points.size());
    int32_t xMin = INT32_MAX, yMin = INT32_MAX, xMax = INT32_MIN, yMax = INT32_MIN;
    for (size_t n = 0; n < d.points.size(); ++n) {
      const ContourPoint want{c.contours.points[n].x * c.unitsPerPixel,
                              c.contours.points[n].y * c.unitsPerPixel};
      EXPECT_EQ(d.points[n], want) << "point " << n;
      EXPECT_TRUE(d.flags[n] & GlyfOnCurve);
      xMin = std::min(xMin, want.x), xMax = std::max(xMax, want.x);
      yMin = std::min(yMin, want.y), yMax = std::max(yMax, want.y);
    }
    EXPECT_EQ(d.box, (GlyfBox{static_cast<int16_t>(xMin), static_cast<int16_t>(yMin),
                              static_cast<int16_t>(xMax), static_cast<int16_t>(yMax)}));
    EXPECT_EQ(glyf.boxes[g], d.box);
    EXPECT_LE(glyf.offsets[g + 1] - glyf.offsets[g] - d.length, 3u);
  }
  EXPECT_EQ(glyf.maxPoints, 601);
  EXPECT_EQ(glyf.maxContours, 2);
  // The diagonal's 599 equal flags go in 3 runs of at most 256 (a flag and a count each),
  // its steps take a byte per coordinate, the step back two bytes of x: 1222 bytes.
  EXPECT_EQ(glyf.offsets[1], 1224u);
}

TEST(GlyfTable, CoordinatesBeyondSixteenBitsAreRefused) {
  auto box = [](int32_t x0, int32_t x1) {
    return Contours({{{x0, 0}, {x0, 1}, {x1, 1}, {x1, 0}}});
  };
  struct Case {
    GlyphContours contours;
    int32_t unitsPerPixel;
    bool fits;
  };
  const std::vector<Case> cases = {
      {box(0, 32767), 1, true},   {box(0, 32768), 1, false},      {box(-32768, -1), 1, true},
      {box(-32768, 0), 1, false}, {box(-17000, 17000), 1, false},  // a span deltas miss
      {box(0, 31), 1024, true},   {box(0, 32), 1024, false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    GlyfOutlines glyf;
    GlyfEncoder encoder;
    const bool written = AppendGlyfGlyph(glyf, cases[i].contours, cases[i].unitsPerPixel, encoder);
    EXPECT_EQ(written, cases[i].fits);
    EXPECT_EQ(glyf.boxes.size(), written ? 1u : 0u);
    EXPECT_EQ(glyf.glyphs.bytes.empty(), !written);
  }
}

TEST(LocaTable, ShortOnlyForEvenOffsetsBelow131072) {
  struct Case {
    std::vector<uint32_t> offsets;
    bool longOffsets;
  };
  const std::vector<Case> cases = {{{0, 0}, false},
                                   {{0, 24, 24, 36}, false},
                                   {{0, 131070}, false},
                                   {{0, 131072}, true},
                                   {{0, 3, 8}, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(LocaNeedsLongOffsets(c.offsets), c.longOffsets) << c.offsets.back();
  }
  TableWriter loca;
  PutLocaOffsets(cases[1].offsets, loca);
  EXPECT_EQ(loca.bytes, (std::vector<uint8_t>{0, 0, 0, 12, 0, 12, 0, 18}));
  loca = {};
  PutLocaOffsets(cases[3].offsets, loca);
  EXPECT_EQ(loca.bytes, (std::vector<uint8_t>{0, 0, 0, 0, 0, 2, 0, 0}));
}

TEST(GaspTable, SmoothedWithoutGridFittingAtEverySize) {
  TableWriter gasp;
  BuildGaspTable(SfntPlan{}, SfntNeeds{}, gasp);
  EXPECT_EQ(gasp.bytes, (std::vector<uint8_t>{0, 1, 0, 1, 0xFF, 0xFF, 0, 0x0A}));
}

}  // namespace
