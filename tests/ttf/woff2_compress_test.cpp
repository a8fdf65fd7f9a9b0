#include "ttf/woff2_compress.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Woff2Compress, BytesThatAreNoFontAreRefusedWithAReason) {
  const std::vector<uint8_t> notAFont(64, 0x5A);
  std::vector<uint8_t> out = {1, 2, 3};
  Failure failure;
  EXPECT_FALSE(CompressWoff2(notAFont.data(), notAFont.size(), 11, out, &failure));
  EXPECT_EQ(failure.reason, "the WOFF2 library refused the font");
  EXPECT_TRUE(out.empty());
}

}  // namespace
