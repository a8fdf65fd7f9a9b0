#include "platform/gzip_whole_output.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/file_stream.h"
#include "platform/gzip_chunks.h"
#include "platform/stream_test_util.h"
#include "support/test_support.h"

namespace {

using streamtest::ReadFontFileBytes;
using streamtest::VariedContent;
using testsupport::ReadWholeFile;
using testsupport::RunCommand;
using testsupport::ScratchDir;

int WriteWhole(FileHandle handle, const std::vector<uint8_t>& content) {
  FontStreamPtr stream = CreateWholeGzipStreamOnHandle(handle);
  EXPECT_NE(stream, nullptr);
  if (!stream) return -1;
  FontStreamPutBytes(*stream, content.data(), static_cast<long>(content.size()));
  return CloseFontFile(std::move(stream));
}

// A new file compressed in place and the same bytes sent through a pipe make one file, which
// decodes to the content and, but for the tiniest content, is no larger than gzip -9 makes.
TEST(WholeGzipOutput, InPlaceAndGatheredOutputAreTheSameFile) {
  ScratchDir dir;
  // Sizes around the output block and the compressed pieces, an exact number of pieces, and
  // noise, whose compressed pieces are larger than the plain bytes they were made from.
  std::vector<std::vector<uint8_t>> contents;
  for (size_t size : {size_t{0}, size_t{1}, size_t{FontFileOutputBlockBytes} + 1, size_t{3} << 20,
                      2 * GzipChunkBytes})
    contents.push_back(VariedContent(size));
  contents.push_back(streamtest::NoiseContent(2 * GzipChunkBytes + 12345));
  // Noise and then text: the pieces held back go out once the text has made room.
  contents.push_back(streamtest::NoiseContent(GzipChunkBytes));
  const std::vector<uint8_t> text = VariedContent(2 * GzipChunkBytes);
  contents.back().insert(contents.back().end(), text.begin(), text.end());
  for (const std::vector<uint8_t>& content : contents) {
    const size_t size = content.size();
    SCOPED_TRACE(size);
    const std::string inPlace = dir.File("in-place.gz"), piped = dir.File("piped.gz");
    ASSERT_EQ(
        WriteWhole(::open(inPlace.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), content),
        0);
    // Write-only: the plain bytes could not be read back, so they are gathered in memory.
    ASSERT_EQ(
        WriteWhole(::open(piped.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), content),
        0);
    const std::vector<uint8_t> file = ReadWholeFile(inPlace);
    EXPECT_EQ(file, ReadWholeFile(piped));
    ASSERT_GE(file.size(), 18u);
    EXPECT_EQ(file[0], 0x1F);
    EXPECT_EQ(file[1], 0x8B);
    EXPECT_EQ(ReadFontFileBytes(inPlace), content);
    if (testsupport::HaveProgram("gzip")) {
      EXPECT_EQ(RunCommand("gzip -t '" + inPlace + "'"), 0);
      // A byte or none makes a member 3 bytes longer than gzip's; anything of size is smaller.
      if (size < 2) continue;
      testsupport::WriteWholeFile(dir.File("plain"), content);
      ASSERT_EQ(
          RunCommand("gzip -9 -n -c '" + dir.File("plain") + "' > '" + dir.File("nine.gz") + "'"),
          0);
      EXPECT_LE(file.size(), ReadWholeFile(dir.File("nine.gz")).size());
    }
  }
}

TEST(WholeGzipOutput, AFailedWriteFailsTheClose) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  EXPECT_EQ(WriteWhole(::open("/dev/full", O_WRONLY | O_CLOEXEC), VariedContent(100000)), -1);
  EXPECT_EQ(WriteWhole(::open("/dev/full", O_WRONLY | O_CLOEXEC), {}), -1);
}

}  // namespace
