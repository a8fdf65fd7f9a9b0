/*
 * Checks the gzip output stream by writing varied content through it and reading the file back,
 * with the font file reader and, where installed, the gzip program. WriteGzip does the writing and
 * returns the close's result, which is where the write failures are looked for. A last test covers
 * FontStreamStartsWith, which looks at the next bytes of an input stream without using them up.
 */
#include "platform/gzip_output.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <string>
#include <vector>

#include "platform/stream_peek.h"
#include "platform/stream_test_util.h"
#include "support/test_support.h"

namespace {

using streamtest::ReadFontFileBytes;
using streamtest::VariedContent;
using testsupport::HaveProgram;
using testsupport::ReadWholeFile;
using testsupport::RunCommand;
using testsupport::ScratchDir;

// Writes content through a gzip stream on path, byte by byte and in runs by turns, so
// that block ends fall in both; the close's result.
int WriteGzip(const std::string& path, const std::vector<uint8_t>& content) {
  FileHandle handle = OpenFileHandle(path.c_str(), OpenFontWrite, FontFilePermission);
  EXPECT_GE(handle, 0) << path;
  FontStreamPtr stream = CreateGzipStreamOnHandle(handle);
  EXPECT_NE(stream, nullptr);
  size_t at = 0;
  // Runs go 1, 4, 13, 40 and so on. The remainder keeps them below 20000, so 29524 becomes 9524,
  // and the minimum stops the last run at the content's end.
  for (size_t run = 1; at < content.size(); run = run * 3 + 1) {
    const size_t n = std::min(run % 20000, content.size() - at);
    if (n == 1) {
      FontStreamPutByte(*stream, content[at]);
    } else {
      FontStreamPutBytes(*stream, content.data() + at, static_cast<long>(n));
    }
    at += n;
  }
  // The results of the puts are not looked at, so an earlier write failure has to show here.
  return CloseFontFile(std::move(stream));
}

TEST(GzipOutput, WhatIsWrittenReadsBackThroughOurReaderAndGzip) {
  ScratchDir dir;
  for (size_t size : {size_t{0}, size_t{1}, size_t{8191}, size_t{8192}, size_t{3} << 20}) {
    SCOPED_TRACE(size);
    const std::vector<uint8_t> content = VariedContent(size);
    const std::string path = dir.File("out.gz");
    ASSERT_EQ(WriteGzip(path, content), 0);
    // Ten bytes of header and eight of trailer make 18 the least size, even for empty content.
    const std::vector<uint8_t> file = ReadWholeFile(path);
    // gzip magic, deflate, and the flag of the best compression.
    ASSERT_GE(file.size(), 18u);
    EXPECT_EQ(file[0], 0x1F);
    EXPECT_EQ(file[1], 0x8B);
    EXPECT_EQ(file[2], 8);
    EXPECT_EQ(file[8], 2);
    EXPECT_EQ(ReadFontFileBytes(path), content);
    // For empty or one-byte content the header and trailer alone outweigh the data, so the ratio
    // is checked only on the large case.
    if (size > 8192) {
      EXPECT_LT(file.size(), content.size() / 2);
    }
    if (HaveProgram("gzip")) {
      EXPECT_EQ(RunCommand("gzip -t '" + path + "'"), 0);
    }
  }
}

TEST(GzipOutput, AFailedWriteFailsTheClose) {
  const std::vector<uint8_t> content = VariedContent(100000);
  // /dev/full opens normally but refuses the data with ENOSPC.
  EXPECT_EQ(WriteGzip("/dev/full", content), -1);
  EXPECT_EQ(WriteGzip("/dev/full", {}), -1);  // even the header and trailer do not fit
}

TEST(StreamPeek, TheBytesLookedAtAreStillHandedOut) {
  ScratchDir dir;
  const std::vector<uint8_t> content = VariedContent(20000);
  testsupport::WriteWholeFile(dir.File("f"), content);
  FontStreamPtr stream = OpenFontFile(dir.File("f").c_str());
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(FontStreamStartsWith(*stream, content.data(), 4));
  // Flipping the lowest bit gives a byte that surely differs from the first one.
  const uint8_t other[] = {static_cast<uint8_t>(content[0] ^ 1)};
  EXPECT_FALSE(FontStreamStartsWith(*stream, other, 1));
  EXPECT_EQ(streamtest::ReadAllBytes(*stream), content);
  EXPECT_FALSE(FontStreamStartsWith(*stream, content.data(), 1));  // the data has ended

  testsupport::WriteWholeFile(dir.File("short"), std::vector<uint8_t>{1, 'f'});
  FontStreamPtr shortStream = OpenFontFile(dir.File("short").c_str());
  const uint8_t header[] = {1, 'f', 'c', 'p'};
  // The two bytes present match, but a header cut short is no match, and both must still be
  // readable afterwards.
  EXPECT_FALSE(FontStreamStartsWith(*shortStream, header, 4));
  EXPECT_EQ(streamtest::ReadAllBytes(*shortStream), (std::vector<uint8_t>{1, 'f'}));
}

}  // namespace
