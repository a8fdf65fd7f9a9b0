// Writing a PCF file or fonts.dir onto a file system that fills up on the way: the
// failure is reported and the old file stays as it was, with nothing else left behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "fontdir/directory_build.h"
#include "fontdir/font_file_types.h"
#include "platform/text_stream.h"
#include "actions/convert_action.h"
#include "support/test_support.h"

using testsupport::DirectoryEntries;
using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;

namespace {

constexpr long PageBytes = 4096;  // what tmpfs gives a file at a time

// A 64 KB tmpfs mounted for one test; mounting needs root, so others skip.
class SmallFileSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "skipped: mounting a small tmpfs needs root";
    char pattern[] = "/tmp/norvane-full-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    path_ = pattern;
    if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
      const std::string why = std::strerror(errno);
      ::rmdir(path_.c_str());
      path_.clear();
      GTEST_SKIP() << "skipped: cannot mount a tmpfs: " << why;
    }
  }
  void TearDown() override {
    if (path_.empty()) return;
    EXPECT_EQ(::umount(path_.c_str()), 0) << std::strerror(errno);
    ::rmdir(path_.c_str());
  }

  std::string File(const std::string& name) const { return path_ + "/" + name; }

  // Fills the file system with "filler" until freePages pages are left.
  void FillLeaving(long freePages) {
    const int fd = ::open(File("filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::vector<char> chunk(1024, 'x');
    long size = 0;
    for (ssize_t n; (n = ::write(fd, chunk.data(), chunk.size())) > 0;) size += n;
    ASSERT_EQ(errno, ENOSPC);
    ASSERT_EQ(size % PageBytes, 0);
    ASSERT_EQ(::ftruncate(fd, size - freePages * PageBytes), 0);
    ::close(fd);
  }

  std::string path_;
};

const std::string OldText = "old contents\n";
const std::vector<uint8_t> OldBytes(OldText.begin(), OldText.end());

}  // namespace

TEST_F(SmallFileSystem, PcfFileThatDoesNotFitLeavesTheOldOne) {
  // The sample converts to about 4.7 KB: more than one free page, and written out whole
  // at the close.
  const std::string input = std::string(NORVANE_SOURCE_DIR) + "/examples/norvane6x12.bdf";
  for (long freePages : {0L, 1L}) {
    SCOPED_TRACE(std::to_string(freePages) + " pages free");
    const std::string output = File("norvane6x12.pcf");
    WriteWholeFile(output, OldBytes);
    FillLeaving(freePages);
    ConvertDetail detail;
    EXPECT_EQ(
        ConvertFontFile(input, output, GlyphFormat{HighBitFirst, HighByteFirst, 1, 1}, &detail),
        ConvertWriteFailed);
    EXPECT_NE(detail.reason.find(std::strerror(ENOSPC)), std::string::npos) << detail.reason;
    EXPECT_EQ(ReadWholeFile(output), OldBytes);
    EXPECT_EQ(DirectoryEntries(path_), (std::vector<std::string>{"filler", "norvane6x12.pcf"}));
    ::unlink(File("filler").c_str());
  }
}

TEST_F(SmallFileSystem, FontsDirThatDoesNotFitLeavesTheOldOne) {
  RegisterBuiltinFontFileTypes();
  // fonts.scale entries go to fonts.dir as they are: 100 lines of about 80 bytes.
  std::string scale = "100\n";
  for (int i = 0; i < 100; ++i) {
    scale += "scalable" + std::to_string(i) + ".pfa -norvane-scalable" + std::to_string(i) +
             "-medium-r-normal--0-0-0-0-p-0-iso8859-1\n";
  }
  WriteWholeFile(File("fonts.scale"), scale);
  for (long freePages : {0L, 1L}) {
    SCOPED_TRACE(std::to_string(freePages) + " pages free");
    WriteWholeFile(File("fonts.dir"), OldBytes);
    FillLeaving(freePages);
    DirectoryBuildNotes notes;
    EXPECT_EQ(BuildFontDirectory(path_, &notes), DirBuildWriteFailed);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].kind, DirectoryNoteKind::FontsDirNotCreated);
    EXPECT_EQ(notes[0].reason, "No space left on device");
    EXPECT_EQ(ReadWholeFile(File("fonts.dir")), OldBytes);
    EXPECT_EQ(DirectoryEntries(path_),
              (std::vector<std::string>{"filler", "fonts.dir", "fonts.scale"}));
    ::unlink(File("filler").c_str());
  }
  // With the room back the same build succeeds, so the failures above came from the space.
  EXPECT_EQ(BuildFontDirectory(path_), DirBuildOk);
  EXPECT_EQ(ReadWholeFile(File("fonts.dir")).size(), scale.size() + 100 + 1);
}
