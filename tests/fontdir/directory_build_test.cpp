// fonts.dir as written, fonts.scale as read, and an old fonts.dir kept on every failure.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>

#include "fontdir/directory_build.h"
#include "fontdir/directory_path.h"
#include "fontdir/font_file_types.h"
#include "fontdir/fontdir_fixtures.h"
#include "support/test_support.h"

namespace {

using fontdirtest::FontsDirText;
using testsupport::ReadTextFile;
using testsupport::ScratchDir;
using testsupport::WriteWholeFile;

// Runs BuildFontDirectory over scratch directories and checks what it leaves behind: the bytes of
// fonts.dir, its permission bits, the entries of the directory, and the result with its messages
// or notes. The font file types must be registered before a build can recognise a font by its
// suffix, so SetUp does that ahead of each test. The failure tests put a known fonts.dir in place
// first and compare it afterwards, since a failed build must leave it as it was. Where a build
// needs a resource limit or another user id, it runs in a forked child and the result comes back
// as the exit status.
class DirectoryBuild : public ::testing::Test {
 protected:
  void SetUp() override { RegisterBuiltinFontFileTypes(); }
  ScratchDir dir;
};

// The umask belongs to the whole process, so a changed one would leak into later tests. The
// destructor puts it back even when an ASSERT leaves the test early.
class UmaskScope {
 public:
  explicit UmaskScope(mode_t mask) : previous_(::umask(mask)) {}
  ~UmaskScope() { ::umask(previous_); }

 private:
  mode_t previous_;
};

TEST(JoinDirectoryPath, OneSlashBetween) {
  EXPECT_EQ(JoinDirectoryPath("/fonts", "fonts.dir"), "/fonts/fonts.dir");
  EXPECT_EQ(JoinDirectoryPath("/fonts/", "fonts.dir"), "/fonts/fonts.dir");
  EXPECT_EQ(JoinDirectoryPath("/", "fonts.dir"), "/fonts.dir");
  // A trailing backslash counts as a separator too, so nothing is added after it.
  EXPECT_EQ(JoinDirectoryPath("C:\\", "fonts.dir"), "C:\\fonts.dir");
  // Backslashes inside the path do not matter: without a separator at the end, a forward slash is
  // joined on.
  EXPECT_EQ(JoinDirectoryPath("C:\\FONTS", "fonts.dir"), "C:\\FONTS/fonts.dir");
}

TEST_F(DirectoryBuild, FontsDirBytesAndPermissions) {
  fontdirtest::WritePcf(dir.File("fixed.pcf"),
                        "-Misc-Fixed-Medium-R-Normal--13-120-75-75-C-70-ISO8859-1");
  // Records are copied without a look at the files they name: scal.pfa does not exist here, and
  // fixed.pcf is listed a second time beside its scanned entry, which makes the count 3. Scanned
  // font names are lower-cased, while these keep their case and inner spaces.
  WriteWholeFile(dir.File("fonts.scale"),
                 std::string("2\nscal.pfa -adobe-utopia-medium-r-normal--0-0-0-0-p-0-iso8859-1\n"
                             "fixed.pcf Mixed Case  and spaces\n"));
  WriteWholeFile(dir.File("fonts.dir"), std::string("stale contents\n"));
  ::chmod(dir.File("fonts.dir").c_str(), 0600);
  // With this mask a newly made file gets 0640, which differs from the 0600 set on the old one, so
  // the two checks below can tell kept bits from fresh ones.
  UmaskScope mask(027);
  // The trailing slash adds none of its own.
  EXPECT_EQ(BuildFontDirectory(dir.path() + "/"), DirBuildOk);
  EXPECT_EQ(ReadTextFile(dir.File("fonts.dir")),
            "3\r\n"
            "fixed.pcf -misc-fixed-medium-r-normal--13-120-75-75-c-70-iso8859-1\r\n"
            "scal.pfa -adobe-utopia-medium-r-normal--0-0-0-0-p-0-iso8859-1\r\n"
            "fixed.pcf Mixed Case  and spaces\r\n");
  // A replaced fonts.dir keeps its bits, as a file truncated and written again would.
  struct stat info;
  // An ASSERT, because info holds nothing usable if stat fails.
  ASSERT_EQ(::stat(dir.File("fonts.dir").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  // Nothing is left beside it.
  EXPECT_EQ(testsupport::DirectoryEntries(dir.path()),
            (std::vector<std::string>{"fixed.pcf", "fonts.dir", "fonts.scale"}));
  // A new one is readable by others (0644 less the umask), not private like a mkstemp file.
  ASSERT_EQ(::unlink(dir.File("fonts.dir").c_str()), 0);
  EXPECT_EQ(BuildFontDirectory(dir.path()), DirBuildOk);
  ASSERT_EQ(::stat(dir.File("fonts.dir").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(DirectoryBuild, FontsScaleVariants) {
  struct Case {
    const char* name;
    std::string scale;
    std::string addedLines;  // after the font's own line
  };
  // The count only has to be there. Without one, no record is taken, yet the build still succeeds;
  // with one, even 0, the records are read to the end of the file. White space, line feeds
  // included, may separate the file name from the font name, but the font name then runs to the
  // line feed and keeps a trailing tab or CR. That is why the CR LF case ends in "\r\r\n". A
  // record may also repeat the name of a scanned font without counting as a duplicate.
  const Case cases[] = {
      {"empty", "", ""},
      {"only blanks", " \n\n", ""},
      {"no count first", "a.pfa -a-b\n", ""},
      {"count larger than records", "5\na.pfa -a-b\nb.pfa -c-d\n", "a.pfa -a-b\r\nb.pfa -c-d\r\n"},
      {"count of zero", "0\na.pfa -a-b\n", "a.pfa -a-b\r\n"},
      {"CR LF line ends", "1\r\na.pfa -a-b\r\n", "a.pfa -a-b\r\r\n"},
      {"name on the next line", "1\na.pfa\n\n-a-b\n", "a.pfa -a-b\r\n"},
      {"blank lines and tabs", "1\n\n\ta.pfa\t \t-a-b c\t\n\n\n", "a.pfa -a-b c\t\r\n"},
      {"no final line feed", "1\na.pfa -a-b", "a.pfa -a-b\r\n"},
      {"same as a font", "1\nx.pfa -misc-font\n", "x.pfa -misc-font\r\n"},
      {"not lower-cased", "1\nA.PFA -Adobe-A\n", "A.PFA -Adobe-A\r\n"},
  };
  for (const Case& c : cases) {
    // A fresh directory for each case, so that no fonts.dir from the case before is there to be
    // replaced.
    ScratchDir local;
    fontdirtest::WritePcf(local.File("font.pcf"), "-misc-font");
    WriteWholeFile(local.File("fonts.scale"), c.scale);
    fontdirtest::ErrorStreamCapture errors;
    EXPECT_EQ(BuildFontDirectory(local.path()), DirBuildOk) << c.name;
    EXPECT_EQ(errors.Text(), "") << c.name;
    // One for font.pcf and one for each added line. The count written comes from the entries
    // found: a fonts.scale that claims 5 but holds two records gives 3.
    const int count =
        1 + static_cast<int>(std::count(c.addedLines.begin(), c.addedLines.end(), '\n'));
    EXPECT_EQ(ReadTextFile(local.File("fonts.dir")),
              std::to_string(count) + "\r\nfont.pcf -misc-font\r\n" + c.addedLines)
        << c.name;
  }
}

// Nothing to list and no fonts.dir: none is made. An old fonts.dir would go on listing
// fonts that are gone, so it becomes the index of none, through the same safe replace.
TEST_F(DirectoryBuild, NothingToListEmptiesAnOldFontsDir) {
  EXPECT_EQ(BuildFontDirectory(dir.path()), DirBuildOk);
  EXPECT_EQ(testsupport::DirectoryEntries(dir.path()), std::vector<std::string>{});
  WriteWholeFile(dir.File("fonts.dir"), std::string("1\r\nold.pcf -old\r\n"));
  ::chmod(dir.File("fonts.dir").c_str(), 0600);
  // A zero count with no records is valid and adds nothing, and readme.txt has no font suffix, so
  // neither gives the build anything to list or to note.
  WriteWholeFile(dir.File("fonts.scale"), std::string("0\n"));
  WriteWholeFile(dir.File("readme.txt"), std::string("no fonts here\n"));
  DirectoryBuildNotes notes;
  EXPECT_EQ(BuildFontDirectory(dir.path(), &notes), DirBuildOk);
  EXPECT_TRUE(notes.empty());
  // The index of no fonts is the count line alone, not an empty file.
  EXPECT_EQ(ReadTextFile(dir.File("fonts.dir")), "0\r\n");
  struct stat info;
  ASSERT_EQ(::stat(dir.File("fonts.dir").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(testsupport::DirectoryEntries(dir.path()),
            (std::vector<std::string>{"fonts.dir", "fonts.scale", "readme.txt"}));

  // One that cannot be replaced fails the build as any write does, and stays.
  ASSERT_EQ(::unlink(dir.File("fonts.dir").c_str()), 0);
  // A regular file cannot be renamed over a directory, and with a file inside it rmdir would fail
  // as well, so the replacement has to fail whoever runs the test.
  ASSERT_EQ(::mkdir(dir.File("fonts.dir").c_str(), 0755), 0);
  WriteWholeFile(dir.File("fonts.dir/keep"), std::string("x"));
  EXPECT_EQ(BuildFontDirectory(dir.path(), &notes), DirBuildWriteFailed);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].kind, DirectoryNoteKind::FontsDirNotCreated);
  EXPECT_EQ(ReadTextFile(dir.File("fonts.dir/keep")), "x");
}

// Runs the build in a child whose files may not grow beyond limit bytes.
int BuildWithFileSizeLimit(const std::string& directory, rlim_t limit) {
  // A lowered hard limit cannot be raised again by an ordinary process, and it would also bind the
  // files this test writes itself, so only a child takes it on.
  pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    rlimit r{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &r);
    ::_exit(BuildFontDirectory(directory));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Exit statuses run from 0 to 255, so -1 for a child killed by a signal cannot be mistaken for a
  // build result.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(DirectoryBuild, EveryFailureKeepsTheOldFontsDir) {
  struct Case {
    const char* name;
    DirectoryBuildResult result;
    const char* errors;  // %s stands for the directory
    // Adds the one thing that makes the build fail to a directory that already holds good.pcf and
    // an old fonts.dir. The lambdas capture nothing, which lets them convert to a plain function
    // pointer.
    void (*setUp)(const ScratchDir& dir);
  };
  const Case cases[] = {
      {"unreadable font", DirBuildScanFailed, "",
       [](const ScratchDir& d) {
         // The literal is split because a hex escape takes in every hex digit after it: joined up,
         // "\x01fc" would be read as one character. The file is the PCF signature and one byte
         // more.
         WriteWholeFile(d.File("broken.pcf"), std::string("\x01"
                                                          "fcp\x08"));
       }},
      {"BDF that does not parse", DirBuildScanFailed, "",
       [](const ScratchDir& d) {
         WriteWholeFile(d.File("broken.bdf"), std::string("STARTFONT 2.1\n"));
       }},
      {"duplicate name", DirBuildScanFailed,
       "Duplicate font names -misc-good\n\tother.bdf good.pcf\n",
       [](const ScratchDir& d) { fontdirtest::WriteBdf(d.File("other.bdf"), "-MISC-good"); }},
      {"fonts.scale record without a font name", DirBuildScaleFailed,
       "bad format for %s/fonts.scale file\n",
       [](const ScratchDir& d) {
         // The count says 1 but the second record still fails the build, as reading does not stop
         // at the count.
         WriteWholeFile(d.File("fonts.scale"), std::string("1\na.pfa -a\nb.pfa\n"));
       }},
      {"fonts.scale field too long", DirBuildScaleFailed, "bad format for %s/fonts.scale file\n",
       [](const ScratchDir& d) {
         WriteWholeFile(d.File("fonts.scale"), "1\na.pfa " + std::string(1024, 'n') + "\n");
       }},
      {"fonts.scale file name empty up to a NUL", DirBuildScaleFailed,
       "bad format for %s/fonts.scale file\n",
       [](const ScratchDir& d) {
         // The length is given because a string made from the bare literal would stop at the NUL
         // and leave only the count line. The file name field here starts with that NUL, so as a C
         // string it is empty.
         WriteWholeFile(d.File("fonts.scale"), std::string("1\n\0a.pcf -a\n", 12));
       }},
      {"fonts.scale font name empty up to a NUL", DirBuildScaleFailed,
       "bad format for %s/fonts.scale file\n",
       [](const ScratchDir& d) {
         // Cut off at the NUL, this would be a record with no font name, which is the earlier
         // case. The 12 bytes keep the "-a" behind the NUL, so the field is there but reads as
         // empty.
         WriteWholeFile(d.File("fonts.scale"), std::string("1\na.pcf \0-a\n", 12));
       }},
      {"fonts.scale is a directory", DirBuildScaleFailed, "bad format for %s/fonts.scale file\n",
       [](const ScratchDir& d) { ::mkdir(d.File("fonts.scale").c_str(), 0755); }},
  };
  const std::string old = "1\r\nold.pcf -old\r\n";
  for (const Case& c : cases) {
    ScratchDir local;
    fontdirtest::WritePcf(local.File("good.pcf"), "-misc-good");
    WriteWholeFile(local.File("fonts.dir"), old);
    c.setUp(local);
    // Taken after setUp and before the build, so a temporary file left by the failed build would
    // show as a difference.
    const std::vector<std::string> before = testsupport::DirectoryEntries(local.path());
    fontdirtest::ErrorStreamCapture errors;
    EXPECT_EQ(BuildFontDirectory(local.path()), c.result) << c.name;
    std::string expected = c.errors;
    // The scratch path is known only at run time. Cases whose message has no %s keep their text as
    // it is.
    if (size_t at = expected.find("%s"); at != std::string::npos)
      expected.replace(at, 2, local.path());
    EXPECT_EQ(errors.Text(), expected) << c.name;
    EXPECT_EQ(ReadTextFile(local.File("fonts.dir")), old) << c.name;
    EXPECT_EQ(testsupport::DirectoryEntries(local.path()), before) << c.name;
  }
}

// The new index would take 24 bytes, 3 for "1\r\n" and 21 for the line of good.pcf, so a limit of
// 4 is passed inside the entry.
TEST_F(DirectoryBuild, FailedWriteKeepsTheOldFontsDir) {
  fontdirtest::WritePcf(dir.File("good.pcf"), "-misc-good");
  const std::string old = "1\r\nold.pcf -old\r\n";
  WriteWholeFile(dir.File("fonts.dir"), old);
  // Room for the count line but not for the entry: the write fails part way.
  EXPECT_EQ(BuildWithFileSizeLimit(dir.path(), 4), DirBuildWriteFailed);
  EXPECT_EQ(ReadTextFile(dir.File("fonts.dir")), old);
  // The partly written file must be gone too, not only kept out of the place of fonts.dir.
  EXPECT_EQ(testsupport::DirectoryEntries(dir.path()),
            (std::vector<std::string>{"fonts.dir", "good.pcf"}));

  // A fonts.dir that cannot be replaced: the messages name the fonts.dir path and why.
  ASSERT_EQ(::unlink(dir.File("fonts.dir").c_str()), 0);
  ASSERT_EQ(::mkdir(dir.File("fonts.dir").c_str(), 0755), 0);
  WriteWholeFile(dir.File("fonts.dir/keep"), std::string("x"));
  fontdirtest::ErrorStreamCapture errors;
  DirectoryBuildNotes notes;
  EXPECT_EQ(BuildFontDirectory(dir.path(), &notes), DirBuildWriteFailed);
  // A failed write is told through the notes alone, unlike a duplicate name or a bad fonts.scale,
  // which print to the error stream.
  EXPECT_EQ(errors.Text(), "");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].kind, DirectoryNoteKind::FontsDirNotCreated);
  EXPECT_EQ(notes[0].file, "fonts.dir");
  EXPECT_EQ(notes[0].reason, "it is a directory, not a regular file");
  EXPECT_EQ(testsupport::DirectoryEntries(dir.path()),
            (std::vector<std::string>{"fonts.dir", "good.pcf"}));
}

// A fonts.dir its owner made read-only is not replaced, even though the directory would
// let a new file be renamed over it. Run as an unprivileged user, as root may write anything.
TEST_F(DirectoryBuild, ReadOnlyFontsDirIsNotReplaced) {
  fontdirtest::WritePcf(dir.File("good.pcf"), "-misc-good");
  const std::string old = "1\r\nold.pcf -old\r\n";
  WriteWholeFile(dir.File("fonts.dir"), old);
  ASSERT_EQ(::chmod(dir.File("fonts.dir").c_str(), 0444), 0);
  // Lets the unprivileged user create and rename files here, so that only the 0444 bits of
  // fonts.dir can stand in the way of the build.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    // The group goes first, because once the user id is no longer root the process may not change
    // its group. Exit status 99 reports that the drop itself failed.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
    DirectoryBuildNotes notes;
    const int result = BuildFontDirectory(dir.path(), &notes);
    // The notes exist only in the child's memory, so the child checks them and answers 100 in
    // place of the build result when they are not as expected.
    const bool said = notes.size() == 1 && notes[0].kind == DirectoryNoteKind::FontsDirNotCreated &&
                      notes[0].reason == "Permission denied";
    ::_exit(said ? result : 100);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  // Checked ahead of the result, so that a failed drop of privileges is reported as that and not
  // as a wrong build result.
  ASSERT_NE(WEXITSTATUS(status), 99) << "could not drop privileges";
  EXPECT_EQ(WEXITSTATUS(status), DirBuildWriteFailed);
  EXPECT_EQ(ReadTextFile(dir.File("fonts.dir")), old);
  EXPECT_EQ(testsupport::DirectoryEntries(dir.path()),
            (std::vector<std::string>{"fonts.dir", "good.pcf"}));
}

}  // namespace

// Adding an entry must not copy the table: 300,000 entries once took a quarter of a
// minute, with time growing with the square of the count.
TEST_F(DirectoryBuild, ALargeFontsScaleTakesLinearTime) {
  constexpr int Entries = 300000;
  std::string scale = std::to_string(Entries) + "\n";
  for (int i = 0; i < Entries; ++i) {
    const std::string number = std::to_string(i);
    // For i = 7 this adds "f7.pcf -x-y7-z". The number makes each file and font name different,
    // and since the directory holds no font files, the whole table comes from fonts.scale.
    scale.append("f").append(number).append(".pcf -x-y").append(number).append("-z\n");
  }
  WriteWholeFile(dir.File("fonts.scale"), scale);
  // The steady clock is not moved by changes to the system time, which could otherwise spoil the
  // measurement.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(BuildFontDirectory(dir.path()), DirBuildOk);
  // The bound is loose enough for a slow machine, yet still below the time that quadratic growth
  // took.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
  const std::string fontsDir = ReadTextFile(dir.File("fonts.dir"));
  EXPECT_EQ(fontsDir.substr(0, fontsDir.find('\r')), std::to_string(Entries));
  // The last record, for i = 299999, shows that the entries were written to the end and not just
  // counted.
  EXPECT_NE(fontsDir.find("f299999.pcf -x-y299999-z\r\n"), std::string::npos);
}
