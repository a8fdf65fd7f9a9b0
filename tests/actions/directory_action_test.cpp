// The Make Font Directory action and batch mode, with the platform's boxes recorded.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <string>

#include "fontdir/fontdir_fixtures.h"
#include "actions/directory_action.h"
#include "cli/batch_mode.h"
#include "support/recording_services.h"
#include "support/test_support.h"

namespace {

using testsupport::FileExists;
using testsupport::ScratchDir;
using testsupport::WriteWholeFile;

// Runs the directory build on real files in a scratch directory and checks the returned result,
// the message boxes and the fonts.dir left behind. The action takes no path and works on the
// current directory, so the fixture first changes into the scratch directory, and the test goes
// back when the fixture is torn down. Boxes are not shown but collected in one list that grows
// over all calls of a test, so later checks look at the next index or at an unchanged size. The
// tests of the message and note texts call those functions directly and need no fixture.
std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

// Makes a directory current for the test and goes back afterwards.
class InDirectory {
 public:
  // The old directory is read in the initializer, before chdir changes it; read in the body after
  // chdir, it would be the new one and nothing would be restored.
  explicit InDirectory(const std::string& path) : previous_(CurrentDirectory()) {
    EXPECT_EQ(::chdir(path.c_str()), 0);
  }
  ~InDirectory() { EXPECT_EQ(::chdir(previous_.c_str()), 0); }

 private:
  std::string previous_;
};

// A scratch directory made current, with the platform's boxes recorded.
class InScratchDirectory : public ::testing::Test {
 protected:
  ScratchDir dir;
  // The order of these members matters. This one needs dir's path, and scope needs services to
  // exist. Destruction runs in reverse, so the process leaves the scratch directory before dir is
  // destroyed.
  InDirectory here{dir.path()};
  RecordingPlatformServices services;
  ScopedPlatformServices scope{services};
};

TEST(DirectoryAction, MessagesByResult) {
  EXPECT_STREQ(DirectoryBuildMessage(DirBuildOk), "Directory complete");
  EXPECT_STREQ(DirectoryBuildMessage(DirBuildNoTable), "Could not initialize font table");
  EXPECT_STREQ(DirectoryBuildMessage(DirBuildScanFailed),
               "Could not load directory; the old fonts.dir, if any, was kept");
  EXPECT_STREQ(DirectoryBuildMessage(DirBuildScaleFailed), "Could not load scalable");
  EXPECT_STREQ(DirectoryBuildMessage(DirBuildWriteFailed), "Could not write font directory");
  EXPECT_EQ(DirectoryBuildMessage(static_cast<DirectoryBuildResult>(5)), nullptr);
}

using DirectoryActionIn = InScratchDirectory;

TEST_F(DirectoryActionIn, BuildsTheWorkingDirectoryAndShowsTheResult) {
  fontdirtest::WriteBdf(dir.File("a.bdf"), "-Test-A");

  EXPECT_EQ(MakeFontDirectoryAction(false), DirBuildOk);
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].text, "Directory complete");
  EXPECT_EQ(services.messages[0].caption, std::optional<std::string>("Font Directory"));
  EXPECT_EQ(services.messages[0].style, MessageStylePlain);
  EXPECT_EQ(services.waitCursorOnCount, 1);
  EXPECT_FALSE(services.waitCursorShown);
  EXPECT_EQ(testsupport::ReadTextFile(dir.File("fonts.dir")), "1\r\na.bdf -test-a\r\n");

  // Batch mode shows nothing for success, and a box without caption for a failure.
  EXPECT_EQ(MakeFontDirectoryAction(true), DirBuildOk);
  EXPECT_EQ(services.messages.size(), 1u);
  fontdirtest::WriteBdf(dir.File("b.bdf"), "-test-a");
  EXPECT_EQ(MakeFontDirectoryAction(true), DirBuildScanFailed);
  ASSERT_EQ(services.messages.size(), 2u);
  EXPECT_EQ(services.messages[1].text,
            "Could not load directory; the old fonts.dir, if any, was kept");
  EXPECT_EQ(services.messages[1].caption, std::nullopt);
  EXPECT_EQ(services.messages[1].style, MessageStyleExclamation);
  EXPECT_FALSE(services.waitCursorShown);
  EXPECT_EQ(testsupport::ReadTextFile(dir.File("fonts.dir")), "1\r\na.bdf -test-a\r\n");
}

TEST_F(DirectoryActionIn, DirectoryWithoutFontsIsComplete) {
  EXPECT_EQ(MakeFontDirectoryAction(false), DirBuildOk);
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].text, "Directory complete");
  // Success with nothing to list writes no file at all, not a fonts.dir with a count of 0.
  EXPECT_FALSE(FileExists(dir.File("fonts.dir")));
}

TEST(DirectoryAction, NoteLinesNameThePathAsGiven) {
  struct Case {
    DirectoryBuildNote note;
    const char* directory;
    const char* line;
  };
  // The directory is joined with one slash whether or not it ends in one: "fonts" gives
  // fonts/cut.pcf and "/f/" gives /f/b.bdf. The unlisted note has an empty file name, so its line
  // names only the directory.
  const Case cases[] = {
      {{DirectoryNoteKind::FileFailed, "cut.pcf", "unexpected end of file"},
       "fonts",
       "fonts/cut.pcf: unexpected end of file"},
      {{DirectoryNoteKind::DuplicateFont, "b.bdf", "the font -x is in a.bdf already"},
       "/f/",
       "/f/b.bdf: the font -x is in a.bdf already"},
      {{DirectoryNoteKind::FileSkipped, "my font.pcf", WhiteSpaceNameReason},
       "misc",
       "misc/my font.pcf: skipped: a fonts.dir line cannot hold white space in a file name"},
      {{DirectoryNoteKind::DirectoryUnlisted, "", "Permission denied"},
       "locked",
       "cannot list locked: Permission denied"},
      {{DirectoryNoteKind::FontsDirNotCreated, "fonts.dir", "Read-only file system"},
       "/usr/x",
       "cannot create /usr/x/fonts.dir: Read-only file system"},
  };
  for (const Case& c : cases) EXPECT_EQ(DirectoryNoteText(c.note, c.directory), c.line);
}

// From the dialog the notes stand below the box's fixed text, the path made whole.
TEST_F(DirectoryActionIn, TheBoxShowsTheNotesBelowItsText) {
  fontdirtest::WriteBdf(dir.File("a.bdf"), "-Test-A");
  fontdirtest::WriteBdf(dir.File("my font.bdf"), "-test-skipped");
  EXPECT_EQ(MakeFontDirectoryAction(false), DirBuildOk);
  const std::string cwd = CurrentDirectory();
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0].text,
            "Directory complete\n\n" + cwd +
                "/my font.bdf: skipped: a fonts.dir line cannot hold white space in a file name");
  EXPECT_EQ(services.messages[0].caption, std::optional<std::string>("Font Directory"));

  WriteWholeFile(dir.File("b.bdf"), std::string("STARTFONT 2.1\nFONT -test-b\n"));
  EXPECT_EQ(MakeFontDirectoryAction(false), DirBuildScanFailed);
  ASSERT_EQ(services.messages.size(), 2u);
  EXPECT_EQ(services.messages[1].text,
            "Could not load directory; the old fonts.dir, if any, was kept\n\n" + cwd +
                "/my font.bdf: skipped: a fonts.dir line cannot hold white space in a file name\n" +
                cwd + "/b.bdf: line 2: unexpected end of file");
  EXPECT_EQ(services.messages[1].style, MessageStyleExclamation);
  EXPECT_EQ(testsupport::ReadTextFile(dir.File("fonts.dir")), "1\r\na.bdf -test-a\r\n");
}

using BatchMode = InScratchDirectory;

TEST_F(BatchMode, EachDirectoryInTurnFromTheStartingDirectory) {
  for (const char* sub : {"one", "two", "bad", "empty"})
    ASSERT_EQ(::mkdir(dir.File(sub).c_str(), 0755), 0);
  fontdirtest::WriteBdf(dir.File("one/a.bdf"), "-one");
  fontdirtest::WriteBdf(dir.File("two/a.bdf"), "-two");
  WriteWholeFile(dir.File("bad/a.bdf"), std::string("not a font\n"));
  WriteWholeFile(dir.File("file"), std::string("x"));

  // Relative names are all taken from the starting directory.
  EXPECT_FALSE(
      RunBatchMode({"one", "missing", "bad", "file", "empty", dir.File("two")}, "fonttool"));
  EXPECT_EQ(CurrentDirectory(), dir.path());
  ASSERT_EQ(services.messages.size(), 4u);
  EXPECT_EQ(services.messages[0].text, "fonttool: missing: No such file or directory");
  // The file that failed comes first, under the name the directory was given.
  EXPECT_EQ(services.messages[1].text, "fonttool: bad/a.bdf: line 1: expected STARTFONT 2.1");
  EXPECT_EQ(services.messages[2].text,
            "fonttool: bad: Could not load directory; the old fonts.dir, if any, was kept");
  EXPECT_EQ(services.messages[3].text, "fonttool: file: Not a directory");
  EXPECT_EQ(testsupport::ReadTextFile(dir.File("one/fonts.dir")), "1\r\na.bdf -one\r\n");
  EXPECT_EQ(testsupport::ReadTextFile(dir.File("two/fonts.dir")), "1\r\na.bdf -two\r\n");
  EXPECT_FALSE(FileExists(dir.File("fonts.dir")));  // nothing built where the skipped ones were
  EXPECT_FALSE(FileExists(dir.File("bad/fonts.dir")));

  EXPECT_TRUE(RunBatchMode({"one", "empty"}, "fonttool"));
  EXPECT_EQ(services.messages.size(), 4u);
}

}  // namespace
