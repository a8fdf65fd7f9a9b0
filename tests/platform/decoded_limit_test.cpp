// The limit on decoded bytes: compress and gzip data may inflate to 64 MiB plus 64 bytes
// per compressed byte, and a bomb ends with its own failure instead of filling memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/decoded_stream.h"
#include "platform/stream_test_util.h"
#include "support/bomb_files.h"
#include "support/test_support.h"

namespace {

using bombfiles::MiB;

struct BombCase {
  const char* name;
  bool compress;       // made by the compress program, else gzip members
  uint64_t mebibytes;  // blank lines inside
  bool overLimit;
};

class DecodedLimitTest : public ::testing::TestWithParam<BombCase> {
 protected:
  // The file of the case, or empty when compress is missing.
  std::string Make() {
    const BombCase& c = GetParam();
    const std::string path = dir.File(c.compress ? "bomb.bdf.Z" : "bomb.bdf.gz");
    if (c.compress) {
      if (!bombfiles::WriteCompressBlankLines(path, "STARTFONT 2.1\n", c.mebibytes, "ENDFONT\n"))
        return {};
    } else {
      testsupport::WriteWholeFile(
          path, bombfiles::GzipBlankLines("STARTFONT 2.1\n", c.mebibytes, "ENDFONT\n"));
    }
    return path;
  }
  testsupport::ScratchDir dir;
};

TEST_P(DecodedLimitTest, BombsStopAtTheLimitAndSmallerDataDecodesWhole) {
  const BombCase& c = GetParam();
  const std::string path = Make();
  if (path.empty()) GTEST_SKIP() << "compress (ncompress) is not installed";
  const uint64_t fileBytes = testsupport::ReadWholeFile(path).size();
  const uint64_t decoded = c.mebibytes * MiB + 22;
  ASSERT_LT(fileBytes * 500, decoded) << "the case must be a bomb of at least 500 to 1";
  std::optional<streamtest::FontFileRead> read = streamtest::ReadFontFile(path);
  ASSERT_TRUE(read.has_value());
  if (c.overLimit) {
    EXPECT_EQ(read->failure, DecodedLimitFailure);
    // Everything up to the limit was handed out, and not a block more.
    EXPECT_LE(read->bytes.size(), DecodedAllowanceBytes + DecodedBytesPerEncodedByte * fileBytes);
    EXPECT_GE(read->bytes.size(), DecodedAllowanceBytes - FontStreamBlockSize);
  } else {
    EXPECT_EQ(read->failure, "");
    EXPECT_EQ(read->bytes.size(), decoded);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, DecodedLimitTest,
                         ::testing::Values(BombCase{"GzipOver", false, 256, true},
                                           BombCase{"GzipUnder", false, 48, false},
                                           BombCase{"CompressOver", true, 128, true},
                                           BombCase{"CompressUnder", true, 48, false}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
