#include "ttf/ttf_plan.h"

#include <gtest/gtest.h>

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
