/*
 * Round-trips data through the external gzip program and the project's font file reader, then
 * feeds the reader joined, padded, cut and altered variants of the same output. In the fixture,
 * Gzip turns plain bytes into a real gzip file's bytes and ReadAs stores bytes under a chosen name
 * and reads them back decoded. The tests of read errors and failed probes go below that path and
 * use OpenGzipStream itself. Fixture tests are skipped where gzip is missing; the probe test
 * builds its inputs by hand and runs regardless.
 */
#include "platform/gzip_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/stream_test_util.h"
#include "support/test_support.h"

namespace {

using streamtest::Bytes;
using streamtest::ExpectProbeRefusesWithinFirstBlock;
using streamtest::ReadFontFile;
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
    // A skip raised in SetUp also keeps the test body from running, so the bodies can call Gzip
    // without checking again.
    if (!HaveProgram("gzip")) GTEST_SKIP() << "gzip is not installed";
  }
  // Writes content to a scratch file and returns the bytes of its gzip form.
  std::vector<uint8_t> Gzip(const std::vector<uint8_t>& content) {
    WriteWholeFile(dir.File("plain"), content);
    // With -n the header holds no file name or time, so it is exactly 10 bytes long. The random
    // damage test below counts on that when it starts at offset 10.
    EXPECT_EQ(RunCommand("gzip -n -c '" + dir.File("plain") + "' > '" + dir.File("plain.gz") + "'"),
              0);
    return ReadWholeFile(dir.File("plain.gz"));
  }
  std::optional<std::vector<uint8_t>> ReadAs(const std::string& name,
                                             const std::vector<uint8_t>& file) {
    WriteWholeFile(dir.File(name), file);
    return ReadFontFileBytes(dir.File(name));
  }
  ScratchDir dir;
};

TEST_F(GzipStreamTest, FilesMadeByGzipDecodeWhateverTheirName) {
  // The empty content still makes a gzip file with a header and a trailer, and it must read as
  // zero bytes, not as a failed open.
  const std::vector<std::vector<uint8_t>> contents = {
      {}, Bytes("STARTFONT 2.1\n"), VariedContent(8192), VariedContent(3 << 20)};
  for (const auto& content : contents) {
    const std::vector<uint8_t> gz = Gzip(content);
    EXPECT_EQ(ReadAs("f.pcf.gz", gz), content) << content.size() << " bytes";
    // The same bytes under a name without .gz must decode too: the content decides, not the
    // suffix.
    EXPECT_EQ(ReadAs("f.bdf", gz), content) << content.size() << " bytes";
  }
}

TEST_F(GzipStreamTest, ConcatenatedMembersReadAsOneStream) {
  const std::vector<uint8_t> a = VariedContent(100000);
  const std::vector<uint8_t> b = Bytes("ENDFONT\n");
  std::vector<uint8_t> file = Gzip(a);
  // The empty member sits between two full ones, so a member that yields no bytes must not be
  // taken for the end: 100000 + 0 + 8 bytes are expected.
  for (const auto& part : {std::vector<uint8_t>{}, b}) {
    std::vector<uint8_t> member = Gzip(part);
    file.insert(file.end(), member.begin(), member.end());
  }
  std::vector<uint8_t> expected = a;
  expected.insert(expected.end(), b.begin(), b.end());
  EXPECT_EQ(ReadAs("c.gz", file), expected);
}

// Zero bytes after the last member (tape blocks, padded images) are padding: gzip and
// FreeType read such files too. They may span blocks of the input.
TEST_F(GzipStreamTest, ZeroPaddingAfterTheLastMemberIsIgnored) {
  const std::vector<uint8_t> content = VariedContent(20000);
  // A single zero is shorter than the two-byte gzip signature, so the reader must recognise
  // padding without having a whole signature to compare.
  for (size_t zeros : {size_t{1}, size_t{4}, size_t{9000}, size_t{40000}}) {
    for (int members : {1, 2}) {
      SCOPED_TRACE(testing::Message() << zeros << " zero bytes after " << members << " members");
      std::vector<uint8_t> file = Gzip(content);
      std::vector<uint8_t> expected = content;
      if (members == 2) {
        const std::vector<uint8_t> second = Gzip(Bytes("ENDFONT\n"));
        file.insert(file.end(), second.begin(), second.end());
        expected.insert(expected.end(), {'E', 'N', 'D', 'F', 'O', 'N', 'T', '\n'});
      }
      file.insert(file.end(), zeros, 0);
      WriteWholeFile(dir.File("padded.bdf.gz"), file);
      auto read = ReadFontFile(dir.File("padded.bdf.gz"));
      ASSERT_TRUE(read.has_value());
      // The failure text is checked apart from the bytes, since a reader could hand out all the
      // content and still report the padding as damage.
      EXPECT_EQ(read->failure, "");
      EXPECT_EQ(read->bytes, expected);
    }
  }
}

TEST_F(GzipStreamTest, DamageFailsTheStreamInsteadOfEndingIt) {
  const std::vector<uint8_t> content = VariedContent(400000);
  const std::vector<uint8_t> gz = Gzip(content);
  const size_t size = gz.size();
  // Flipping one bit with XOR changes the byte whatever its value was, so the copy surely differs
  // from gz.
  auto flipped = [&gz](size_t at) {
    std::vector<uint8_t> file = gz;
    file[at] ^= 0x10;
    return file;
  };
  auto cut = [&gz](size_t keep) {
    return std::vector<uint8_t>(gz.begin(), gz.begin() + static_cast<long>(keep));
  };
  std::vector<uint8_t> trailing = gz;
  // The four zeros alone would pass as padding; the two letters after them make the tail an error.
  trailing.insert(trailing.end(), {0, 0, 0, 0, 'x', 'y'});
  std::vector<uint8_t> secondCut = gz;
  const std::vector<uint8_t> second = Gzip(Bytes("ENDFONT\n"));
  // A gzip trailer is 8 bytes, a CRC-32 and then the length. Dropping 4 leaves the second member
  // with its check but no length.
  secondCut.insert(secondCut.end(), second.begin(), second.end() - 4);
  std::vector<uint8_t> memberAfterZeros = gz;
  // Padding ends the data for good: even a complete member behind it counts as damage, unlike one
  // that follows directly.
  memberAfterZeros.insert(memberAfterZeros.end(), 9000, 0);
  memberAfterZeros.insert(memberAfterZeros.end(), second.begin(), second.end());
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    bool intactPrefix;  // the bytes handed out before the failure are the content's
  };
  // Offsets count back from the 8-byte trailer: size - 8 hits the CRC, size - 2 the length, and
  // cut(size - 8) ends right where the deflate data does. A flip in the middle may yield wrong
  // bytes before it is noticed, so only that case makes no claim about the prefix. The last case
  // has the gzip signature but method 7 where deflate is 8, and must fail instead of being read as
  // a plain file.
  const std::vector<Case> cases = {
      {"wrong check", flipped(size - 8), true},
      {"wrong length", flipped(size - 2), true},
      {"damaged deflate data", flipped(size / 2), false},
      {"cut inside the trailer", cut(size - 3), true},
      {"cut before the trailer", cut(size - 8), true},
      {"cut half way", cut(size / 2), true},
      {"bytes after the member that are no member", trailing, true},
      {"second member cut short", secondCut, true},
      {"a member after zero padding", memberAfterZeros, true},
      {"header zlib refuses", {0x1F, 0x8B, 0x07, 0, 0, 0, 0, 0, 0, 3, 'x'}, true},
  };
  for (const Case& c : cases) {
    WriteWholeFile(dir.File("bad.gz"), c.file);
    auto read = ReadFontFile(dir.File("bad.gz"));
    ASSERT_TRUE(read.has_value()) << c.name;
    EXPECT_EQ(read->failure, "damaged gzip data") << c.name;
    if (c.intactPrefix) {
      // The second-member case may yield bytes beyond the 400000 of content, so the comparison
      // stops at the shorter of the two.
      const auto n = static_cast<long>(std::min(read->bytes.size(), content.size()));
      EXPECT_TRUE(std::equal(read->bytes.begin(), read->bytes.begin() + n, content.begin()))
          << c.name;
    }
  }

  // Wherever a byte of the compressed data or the trailer is damaged, the read either fails
  // or gives the content exactly (the check caught nothing to catch).
  uint32_t seed = 7;
  // The fixed seed makes each run damage the same places. The offset skips the 10 header bytes,
  // and the mask lies between 1 and 128, so it is never zero: the first round has seed 3429651764,
  // whose low seven bits are 52, giving mask 53.
  for (int round = 0; round < 20; ++round) {
    std::vector<uint8_t> damaged = gz;
    seed = seed * 1103515245u + 12345u;
    damaged[10 + (seed >> 8) % (damaged.size() - 10)] ^= static_cast<uint8_t>(1 + (seed & 0x7F));
    WriteWholeFile(dir.File("bad.gz"), damaged);
    auto read = ReadFontFile(dir.File("bad.gz"));
    ASSERT_TRUE(read.has_value());
    // Success is possible because the last deflate byte can hold unused bits, and flipping one of
    // those changes nothing in the output.
    if (read->failure.empty()) {
      EXPECT_EQ(read->bytes, content) << round;
    } else {
      EXPECT_EQ(read->failure, "damaged gzip data") << round;
    }
  }
}

TEST_F(GzipStreamTest, ReadErrorOfTheInputIsTheFailureNotDamage) {
  const std::vector<uint8_t> gz = Gzip(VariedContent(100000));
  // Half the file fails in the middle of the deflate data. The whole file fails only once the
  // member is complete and the reader looks for what follows, and that must not pass as a normal
  // end.
  for (size_t keep : {gz.size() / 2, gz.size()}) {
    FontStreamPtr input = streamtest::StreamFailingAfter(
        std::vector<uint8_t>(gz.begin(), gz.begin() + static_cast<long>(keep)));
    ASSERT_NE(input, nullptr);
    FontStreamPtr stream = OpenGzipStream(input);
    ASSERT_NE(stream, nullptr);
    // The bytes are dropped: opening succeeds on the intact header, and the failure shows only
    // after the stream has been read to its end.
    streamtest::ReadAllBytes(*stream);
    ASSERT_NE(FontStreamFailureText(*stream), nullptr) << keep;
    EXPECT_STREQ(FontStreamFailureText(*stream), std::strerror(EIO)) << keep;
  }
}

TEST_F(GzipStreamTest, SkipDecodesForward) {
  const std::vector<uint8_t> content = VariedContent(200000);
  WriteWholeFile(dir.File("s.gz"), Gzip(content));
  FontStreamPtr stream = OpenFontFile(dir.File("s.gz").c_str());
  ASSERT_NE(stream, nullptr);
  streamtest::ExpectSkipsLandOn(*stream, content, {0L, 10L, 8182L, 8192L, 50000L}, 1000000);
}

TEST(GzipProbeTest, FailedAttemptStaysInsideTheFirstBlock) {
  ScratchDir dir;
  // Three near misses: input that ends after the first signature byte, a right first byte with a
  // wrong second, and text that differs at once.
  for (const auto& file :
       {std::vector<uint8_t>{0x1F}, std::vector<uint8_t>{0x1F, 0x8C, 'a'}, Bytes("plain text")}) {
    WriteWholeFile(dir.File("f"), file);
    ExpectProbeRefusesWithinFirstBlock(dir.File("f"), file.size(), OpenGzipStream, 1);
  }
}

}  // namespace
