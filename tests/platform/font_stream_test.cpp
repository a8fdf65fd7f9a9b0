#include "platform/font_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <string>
#include <vector>

#include "platform/stream_test_util.h"
#include "support/test_support.h"

namespace {

using streamtest::Bytes;
using streamtest::ReadFontFileBytes;
using testsupport::ScratchDir;
using testsupport::WriteWholeFile;

// Gives -1 when the path cannot be examined, so a missing file is not taken for an empty one.
long FileSize(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// Multiplying by 31 alone would repeat every 256 bytes and could hide data taken from the wrong
// place. The i / 251 term shifts the sequence: byte 0 is 0, while byte 256 is 7936 + 1, whose low
// eight bits give 1.
std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>((i * 31 + i / 251) & 0xFF);
  return bytes;
}

TEST(FontStreamTest, FilesThatAreNotCompressedReadFromTheirFirstByte) {
  const std::vector<std::vector<uint8_t>> contents = {
      {},                                // empty: the first get is already the end
      {0x1F},                            // a lone 0x1F is no header
      {0x1F, 0x9D},                      // header cut short
      {0x1F, 0x1F, 0x9D, 0x90},          // magic one byte late
      {0x1F, 0x8C, 'S', 'T', 'A'},       // neither compress nor gzip
      Bytes("STARTFONT 2.1\nFONT x\n"),  // ordinary text
  };
  ScratchDir dir;
  for (const auto& content : contents) {
    WriteWholeFile(dir.File("f.bdf"), content);
    auto read = ReadFontFileBytes(dir.File("f.bdf"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, content) << "file of " << content.size() << " bytes";
  }
}

TEST(FontStreamTest, CompressionIsRecognisedByContentNotByName) {
  ScratchDir dir;
  // "abababab" as compress writes it.
  const std::vector<uint8_t> compressed = {0x1F, 0x9D, 0x90, 0x61, 0xC4, 0x04, 0x1C, 0x28, 0x06};
  WriteWholeFile(dir.File("x.bdf"), compressed);
  EXPECT_EQ(ReadFontFileBytes(dir.File("x.bdf")), Bytes("abababab"));
  WriteWholeFile(dir.File("y.bdf.Z"), std::string("STARTFONT 2.1\n"));
  EXPECT_EQ(ReadFontFileBytes(dir.File("y.bdf.Z")), Bytes("STARTFONT 2.1\n"));
}

// A pipe that hands out the first byte alone: the probes still see the whole header.
TEST(FontStreamTest, CompressedDataThroughAPipeIsRecognisedWhateverTheReadSizes) {
  const std::vector<std::vector<uint8_t>> forms = {
      // "abababab" as compress writes it, and as gzip does.
      {0x1F, 0x9D, 0x90, 0x61, 0xC4, 0x04, 0x1C, 0x28, 0x06},
      {0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0x4B, 0x4C,
       0x4A, 0x04, 0x43, 0x00, 0xE8, 0x0F, 0x83, 0x52, 0x08, 0x00, 0x00, 0x00},
  };
  for (const std::vector<uint8_t>& compressed : forms) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::thread writer([&] {
      EXPECT_EQ(::write(fds[1], compressed.data(), 1), 1);
      // The rest goes only once the reader has taken the first byte, so that it has read it
      // alone; the bound only keeps a reader that never reads from hanging the suite.
      int waiting = 1;
      for (int polls = 0; polls < 60000 && waiting > 0; ++polls) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (::ioctl(fds[1], FIONREAD, &waiting) != 0) waiting = 0;
      }
      EXPECT_EQ(waiting, 0);
      EXPECT_EQ(::write(fds[1], compressed.data() + 1, compressed.size() - 1),
                static_cast<ssize_t>(compressed.size() - 1));
      ::close(fds[1]);
    });
    FontStreamPtr stream = OpenFontStreamOnHandle(fds[0]);
    ASSERT_NE(stream, nullptr);
    const std::vector<uint8_t> text = streamtest::ReadAllBytes(*stream);
    writer.join();
    EXPECT_EQ(text, Bytes("abababab")) << "magic " << int{compressed[1]};
    EXPECT_EQ(stream->failure, 0);
  }
}

TEST(FontStreamTest, ReadErrorsFailTheStreamInsteadOfEndingIt) {
  ScratchDir dir;
  WriteWholeFile(dir.File("gz"), std::vector<uint8_t>{0x1F, 0x8B, 8, 0});
  ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0755), 0);
  // Each case owns its stream, so the loop takes the cases by reference and moves the stream out
  // at the close.
  struct Case {
    const char* name;
    FontStreamPtr stream;
    const char* failure;
  };
  Case cases[] = {
      {"a directory", OpenFontFile(dir.File("sub").c_str()), "Is a directory"},
      // Every probe for compressed content meets the error, and none takes it for plain text.
      {"a handle not open for reading",
       OpenFontStreamOnHandle(::open(dir.File("gz").c_str(), O_WRONLY)), "Bad file descriptor"},
  };
  for (Case& c : cases) {
    ASSERT_NE(c.stream, nullptr) << c.name;
    FontStream& stream = *c.stream;
    // Opening succeeds and the first get meets the error. The failure then sticks: the later get,
    // the skip and the finish return -1 too, while closing the input still returns 0.
    EXPECT_EQ(FontStreamGetByte(stream), -1) << c.name;
    ASSERT_NE(FontStreamFailureText(stream), nullptr) << c.name;
    EXPECT_STREQ(FontStreamFailureText(stream), c.failure) << c.name;
    EXPECT_EQ(FontStreamGetByte(stream), -1) << c.name;
    EXPECT_EQ(FontStreamSkip(stream, 10), -1) << c.name;
    EXPECT_EQ(FinishFontStreamInput(stream), -1) << c.name;
    EXPECT_EQ(CloseFontFile(std::move(c.stream)), 0) << c.name;
  }
}

TEST(FontStreamTest, InputsThatEndCleanlyFinishWithoutFailure) {
  ScratchDir dir;
  const std::vector<uint8_t> content = Pattern(20000);
  WriteWholeFile(dir.File("f"), content);
  FontStreamPtr file = OpenFontFile(dir.File("f").c_str());
  ASSERT_NE(file, nullptr);
  FontStreamPtr memory = OpenFontStreamOnMemory(content.data(), content.size());
  ASSERT_NE(memory, nullptr);
  for (FontStream* stream : {file.get(), memory.get()}) {
    EXPECT_EQ(FontStreamGetByte(*stream), content[0]);
    // Just one of the 20000 bytes has been read; the finish still succeeds, and the get after it
    // returns -1 although content was left unread.
    EXPECT_EQ(FinishFontStreamInput(*stream), 0);
    EXPECT_EQ(FontStreamFailureText(*stream), nullptr);
    EXPECT_EQ(FontStreamGetByte(*stream), -1);
  }
}

TEST(FontStreamTest, OpenAndCreateFailuresGiveNoStream) {
  ScratchDir dir;
  EXPECT_EQ(OpenFontFile(dir.File("missing.bdf").c_str()), nullptr);
  EXPECT_EQ(CreateFontFile(dir.File("no/such/dir/out.pcf").c_str()), nullptr);
}

TEST(FontStreamTest, SkipReadsForwardAcrossBlocks) {
  ScratchDir dir;
  const std::vector<uint8_t> content = Pattern(30000);
  WriteWholeFile(dir.File("f"), content);
  FontStreamPtr stream = OpenFontFile(dir.File("f").c_str());
  ASSERT_NE(stream, nullptr);

  std::vector<uint8_t> head(8092);
  ASSERT_EQ(FontStreamRead(*stream, head.data(), 8092), 8092);
  ASSERT_EQ(stream->remaining, 100);
  // The read left 100 bytes in the block, so this skip has to go 9900 bytes past it. Afterwards
  // the block has nothing left, and the next get continues at 8092 + 10000 = 18092.
  EXPECT_GE(FontStreamSkip(*stream, 10000), 0);
  EXPECT_EQ(stream->remaining, 0);
  EXPECT_EQ(FontStreamGetByte(*stream), content[18092]);

  // Inside the block a skip only moves the cursor.
  const int32_t before = stream->remaining;
  EXPECT_GE(FontStreamSkip(*stream, 50), 0);
  EXPECT_EQ(stream->remaining, before - 50);
  // The get before the skip took byte 18092, so the skip starts at 18093 and ends at 18143.
  EXPECT_EQ(FontStreamGetByte(*stream), content[18143]);

  EXPECT_EQ(FontStreamSkip(*stream, 20000), -1);  // the data ends first
  EXPECT_EQ(FontStreamGetByte(*stream), -1);
}

TEST(FontStreamTest, OutputReachesTheFileInWholeBlocksAndTheRestAtClose) {
  ScratchDir dir;
  constexpr size_t B = FontFileOutputBlockBytes;
  // sizeBeforeClose is the file's size once count bytes are put: 0 for B - 1, since no block is
  // full, and B for B + 1, since the odd byte waits for the close.
  struct Case {
    size_t count;
    long sizeBeforeClose;
  };
  for (Case c :
       {Case{B - 1, 0}, Case{B, long{B}}, Case{B + 1, long{B}}, Case{2 * B, long{2 * B}}}) {
    std::vector<uint8_t> content = Pattern(c.count);
    content[B - 1 < c.count ? B - 1 : 0] = 0xFF;  // 0xFF as a block's last byte is data
    const std::string path = dir.File("out" + std::to_string(c.count));
    FontStreamPtr stream = CreateFontFile(path.c_str());
    ASSERT_NE(stream, nullptr);
    for (size_t i = 0; i + 1 < c.count; ++i) ASSERT_GE(FontStreamPutByte(*stream, content[i]), 0);
    // One byte is still to come here. With a count of B the file stays empty until the put below
    // completes the block; with 2 * B it holds one block and then grows to two.
    EXPECT_EQ(FileSize(path), c.count > B ? long{B} : 0) << c.count;
    ASSERT_GE(FontStreamPutByte(*stream, content.back()), 0);
    EXPECT_EQ(FileSize(path), c.sizeBeforeClose) << c.count;
    EXPECT_EQ(CloseFontFile(std::move(stream)), 0);
    EXPECT_EQ(testsupport::ReadWholeFile(path), content) << c.count;
  }
}

TEST(FontStreamTest, WriteReturnsCountOrFailure) {
  ScratchDir dir;
  const std::vector<uint8_t> content = Pattern(20000);
  FontStreamPtr stream = CreateFontFile(dir.File("out").c_str());
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(FontStreamWrite(*stream, content.data(), 12345), 12345);
  EXPECT_EQ(FontStreamWrite(*stream, content.data() + 12345, 7655), 7655);
  EXPECT_EQ(CloseFontFile(std::move(stream)), 0);
  EXPECT_EQ(testsupport::ReadWholeFile(dir.File("out")), content);
}

// /dev/full can be opened for writing but fails writes with ENOSPC, so errors appear exactly when
// a block is written out.
TEST(FontStreamTest, FailedWriteOutsAreReportedAndCloseStillClosesTheHandle) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  constexpr long B = FontFileOutputBlockBytes;
  const std::vector<uint8_t> content = Pattern(B);

  // A full block that cannot be written fails the put that completes it.
  FileHandle handle = OpenFileHandle("/dev/full", OpenFontWrite, FontFilePermission);
  ASSERT_GE(handle, 0);
  FontStreamPtr stream = CreateFontStreamOnHandle(handle);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(FontStreamWrite(*stream, content.data(), B - 1), B - 1);
  EXPECT_EQ(FontStreamPutByte(*stream, 0xFF), -1);
  EXPECT_EQ(FontStreamWrite(*stream, content.data(), B), -1);
  EXPECT_EQ(CloseFontFile(std::move(stream)), 0);  // nothing was left in the block

  // The last partial block fails at close: the writer sees -1, the handle is gone.
  handle = OpenFileHandle("/dev/full", OpenFontWrite, FontFilePermission);
  ASSERT_GE(handle, 0);
  stream = CreateFontStreamOnHandle(handle);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(FontStreamWrite(*stream, content.data(), 100), 100);
  EXPECT_EQ(CloseFontFile(std::move(stream)), -1);
  // F_GETFD fails with EBADF on a descriptor that is not open, which shows that the failed close
  // still released the handle. Clearing errno first keeps an older value from passing the check.
  errno = 0;
  EXPECT_EQ(::fcntl(handle, F_GETFD), -1);
  EXPECT_EQ(errno, EBADF);
}

}  // namespace
