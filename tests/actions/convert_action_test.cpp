// The conversion of one file: names, messages, replacing the output safely.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "actions/convert_action.h"
#include "support/convert_files.h"
#include "support/test_support.h"

using shelltest::DefaultLayout;
using testsupport::DirectoryEntries;
using testsupport::ReadWholeFile;
using testsupport::ScratchDir;
using testsupport::WriteWholeFile;

namespace {

// Converts in a child process whose files may not grow beyond limit bytes.
int ConvertWithFileSizeLimit(const std::string& in, const std::string& out, rlim_t limit) {
  // The limit and the signal setting change only the child; the test process must go on writing
  // files freely.
  pid_t pid = ::fork();
  if (pid == 0) {
    // By default this signal would end the child. Ignored, it lets the write fail with an error
    // that the conversion can report and clean up after.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    // The result travels as the exit status; its values 0 to 4 fit there.
    ConvertResult r = ConvertFontFile(in, out, DefaultLayout);
    ::_exit(static_cast<int>(r));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // -1 is no ConvertResult, so a child ended by a signal cannot match an expected result.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Does not begin like a PCF, so finding exactly these bytes later shows that the output was left
// alone.
const std::vector<uint8_t> OldOutput = {'o', 'l', 'd', ' ', 'p', 'c', 'f'};

}  // namespace

// The whole name is kept: X font names hold dots ("7x14-JISX0201.1976-0").
TEST(ConvertNames, OutputNameKeepsTheWholeBaseName) {
  struct Case {
    const char* input;
    const char* output;
  };
  // The rows expect a compression suffix to go first and then one font suffix:
  // "foo.iso8859-1.bdf.gz" loses ".gz" and ".bdf". In "x.gz.bdf" the ".gz" is not last and stays.
  // Unknown endings such as ".txt" and the lower-case ".z" stay, and so do names that would be
  // left empty, such as ".bdf".
  for (Case c :
       {Case{"font.bdf", "font.pcf"}, Case{"a.b.bdf", "a.b.pcf"}, Case{"noext", "noext.pcf"},
        Case{"7x14-JISX0201.1976-0.bdf", "7x14-JISX0201.1976-0.pcf"},
        Case{"foo.iso8859-1.bdf.gz", "foo.iso8859-1.pcf"}, Case{"FONT.BDF.Z", "FONT.pcf"},
        Case{"x.pcf.gz", "x.pcf"}, Case{"x.PCF", "x.PCF"}, Case{"a.txt", "a.txt.pcf"},
        Case{"x.gz.bdf", "x.gz.pcf"}, Case{".hidden", ".hidden.pcf"}, Case{".bdf", ".bdf.pcf"},
        Case{".gz", ".gz.pcf"}, Case{"x.z", "x.z.pcf"}}) {
    EXPECT_EQ(MakeOutputName(c.input), c.output) << c.input;
  }
}

TEST(ConvertNames, MessagesNameTheFileOfTheFailedStep) {
  // Both names are passed every time, so a message that names the wrong side fails the comparison.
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
  ASSERT_EQ(ConvertFontFile(shelltest::ExampleFont("norvane6x12.bdf"), out, DefaultLayout, &detail),
            ConvertOk)
      << detail.reason;
  std::vector<uint8_t> written = ReadWholeFile(out);
  // An assertion rather than an expectation, since the next check steps four bytes into the
  // vector.
  ASSERT_GT(written.size(), 136u);
  EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.begin() + 4),
            (std::vector<uint8_t>{0x01, 'f', 'c', 'p'}));
  // A single entry shows that the temporary file was renamed and not left beside the output.
  EXPECT_EQ(DirectoryEntries(dir.path()), std::vector<std::string>{"cell.pcf"});

  // The stream form writes the same bytes.
  const std::string viaStream = dir.File("stream.pcf");
  FontStreamPtr stream = CreateFontFile(viaStream.c_str());
  ASSERT_EQ(ConvertFontToStream(shelltest::ExampleFont("norvane6x12.bdf"), std::move(stream),
                                DefaultLayout),
            ConvertOk);
  EXPECT_EQ(ReadWholeFile(viaStream), written);
}

TEST(ConvertFontFile, NewOutputGetsTheUsualPermissionsAndAReplacedOneKeepsItsOwn) {
  struct Case {
    mode_t umask;
    int existing;  // permission bits of an old output; -1 for none
    mode_t expected;
  };
  // A new file gets 0666 without the umask bits: 022 gives 0644 and 077 gives 0600. The last two
  // rows keep the old bits; 0664 under umask 077 shows that the mask is not applied to a replaced
  // file.
  for (Case c : {Case{022, -1, 0644}, Case{077, -1, 0600}, Case{0, -1, 0666}, Case{022, 0600, 0600},
                 Case{077, 0664, 0664}}) {
    ScratchDir dir;
    const std::string out = dir.File("cell.pcf");
    if (c.existing >= 0) {
      WriteWholeFile(out, OldOutput);
      // chmod sets the exact bits, whereas the mode of a newly written file depends on the umask
      // in force.
      ASSERT_EQ(::chmod(out.c_str(), static_cast<mode_t>(c.existing)), 0);
    }
    // The umask belongs to the whole process, so it is put back before an assertion can leave the
    // test.
    mode_t old = ::umask(c.umask);
    ConvertResult r =
        ConvertFontFile(shelltest::ExampleFont("norvane6x12.bdf"), out, DefaultLayout);
    ::umask(old);
    ASSERT_EQ(r, ConvertOk);
    struct stat st;
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    // The mask drops the file type, which st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, c.expected) << std::oct << c.umask << " " << c.existing;
    // Right permission bits alone would also be found on an old file that was never replaced.
    EXPECT_NE(ReadWholeFile(out), OldOutput);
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
  EXPECT_EQ(ConvertFontFile(broken, out, DefaultLayout, &detail), ConvertReadFailed);
  // 0 stands for an unknown line, so a positive number shows that the reader located the fault.
  EXPECT_GT(detail.line, 0);
  EXPECT_FALSE(detail.reason.empty());
  EXPECT_EQ(ReadWholeFile(out), OldOutput);

  // A write that the file system refuses part way through the file.
  EXPECT_EQ(ConvertWithFileSizeLimit(font, out, 1000), ConvertWriteFailed);
  // The limit strikes after the temporary file was begun, so this also shows that the output
  // itself was not the file being written.
  EXPECT_EQ(ReadWholeFile(out), OldOutput);
  EXPECT_EQ(DirectoryEntries(dir.path()), (std::vector<std::string>{"broken.bdf", "out.pcf"}));

  // An output name that is a directory is not a file to write.
  const std::string subdir = dir.File("taken.pcf");
  ASSERT_EQ(::mkdir(subdir.c_str(), 0755), 0);
  // Emptied so that the reason left by the broken font cannot pass for this one.
  detail = {};
  EXPECT_EQ(ConvertFontFile(font, subdir, DefaultLayout, &detail), ConvertOpenOutputFailed);
  // The system's own text for the error, without the words about a temporary file that a failing
  // directory would add.
  EXPECT_EQ(detail.reason, "Is a directory");
  EXPECT_TRUE(std::filesystem::is_directory(subdir));
  EXPECT_EQ(DirectoryEntries(dir.path()),
            (std::vector<std::string>{"broken.bdf", "out.pcf", "taken.pcf"}));
}

TEST(ConvertFontFile, OpenFailuresSayWhy) {
  ScratchDir dir;
  ConvertDetail detail;
  EXPECT_EQ(
      ConvertFontFile(dir.File("missing.bdf"), dir.File("missing.pcf"), DefaultLayout, &detail),
      ConvertOpenInputFailed);
  EXPECT_EQ(detail.reason, "No such file or directory");
  // A failed open of the input must come before anything is created for the output.
  EXPECT_FALSE(testsupport::FileExists(dir.File("missing.pcf")));

  // The directory that cannot take the temporary file is what the reason is about.
  detail = {};
  EXPECT_EQ(ConvertFontFile(shelltest::ExampleFont("norvane6x12.bdf"), dir.File("no/such/dir.pcf"),
                            DefaultLayout, &detail),
            ConvertOpenOutputFailed);
  EXPECT_EQ(detail.reason, "cannot create a temporary file: No such file or directory");
  // Neither part of "no/such" exists, and the path names the directory rather than the output
  // file.
  EXPECT_EQ(detail.path, dir.File("no/such"));
  // The missing directories must not have been created on the way either.
  EXPECT_TRUE(DirectoryEntries(dir.path()).empty());
}

TEST(ConvertFontFile, OutputThatIsTheInputFileIsRefused) {
  ScratchDir dir;
  const std::string input = dir.File("same.bdf");
  // Works on a copy, so that a conversion that did overwrite its input would not damage the
  // example font.
  WriteWholeFile(input, ReadWholeFile(shelltest::ExampleFont("norvane6x12.bdf")));
  const std::vector<uint8_t> source = ReadWholeFile(input);
  // The link's target is relative and is resolved from the directory that holds the link.
  ASSERT_EQ(::symlink("same.bdf", dir.File("soft.bdf").c_str()), 0);
  // A hard link is a second name for the same inode, so comparing path names or resolving symbolic
  // links would not find it.
  ASSERT_EQ(::link(input.c_str(), dir.File("hard.bdf").c_str()), 0);
  for (const char* output : {"same.bdf", "soft.bdf", "hard.bdf"}) {
    SCOPED_TRACE(output);
    ConvertDetail detail;
    EXPECT_EQ(ConvertFontFile(input, dir.File(output), DefaultLayout, &detail),
              ConvertOpenOutputFailed);
    EXPECT_EQ(detail.reason, "is the input file itself");
    // Read through the input's name, which shows a change made through whichever of the three
    // names was used.
    EXPECT_EQ(ReadWholeFile(input), source);
  }
  EXPECT_EQ(DirectoryEntries(dir.path()),
            (std::vector<std::string>{"hard.bdf", "same.bdf", "soft.bdf"}));
}

// SIGINT, SIGTERM or SIGHUP while the PCF is being written: the temporary file goes, the
// old output stays, and the process ends by that signal. The signal is raised from the
// handler of the file-size signal, which a write past the size limit sends.
TEST(ConvertFontFile, SignalDuringTheWriteLeavesNoTemporaryFile) {
  // The handler is a lambda without captures, as a signal handler must be, so it can reach the
  // signal number only through static storage.
  static int pending;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    ScratchDir dir;
    const std::string out = dir.File("out.pcf");
    WriteWholeFile(out, OldOutput);
    pid_t pid = ::fork();
    // Checked before the branch: a failed fork gives -1, and waiting for that would mean waiting
    // for any child.
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      pending = signal;
      std::signal(SIGXFSZ, [](int) { ::raise(pending); });
      // The same small limit as in the failure test, reached while the font is still being
      // written.
      rlimit rl{1000, 1000};
      ::setrlimit(RLIMIT_FSIZE, &rl);
      // Reached only as a fallback: if the raised signal does not end the child, the exit below
      // makes the WIFSIGNALED check fail.
      ConvertResult r =
          ConvertFontFile(shelltest::ExampleFont("norvane6x12.bdf"), out, DefaultLayout);
      ::_exit(static_cast<int>(r));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The status must show the signal itself, so that whoever started the process can tell an
    // interruption from a failed conversion.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(DirectoryEntries(dir.path()), std::vector<std::string>{"out.pcf"});
    EXPECT_EQ(ReadWholeFile(out), OldOutput);
  }
}

TEST(ConvertFontFile, FailedStreamWriteIsAWriteFailure) {
  ConvertDetail detail;
  // /dev/full can be opened for writing, but each write to it fails for lack of space.
  FontStreamPtr full = CreateFontStreamOnHandle(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(ConvertFontToStream(shelltest::ExampleFont("norvane-sans-18.bdf"), std::move(full),
                                DefaultLayout, &detail),
            ConvertWriteFailed);
  // rfind from position 0 tests the beginning only; the system's text may follow it.
  EXPECT_EQ(detail.reason.rfind("write failed", 0), 0u) << detail.reason;
  // Without a stream there was nothing to write to, so the result names the open step and not the
  // write.
  EXPECT_EQ(
      ConvertFontToStream(shelltest::ExampleFont("norvane-sans-18.bdf"), nullptr, DefaultLayout),
      ConvertOpenOutputFailed);
}

TEST(ConvertFontFile, CompressedInputConvertsLikeThePlainFile) {
  if (!testsupport::HaveProgram("gzip")) GTEST_SKIP() << "gzip not installed";
  ScratchDir dir;
  const std::string font = shelltest::ExampleFont("norvane-symbols.bdf");
  // The compressed copy has no ".gz" in its name, so only its content can show that it is packed.
  const std::string packed = dir.File("symbols.bdf");
  ASSERT_EQ(testsupport::RunCommand("gzip -c '" + font + "' > '" + packed + "'"), 0);
  // Both conversions ask for the same layout, without which the files could not be compared byte
  // for byte.
  ASSERT_EQ(ConvertFontFile(font, dir.File("plain.pcf"), {LowBitFirst, HighByteFirst, 8, 4}),
            ConvertOk);
  ASSERT_EQ(ConvertFontFile(packed, dir.File("packed.pcf"), {LowBitFirst, HighByteFirst, 8, 4}),
            ConvertOk);
  EXPECT_EQ(ReadWholeFile(dir.File("plain.pcf")), ReadWholeFile(dir.File("packed.pcf")));
}
