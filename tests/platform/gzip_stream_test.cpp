#include "platform/gzip_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/file_stream.h"
#include "platform/stream_test_util.h"
#include "support/test_support.h"

namespace {

using streamtest::Bytes;
using streamtest::ExpectProbeRefusesWithinFirstBlock;
using streamtest::ReadFontFileBytes;
using streamtest::VariedContent;
using testsupport::HaveProgram;
using testsupport::ReadWholeFile;
using testsupport::RunCommand;
using testsupport::ScratchDir;
using testsupport::WriteWholeFile;

class GzipStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveProgram("gzip")) GTEST_SKIP() << "gzip is not installed";
  }
  // Writes content to a scratch file and returns the bytes of its gzip form.
  std::vector<uint8_t> Gzip(const std::vector<uint8_t>& content) {
    WriteWholeFile(dir.File("plain"), content);
    EXPECT_EQ(RunCommand("gzip -n -c '" + dir.File("plain") + "' > '" + dir.File("plain.gz") + "'"), 0);
    return ReadWholeFile(dir.File("plain.gz"));
  }
  std::optional<std::vector<uint8_t>> ReadAs(const std::string& name, const std::vector<uint8_t>& file) {
    WriteWholeFile(dir.File(name), file);
    return ReadFontFileBytes(dir.File(name));
  }
  ScratchDir dir;
};

TEST_F(GzipStreamTest, FilesMadeByGzipDecodeWhateverTheirName) {
  const std::vector<std::vector<uint8_t>> contents = {
      {}, Bytes("STARTFONT 2.1\n"), VariedContent(8192), VariedContent(3 << 20)};
  for (const auto& content : contents) {
    const std::vector<uint8_t> gz = Gzip(content);
    EXPECT_EQ(ReadAs("f.pcf.gz", gz), content) << content.size() << " bytes";
    EXPECT_EQ(ReadAs("f.bdf", gz), content) << content.size() << " bytes";
  }
}

TEST_F(GzipStreamTest, ConcatenatedMembersReadAsOneStream) {
  const std::vector<uint8_t> a = VariedContent(100000);
  const std::vector<uint8_t> b = Bytes("ENDFONT\n");
  std::vector<uint8_t> file = Gzip(a);
  for (const auto& part : {std::vector<uint8_t>{}, b}) {
    std::vector<uint8_t> member = Gzip(part);
    file.insert(file.end(), member.begin(), member.end());
  }
  std::vector<uint8_t> expected = a;
  expected.insert(expected.end(), b.begin(), b.end());
  EXPECT_EQ(ReadAs("c.gz", file), expected);
}

TEST_F(GzipStreamTest, DamageEndsTheDataWithoutHarm) {
  const std::vector<uint8_t> content = VariedContent(400000);
  const std::vector<uint8_t> gz = Gzip(content);

  // Bytes after the last member that are no member are not data.
  std::vector<uint8_t> trailing = gz;
  trailing.insert(trailing.end(), {0, 0, 0, 0, 'x', 'y'});
  EXPECT_EQ(ReadAs("t.gz", trailing), content);

  // A cut file gives the first part of the content.
  auto cut = ReadAs("cut.gz", std::vector<uint8_t>(gz.begin(), gz.begin() + gz.size() / 2));
  ASSERT_TRUE(cut.has_value());
  EXPECT_GT(cut->size(), 0u);
  EXPECT_LT(cut->size(), content.size());
  EXPECT_TRUE(std::equal(cut->begin(), cut->end(), content.begin()));

  // Only the gzip magic, then a header that zlib refuses: nothing at all.
  EXPECT_EQ(ReadAs("h.gz", {0x1F, 0x8B, 0x07, 0, 0, 0, 0, 0, 0, 3, 'x'}), std::vector<uint8_t>{});

  uint32_t seed = 7;
  for (int round = 0; round < 20; ++round) {
    std::vector<uint8_t> damaged = gz;
    seed = seed * 1103515245u + 12345u;
    damaged[10 + (seed >> 8) % (damaged.size() - 10)] ^= static_cast<uint8_t>(1 + (seed & 0x7F));
    auto got = ReadAs("bad.gz", damaged);  // must end, within bounds
    ASSERT_TRUE(got.has_value());
  }
}

TEST_F(GzipStreamTest, SkipDecodesForward) {
  const std::vector<uint8_t> content = VariedContent(200000);
  WriteWholeFile(dir.File("s.gz"), Gzip(content));
  FontStreamPtr stream = OpenFontFile(dir.File("s.gz").c_str());
  ASSERT_NE(stream, nullptr);
  size_t position = 0;
  for (long skip : {0L, 10L, 8182L, 8192L, 50000L}) {
    ASSERT_EQ(FontStreamSkip(*stream, skip), 0);
    position += skip;
    ASSERT_EQ(FontStreamGetByte(*stream), content[position]) << position;
    ++position;
  }
  EXPECT_EQ(FontStreamSkip(*stream, 1000000), -1);
  EXPECT_EQ(FontStreamGetByte(*stream), -1);
}

TEST(GzipProbeTest, FailedAttemptStaysInsideTheFirstBlock) {
  ScratchDir dir;
  for (const auto& file : {std::vector<uint8_t>{0x1F}, std::vector<uint8_t>{0x1F, 0x8C, 'a'},
                           Bytes("plain text")}) {
    WriteWholeFile(dir.File("f"), file);
    ExpectProbeRefusesWithinFirstBlock(dir.File("f"), file.size(), OpenGzipStream, 1);
  }
}

}  // namespace
