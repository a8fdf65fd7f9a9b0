// The conversion of one file: names, messages, replacing the output safely.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/actions.h"
#include "shell/shell_test_files.h"
#include "support/test_support.h"

using shelltest::DefaultLayout;
using testsupport::ReadWholeFile;
using testsupport::ScratchDir;
using testsupport::WriteWholeFile;

namespace {

// Sorted, because directory_iterator promises no order; the tests compare the whole list to show
// that no extra file stays behind.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Converts in a child process whose files may not grow beyond limit bytes.
int ConvertWithFileSizeLimit(const std::string& in, const std::string& out, rlim_t limit) {
  // The child takes the limit alone: a lowered hard limit could not be raised again for the later
  // tests without privileges.
  pid_t pid = ::fork();
  if (pid == 0) {
    // By default SIGXFSZ ends the process. Ignored, the write beyond the limit fails with EFBIG
    // instead, and ConvertFontFile gets an error to report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    // The result goes back as the exit status. _exit skips exit handlers and stdio flushing, which
    // could otherwise repeat the test program's own buffered output.
    ConvertResult r = ConvertFontFile(in, out, DefaultLayout);
    ::_exit(static_cast<int>(r));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // -1 marks a child ended by a signal; exit statuses lie between 0 and 255, so it cannot be taken
  // for one.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Not the start of a PCF file, so finding these bytes again shows that the output was not
// replaced.
const std::vector<uint8_t> OldOutput = {'o', 'l', 'd', ' ', 'p', 'c', 'f'};

}  // namespace

TEST(ConvertNames, OutputNameStopsAtTheFirstDot) {
  struct Case {
    const char* input;
    const char* output;
  };
  // Everything from the first dot goes, so FONT.BDF.Z loses both suffixes at once. With nothing
  // before the dot, as in .hidden, the name is just the extension.
  for (Case c : {Case{"font.bdf", "font.pcf"}, Case{"a.b.bdf", "a.pcf"}, Case{"noext", "noext.pcf"},
                 Case{"FONT.BDF.Z", "FONT.pcf"}, Case{".hidden", ".pcf"}}) {
    EXPECT_EQ(MakeOutputName(c.input), c.output) << c.input;
  }
}

TEST(ConvertNames, MessagesNameTheFileOfTheFailedStep) {
  EXPECT_EQ(ConvertResultMessage(ConvertOk, "in.bdf", "in.pcf"), "");
  EXPECT_EQ(ConvertResultMessage(ConvertOpenInputFailed, "in.bdf", "in.pcf"),
            "Could not open input file 'in.bdf'");
  EXPECT_EQ(ConvertResultMessage(ConvertReadFailed, "in.bdf", "in.pcf"),
            "Could not read input file 'in.bdf'");
  EXPECT_EQ(ConvertResultMessage(ConvertOpenOutputFailed, "in.bdf", "in.pcf"),
            "Could not open output file 'in.pcf'");
  EXPECT_EQ(ConvertResultMessage(ConvertWriteFailed, "in.bdf", "in.pcf"),
            "Could not write output file 'in.pcf'");
}

TEST(ConvertFontFile, ReplacesAnExistingOutputWithTheWholeFont) {
  ScratchDir dir;
  const std::string out = dir.File("cell.pcf");
  WriteWholeFile(out, OldOutput);
  ConvertDetail detail;
  ASSERT_EQ(ConvertFontFile(shelltest::ExampleFont("norvane6x12.bdf"), out, DefaultLayout,
                            &detail),
            ConvertOk)
      << detail.reason;
  std::vector<uint8_t> written = ReadWholeFile(out);
  // The size is asserted before the first four bytes are taken; they are the magic of a PCF file.
  ASSERT_GT(written.size(), 136u);
  EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.begin() + 4),
            (std::vector<uint8_t>{0x01, 'f', 'c', 'p'}));
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"cell.pcf"});

  // The stream form writes the same bytes.
  const std::string viaStream = dir.File("stream.pcf");
  FontStreamPtr stream = CreateFontFile(viaStream.c_str());
  ASSERT_EQ(ConvertFontToStream(shelltest::ExampleFont("norvane6x12.bdf"), std::move(stream),
                                DefaultLayout),
            ConvertOk);
  EXPECT_EQ(ReadWholeFile(viaStream), written);
}

TEST(ConvertFontFile, NewOutputGetsTheUsualPermissions) {
  // 0666 less the mask gives 0644, 0600 and 0666. An output left at the private mode 0600 of a
  // temporary file would pass only under 077.
  for (mode_t mask : {mode_t{022}, mode_t{077}, mode_t{0}}) {
    ScratchDir dir;
    const std::string out = dir.File("cell.pcf");
    // The mask belongs to the whole process and is put back before an ASSERT can leave the test.
    mode_t old = ::umask(mask);
    ConvertResult r = ConvertFontFile(shelltest::ExampleFont("norvane6x12.bdf"), out,
                                      DefaultLayout);
    ::umask(old);
    ASSERT_EQ(r, ConvertOk);
    struct stat st;
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
  }
}

TEST(ConvertFontFile, FailuresLeaveTheOldOutputAndNoOtherFile) {
  ScratchDir dir;
  const std::string font = shelltest::ExampleFont("norvane6x12.bdf");
  const std::string broken = dir.File("broken.bdf");
  WriteWholeFile(broken, std::string(shelltest::BrokenBdf()));
  const std::string out = dir.File("out.pcf");
  WriteWholeFile(out, OldOutput);

  ConvertDetail detail;
  EXPECT_EQ(ConvertFontFile(broken, out, DefaultLayout, &detail),
            ConvertReadFailed);
  EXPECT_GT(detail.line, 0);
  EXPECT_FALSE(detail.reason.empty());
  EXPECT_EQ(ReadWholeFile(out), OldOutput);

  // A write that the file system refuses part way through the file.
  EXPECT_EQ(ConvertWithFileSizeLimit(font, out, 1000), ConvertWriteFailed);
  // The old bytes are intact although the write had begun, so the new font is not written over the
  // existing file in place.
  EXPECT_EQ(ReadWholeFile(out), OldOutput);
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"broken.bdf", "out.pcf"}));

  // An output name that is a directory cannot be replaced.
  const std::string subdir = dir.File("taken.pcf");
  ASSERT_EQ(::mkdir(subdir.c_str(), 0755), 0);
  // Cleared, or the reason left by the broken BDF would satisfy the check below.
  detail = {};
  // A directory in the way is reported as a write failure, not as an output that cannot be opened.
  EXPECT_EQ(ConvertFontFile(font, subdir, DefaultLayout, &detail),
            ConvertWriteFailed);
  EXPECT_FALSE(detail.reason.empty());
  EXPECT_TRUE(std::filesystem::is_directory(subdir));
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"broken.bdf", "out.pcf", "taken.pcf"}));
}

TEST(ConvertFontFile, OpenFailuresSayWhy) {
  ScratchDir dir;
  ConvertDetail detail;
  EXPECT_EQ(ConvertFontFile(dir.File("missing.bdf"), dir.File("missing.pcf"), DefaultLayout,
                            &detail),
            ConvertOpenInputFailed);
  EXPECT_EQ(detail.reason, "No such file or directory");
  EXPECT_FALSE(testsupport::FileExists(dir.File("missing.pcf")));

  detail = {};
  EXPECT_EQ(ConvertFontFile(shelltest::ExampleFont("norvane6x12.bdf"), dir.File("no/such/dir.pcf"),
                            DefaultLayout, &detail),
            ConvertOpenOutputFailed);
  EXPECT_EQ(detail.reason, "No such file or directory");
  // Covers both attempts: neither left a file.
  EXPECT_TRUE(Entries(dir.path()).empty());
}

TEST(ConvertFontFile, FailedStreamWriteIsAWriteFailure) {
  ConvertDetail detail;
  // /dev/full opens normally and then fails each write with ENOSPC, so the error arises in the
  // write step and not on opening.
  FontStreamPtr full = CreateFontStreamOnHandle(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(ConvertFontToStream(shelltest::ExampleFont("norvane-sans-18.bdf"), std::move(full),
                                DefaultLayout, &detail),
            ConvertWriteFailed);
  // Only the start of the reason is fixed; rfind with position 0 tests for a prefix.
  EXPECT_EQ(detail.reason.rfind("write failed", 0), 0u) << detail.reason;
  // A null stream counts as an output that could not be opened.
  EXPECT_EQ(ConvertFontToStream(shelltest::ExampleFont("norvane-sans-18.bdf"), nullptr,
                                DefaultLayout),
            ConvertOpenOutputFailed);
}

TEST(ConvertFontFile, CompressedInputConvertsLikeThePlainFile) {
  if (!testsupport::HaveProgram("gzip")) GTEST_SKIP() << "gzip not installed";
  ScratchDir dir;
  const std::string font = shelltest::ExampleFont("norvane-symbols.bdf");
  // The compressed file is named .bdf, so gzip has to be recognised by its content.
  const std::string packed = dir.File("symbols.bdf");
  ASSERT_EQ(testsupport::RunCommand("gzip -c '" + font + "' > '" + packed + "'"), 0);
  // Both runs take the same layout, since bit and byte order change the bytes compared.
  ASSERT_EQ(ConvertFontFile(font, dir.File("plain.pcf"), {LowBitFirst, HighByteFirst, 8, 4}),
            ConvertOk);
  ASSERT_EQ(ConvertFontFile(packed, dir.File("packed.pcf"), {LowBitFirst, HighByteFirst, 8, 4}),
            ConvertOk);
  EXPECT_EQ(ReadWholeFile(dir.File("plain.pcf")), ReadWholeFile(dir.File("packed.pcf")));
}
