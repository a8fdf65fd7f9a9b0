#include "platform/lzw_output.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/file_handle.h"
#include "platform/stream_test_util.h"
#include "support/convert_files.h"
#include "support/test_support.h"

namespace {

using testsupport::HaveProgram;
using testsupport::ReadWholeFile;
using testsupport::RunCommand;
using testsupport::ScratchDir;
using testsupport::WriteWholeFile;

// Writes the bytes through the compress stream into path, in pieces of the given size.
void WriteLzw(const std::string& path, const std::vector<uint8_t>& bytes, size_t piece) {
  const FileHandle handle = OpenFileHandle(path.c_str(), OpenFontWrite, FontFilePermission);
  ASSERT_GE(handle, 0);
  FontStreamPtr stream = CreateLzwStreamOnHandle(handle);
  ASSERT_NE(stream, nullptr);
  for (size_t at = 0; at < bytes.size(); at += piece) {
    const size_t n = std::min(piece, bytes.size() - at);
    ASSERT_EQ(FontStreamWrite(*stream, bytes.data() + at, static_cast<long>(n)),
              static_cast<long>(n));
  }
  ASSERT_EQ(CloseFontFile(std::move(stream)), 0);
}

struct LzwCase {
  const char* name;
  std::vector<uint8_t> content;
};

std::vector<LzwCase> Cases() {
  return {
      {"empty", {}},
      {"one byte", {'x'}},
      {"a BDF font", ReadWholeFile(shelltest::ExampleFont("norvane6x12.bdf"))},
      // Codes grow through every width and the table fills: the ratio checks and resets.
      {"varied", streamtest::VariedContent(3 << 20)},
      {"noise", streamtest::NoiseContent(400000)},
      {"zeros", std::vector<uint8_t>(2 << 20, 0)},
  };
}

}  // namespace

// What the stream writes is what compress writes for the same bytes, and both it and our
// reader take it back to the bytes written.
TEST(LzwOutputTest, WritesWhatCompressWrites) {
  if (!HaveProgram("compress")) GTEST_SKIP() << "compress (ncompress) is not installed";
  ScratchDir dir;
  for (const LzwCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    WriteWholeFile(dir.File("plain"), c.content);
    ASSERT_EQ(
        RunCommand("compress -c '" + dir.File("plain") + "' > '" + dir.File("theirs.Z") + "'") & ~2,
        0);
    for (size_t piece : {size_t{1}, size_t{8191}, size_t{1} << 20}) {
      SCOPED_TRACE(piece);
      WriteLzw(dir.File("ours.Z"), c.content, piece);
      EXPECT_EQ(ReadWholeFile(dir.File("ours.Z")), ReadWholeFile(dir.File("theirs.Z")));
      ASSERT_EQ(
          RunCommand("uncompress -c '" + dir.File("ours.Z") + "' > '" + dir.File("back") + "'"), 0);
      EXPECT_EQ(ReadWholeFile(dir.File("back")), c.content);
      EXPECT_EQ(streamtest::ReadFontFileBytes(dir.File("ours.Z")), c.content);
      if (c.content.size() > 100000) break;  // byte-at-a-time is slow and adds nothing here
    }
  }
}

// A write that fails reaches the close, with the system's reason.
TEST(LzwOutputTest, FailedWriteFailsTheClose) {
  const FileHandle handle = OpenFileHandle("/dev/full", OpenFontWrite, FontFilePermission);
  if (handle < 0) GTEST_SKIP() << "no /dev/full";
  FontStreamPtr stream = CreateLzwStreamOnHandle(handle);
  ASSERT_NE(stream, nullptr);
  const std::vector<uint8_t> content = streamtest::NoiseContent(300000);
  FontStreamWrite(*stream, content.data(), static_cast<long>(content.size()));
  errno = 0;
  EXPECT_EQ(CloseFontFile(std::move(stream)), -1);
  EXPECT_EQ(errno, ENOSPC);
}
