#include "ttf/ttf_plan.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/font_builder.h"

namespace {

TEST(TtfPlan, UnitsPerPixelArePowersOfTwoThatKeepEveryFieldWithinItsBits) {
  struct Case {
    int32_t ppem, preferred, extent, advance;
    int32_t unitsPerPixel;
  };
  const Case cases[] = {
      {16, 2048, 16, 16, 128},   // 2048 units per em
      {12, 2048, 14, 6, 128},    // 1536: 3072 would pass the preferred size
      {6, 2048, 12, 6, 256},     // 1536
      {255, 2048, 255, 255, 8},  // 2040
      {16, 2048, 300, 16, 64},   // 300 x 128 passes 32767
      {16, 2048, 16, 600, 64},   // an advance of 600 x 128 passes 65535
      {8, 16, 8, 8, 2},          // at least 16 units per em
      {1, 16384, 20, 20, 1024},  // 16384 units per em at most, and 20 x 2048 passes 32767
      {16, 2048, 40000, 16, 0},  // no unit per pixel fits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TtfUnitsPerPixel(c.ppem, c.preferred, c.extent, c.advance), c.unitsPerPixel)
        << c.ppem << " pixels, extent " << c.extent << ", advance " << c.advance;
  }
}

}  // namespace

namespace {

// 300 glyphs of 8x8 pixels, each with its own ink, so the tracing spans several chunks
// and threads.
Font ManyGlyphFont() {
  testsupport::FontPlan plan;
  for (int code = 0; code < 300; ++code) {
    testsupport::GlyphPlan glyph{code, testsupport::M(0, 8, 8, 6, 2), {}};
    for (int row = 0; row < 8; ++row)
      glyph.image.push_back(static_cast<uint8_t>((code * 37 + row * 11) & 0xFF));
    plan.glyphs.push_back(std::move(glyph));
  }
  plan.properties = {{"FONT", true, "-x-many-medium-r-normal--8-80-75-75-c-80-iso10646-1", 0},
                     {"PIXEL_SIZE", false, "", 8}};
  plan.cellAscent = 6;
  plan.cellDescent = 2;
  plan.bounds = true;
  return testsupport::BuildFont(plan);
}

// The glyf table's bytes and checksum: the glyphs, then the pieces made apart.
std::vector<uint8_t> GlyfBytes(const GlyfOutlines& outlines) {
  std::vector<uint8_t> bytes = outlines.glyphs.bytes;
  for (const TableWriter& piece : outlines.pieces)
    bytes.insert(bytes.end(), piece.bytes.begin(), piece.bytes.end());
  return bytes;
}

uint32_t GlyfChecksum(const GlyfOutlines& outlines) {
  uint32_t sum = outlines.glyphs.checksum;
  for (const TableWriter& piece : outlines.pieces) sum += piece.checksum;
  return sum;
}

}  // namespace

// The writer traces while it builds the bitmap tables: the outlines and left side bearings
// it gets are those of the plan made in one go, and a plan dropped unfinished stops its
// threads.
TEST(TtfPlan, OutlinesTracedAlongsideAreThoseOfTheWholePlan) {
  const Font font = ManyGlyphFont();
  const std::vector<OtbStrikeSource> sources{{&font, "many"}};
  TtfPlan whole, started;
  Failure why;
  ASSERT_TRUE(PlanTtfFont(sources, whole, &why)) << why.reason;
  ASSERT_TRUE(StartTtfPlan(sources, started, &why)) << why.reason;
  EXPECT_EQ(started.sfnt.outlines, nullptr);
  ASSERT_TRUE(started.sfnt.finishOutlines(&why)) << why.reason;
  EXPECT_FALSE(whole.sfnt.finishOutlines);
  EXPECT_EQ(started.sfnt.outlines, &started.outlines);
  EXPECT_EQ(GlyfBytes(started.outlines), GlyfBytes(whole.outlines));
  EXPECT_EQ(GlyfChecksum(started.outlines), GlyfChecksum(whole.outlines));
  EXPECT_GT(whole.outlines.pieces.size(), 1u);
  EXPECT_EQ(started.outlines.offsets, whole.outlines.offsets);
  EXPECT_EQ(started.outlines.boxes, whole.outlines.boxes);
  EXPECT_EQ(started.sfnt.leftBearings, whole.sfnt.leftBearings);
  EXPECT_EQ(started.sfnt.advances, whole.sfnt.advances);
  EXPECT_EQ(started.points, whole.points);
  EXPECT_GT(whole.points, 0u);
  EXPECT_GT(whole.outlines.offsets.size(), 256u);

  for (int i = 0; i < 20; ++i) {
    TtfPlan dropped;
    ASSERT_TRUE(StartTtfPlan(sources, dropped, &why)) << why.reason;
  }
}
