// fonttool as a user runs it: batch mode over directories, help, version and exit statuses,
// and the dialog, which comes from a module loaded only then.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fontdir/fontdir_fixtures.h"
#include "support/test_support.h"

namespace {

using testsupport::FileExists;
using testsupport::RunCommand;
using testsupport::ScratchDir;

const std::string Program = NORVANE_BINARY_DIR "/fonttool";

using ToolRun = testsupport::ProgramRun;

ToolRun RunIn(const ScratchDir& dir, const std::string& args, const std::string& prefix = "") {
  return testsupport::RunProgramIn(dir.path(), Program, args, prefix);
}

TEST(FonttoolCli, BuildsEveryDirectoryNamed) {
  ScratchDir dir;
  for (const char* sub : {"a", "b c"}) ASSERT_EQ(::mkdir(dir.File(sub).c_str(), 0755), 0);
  fontdirtest::WriteBdf(dir.File("a/x.bdf"), "-A-X");
  fontdirtest::WriteBdf(dir.File("b c/y.bdf"), "-b-y");
  ToolRun run = RunIn(dir, "a 'b c'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(testsupport::ReadTextFile(dir.File("a/fonts.dir")), "1\r\nx.bdf -a-x\r\n");
  EXPECT_EQ(testsupport::ReadTextFile(dir.File("b c/fonts.dir")), "1\r\ny.bdf -b-y\r\n");
}

TEST(FonttoolCli, FailuresAreReportedAndTheRestStillBuilt) {
  ScratchDir dir;
  for (const char* sub : {"dup", "good"}) ASSERT_EQ(::mkdir(dir.File(sub).c_str(), 0755), 0);
  fontdirtest::WriteBdf(dir.File("dup/a.bdf"), "-same");
  fontdirtest::WriteBdf(dir.File("dup/b.bdf"), "-SAME");
  fontdirtest::WriteBdf(dir.File("good/a.bdf"), "-good");
  testsupport::WriteWholeFile(dir.File("plain"), std::string("x"));
  ToolRun run = RunIn(dir, "dup plain nowhere good");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "Duplicate font names -same\n\ta.bdf b.bdf\n"
            "fonttool: dup: Could not load directory; the old fonts.dir, if any, was kept\n"
            "fonttool: plain: Not a directory\n"
            "fonttool: nowhere: No such file or directory\n");
  EXPECT_FALSE(FileExists(dir.File("dup/fonts.dir")));
  EXPECT_FALSE(FileExists(dir.File("fonts.dir")));
  EXPECT_EQ(testsupport::ReadTextFile(dir.File("good/fonts.dir")), "1\r\na.bdf -good\r\n");
}

// What the build has to tell stands on standard error under the directory's name as
// given: the file it failed on with the reason before the line of the directory, and
// each font file left out for white space in its name, which fails nothing.
TEST(FonttoolCli, NamesTheFailedFileAndTheSkippedOnes) {
  ScratchDir dir;
  ASSERT_EQ(::mkdir(dir.File("fonts").c_str(), 0755), 0);
  fontdirtest::WriteBdf(dir.File("fonts/good.bdf"), "-good");
  fontdirtest::WriteBdf(dir.File("fonts/my font.bdf"), "-blank");
  testsupport::WriteWholeFile(dir.File("fonts/cut.bdf"),
                              std::string("STARTFONT 2.1\nFONT -cut\nSIZE 8"));
  const std::string old = "1\r\nold.bdf -old\r\n";
  testsupport::WriteWholeFile(dir.File("fonts/fonts.dir"), old);
  const std::string skipped =
      "fonttool: fonts/my font.bdf: skipped: a fonts.dir line cannot hold white space in a file "
      "name\n";
  ToolRun failed = RunIn(dir, "fonts");
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err,
            skipped +
                "fonttool: fonts/cut.bdf: line 3: unexpected end of file\n"
                "fonttool: fonts: Could not load directory; the old fonts.dir, if any, was kept\n");
  EXPECT_EQ(testsupport::ReadTextFile(dir.File("fonts/fonts.dir")), old);

  ASSERT_EQ(::unlink(dir.File("fonts/cut.bdf").c_str()), 0);
  ToolRun built = RunIn(dir, "fonts/");
  EXPECT_EQ(built.status, 0);
  EXPECT_EQ(built.err,
            "fonttool: fonts/my font.bdf: skipped: a fonts.dir line cannot hold white space in a "
            "file name\n");
  EXPECT_EQ(testsupport::ReadTextFile(dir.File("fonts/fonts.dir")), "1\r\ngood.bdf -good\r\n");

  // Every font gone: the old index is emptied, silently, and the run succeeds.
  ASSERT_EQ(::unlink(dir.File("fonts/good.bdf").c_str()), 0);
  ASSERT_EQ(::unlink(dir.File("fonts/my font.bdf").c_str()), 0);
  ToolRun emptied = RunIn(dir, "fonts");
  EXPECT_EQ(emptied.status, 0);
  EXPECT_EQ(emptied.err, "");
  EXPECT_EQ(testsupport::ReadTextFile(dir.File("fonts/fonts.dir")), "0\r\n");
}

// One run names every unreadable font and keeps the old index; -v says how many fonts the
// index was written with; a font there in several forms is listed in one, and a note says
// which.
TEST(FonttoolCli, NamesEveryFailedFontCountsAndNamesTheFormListed) {
  ScratchDir dir;
  ASSERT_EQ(::mkdir(dir.File("fonts").c_str(), 0755), 0);
  fontdirtest::WriteBdf(dir.File("fonts/good.bdf"), "-good");
  testsupport::WriteWholeFile(dir.File("fonts/cut.bdf"),
                              std::string("STARTFONT 2.1\nFONT -cut\nSIZE 8"));
  testsupport::WriteWholeFile(dir.File("fonts/junk.pcf"), std::string("junk"));
  const std::string old = "1\r\nold.bdf -old\r\n";
  testsupport::WriteWholeFile(dir.File("fonts/fonts.dir"), old);
  ToolRun failed = RunIn(dir, "-v fonts");
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err,
            "fonttool: fonts/cut.bdf: line 3: unexpected end of file\n"
            "fonttool: fonts/junk.pcf: unexpected end of file\n"
            "fonttool: fonts: Could not load directory; the old fonts.dir, if any, was kept\n");
  EXPECT_EQ(testsupport::ReadTextFile(dir.File("fonts/fonts.dir")), old);

  ASSERT_EQ(::unlink(dir.File("fonts/cut.bdf").c_str()), 0);
  ASSERT_EQ(::unlink(dir.File("fonts/junk.pcf").c_str()), 0);
  fontdirtest::WriteBdf(dir.File("fonts/x.bdf"), "-x");
  ASSERT_EQ(RunCommand("cd '" + dir.File("fonts") + "' && gzip -c x.bdf > x.bdf.gz && " +
                       "compress -c x.bdf > x.bdf.Z && cp good.bdf GOOD.bdf.gz"),
            0);
  ASSERT_EQ(::mkdir(dir.File("empty").c_str(), 0755), 0);
  ToolRun built = RunIn(dir, "--verbose fonts empty");
  EXPECT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(built.err,
            "fonttool: fonts/good.bdf: listed; the same font in GOOD.bdf.gz left out\n"
            "fonttool: fonts/x.bdf: listed; the same font in x.bdf.Z, x.bdf.gz left out\n"
            "fonttool: fonts: fonts.dir written with 2 fonts\n"
            "fonttool: empty: no fonts, no fonts.dir written\n");
  EXPECT_EQ(testsupport::ReadTextFile(dir.File("fonts/fonts.dir")),
            "2\r\nx.bdf -x\r\ngood.bdf -good\r\n");
  ToolRun quiet = RunIn(dir, "empty");
  EXPECT_EQ(quiet.err, "");
}

// A directory the user may not write: the reason the fonts.dir could not be created, then
// the line of today. Run as an unprivileged user, as root may write anything.
TEST(FonttoolCli, AFontsDirThatCannotBeCreatedSaysWhy) {
  ScratchDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(dir.File("ro").c_str(), 0755), 0);
  fontdirtest::WriteBdf(dir.File("ro/a.bdf"), "-a");
  ASSERT_EQ(::chmod(dir.File("ro").c_str(), 0555), 0);
  const std::string prefix =
      ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  if (!prefix.empty() && !testsupport::HaveProgram("setpriv")) GTEST_SKIP() << "setpriv is missing";
  ToolRun run = RunIn(dir, "ro", prefix);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "fonttool: cannot create ro/fonts.dir: Permission denied\n"
            "fonttool: ro: Could not write font directory\n");
  EXPECT_FALSE(FileExists(dir.File("ro/fonts.dir")));
  ASSERT_EQ(::chmod(dir.File("ro").c_str(), 0755), 0);
}

TEST(FonttoolCli, HelpVersionUsageAndOptions) {
  ScratchDir dir;
  ToolRun help = RunIn(dir, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: fonttool [-v] [DIRECTORY]..."), std::string::npos) << help.out;
  ToolRun shortHelp = RunIn(dir, "-h");
  EXPECT_EQ(shortHelp.status, 0);
  EXPECT_EQ(shortHelp.out, help.out);
  ToolRun version = RunIn(dir, "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "fonttool (Norvane Font Tool) 0.1.0\n");
  // Without directories it opens the dialog, which needs a display; without one it says so.
  // A build without Qt has no dialog, and says that, whatever the display.
  ToolRun bare = RunIn(dir, "", "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ");
  EXPECT_EQ(bare.status, 1);
  if (NORVANE_HAVE_DIALOG) {
    EXPECT_EQ(bare.err.rfind("fonttool: no display", 0), 0u) << bare.err;
  } else {
    EXPECT_EQ(bare.err,
              "fonttool: this build has no dialog (it was built without Qt 6); "
              "to build fonts.dir without it: fonttool DIRECTORY...\n");
    EXPECT_EQ(RunIn(dir, "", "QT_QPA_PLATFORM=offscreen ").err, bare.err);
  }
  EXPECT_NE(bare.err.find("fonttool DIRECTORY..."), std::string::npos) << bare.err;
  EXPECT_EQ(std::count(bare.err.begin(), bare.err.end(), '\n'), 1) << bare.err;
  ToolRun verboseAlone = RunIn(dir, "-v", "env -u DISPLAY -u WAYLAND_DISPLAY ");
  EXPECT_EQ(verboseAlone.status, 2);
  EXPECT_EQ(verboseAlone.err,
            "fonttool: -v does nothing without a DIRECTORY to build\n"
            "Try 'fonttool --help' for more information.\n");
  ToolRun unknown = RunIn(dir, "--recursive .");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("unrecognized option '--recursive'"), std::string::npos)
      << unknown.err;
  EXPECT_FALSE(FileExists(dir.File("fonts.dir")));

  // After "--" a name that looks like an option is a directory.
  ASSERT_EQ(::mkdir(dir.File("--help").c_str(), 0755), 0);
  fontdirtest::WriteBdf(dir.File("--help/a.bdf"), "-dashed");
  ToolRun dashed = RunIn(dir, "-- --help");
  EXPECT_EQ(dashed.status, 0) << dashed.err;
  EXPECT_EQ(testsupport::ReadTextFile(dir.File("--help/fonts.dir")), "1\r\na.bdf -dashed\r\n");
}

#if NORVANE_HAVE_DIALOG
// A display that is set but cannot be reached (a stale DISPLAY after ssh) ends as a missing
// one does: one line naming it and status 1, not Qt's abort. No X server is installed, so
// these displays name none.
TEST(FonttoolCli, AnUnreachableDisplayIsOneLineAndStatusOne) {
  struct Case {
    const char* environment;
    const char* display;
  };
  const Case cases[] = {
      {"env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:99 ", ":99"},
      {"env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=localhost:97.0 ", "localhost:97.0"},
      {"env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=wayland-nowhere ", "wayland-nowhere"},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    ASSERT_FALSE(FileExists("/tmp/.X11-unix/X99")) << "a display :99 is there";
    ToolRun run = RunIn(dir, "", c.environment);
    EXPECT_EQ(run.status, 1) << c.environment << run.err;
    EXPECT_EQ(run.err, "fonttool: cannot open the display '" + std::string(c.display) +
                           "'; to build fonts.dir without it: fonttool DIRECTORY...\n");
    EXPECT_EQ(testsupport::DirectoryEntries(dir.path()), std::vector<std::string>{})
        << "no core file";
  }
}

#endif  // NORVANE_HAVE_DIALOG

// The dynamic linker's log of the files it loads shows that no Qt library comes in.
TEST(FonttoolCli, CommandLineRunsLoadNoQt) {
  ScratchDir dir;
  ASSERT_EQ(::mkdir(dir.File("fonts").c_str(), 0755), 0);
  fontdirtest::WriteBdf(dir.File("fonts/a.bdf"), "-a");
  for (const char* args : {"fonts", "--version", "--help", "--recursive", "-- nowhere"}) {
    ToolRun run = RunIn(dir, args, "LD_DEBUG=files ");
    EXPECT_NE(run.err.find("libz.so"), std::string::npos) << args << ": no log of the files loaded";
    EXPECT_EQ(run.err.find("libQt"), std::string::npos) << args;
    EXPECT_EQ(run.err.find("fonttool-dialog"), std::string::npos) << args;
  }
  EXPECT_EQ(testsupport::ReadTextFile(dir.File("fonts/fonts.dir")), "1\r\na.bdf -a\r\n");
}

#if NORVANE_HAVE_DIALOG
TEST(FonttoolCli, OpensTheDialogFromTheModuleBesideItsRealFile) {
  const std::string opens = NORVANE_SOURCE_DIR "/tests/install/dialog_opens.sh ";
  EXPECT_EQ(RunCommand(opens + "'" + Program + "'"), 0);
  // Through a symbolic link from elsewhere: the module is looked for beside the real file.
  ScratchDir dir;
  ASSERT_EQ(::symlink(Program.c_str(), dir.File("fonttool").c_str()), 0);
  EXPECT_EQ(RunCommand(opens + "'" + dir.File("fonttool") + "'"), 0);
}

// The program as installed loads its module and shows the dialog: it is still running
// its event loop when it is stopped after two seconds (a failed load ends it at once with
// status 1, a clash of the program's and Qt's run-times with a signal).
TEST(FonttoolCli, TheProgramShowsTheDialogFromItsModule) {
  ScratchDir dir;
  std::string err;
  const int status = testsupport::RunCommand(
      "cd '" + dir.path() + "' && QT_QPA_PLATFORM=offscreen timeout 2 '" + Program + "' 2>&1",
      &err);
  EXPECT_EQ(status, 124) << err;  // timeout's status for a program it had to stop
  EXPECT_EQ(err.find("fonttool:"), std::string::npos) << err;
}

// A copy of the program without its module, or with a module that is no library, says
// so in one line. Run in the build directory: a module in the working directory does not count.
TEST(FonttoolCli, AMissingOrBrokenModuleIsOneLineAndStatusOne) {
  struct Case {
    const char* moduleContent;  // null: no module beside the copy
    const char* dlerrorText;
  };
  for (const Case& c : {Case{nullptr, "cannot open shared object file"},
                        Case{"not a library", "invalid ELF header"}}) {
    ScratchDir copy;
    std::filesystem::copy_file(Program, copy.File("fonttool"));
    if (c.moduleContent != nullptr) {
      testsupport::WriteWholeFile(copy.File("fonttool-dialog.so"),
                                  std::string(c.moduleContent) + std::string(200, '\n'));
    }
    ToolRun run = testsupport::RunProgramIn(NORVANE_BINARY_DIR, copy.File("fonttool"), "",
                                            "QT_QPA_PLATFORM=offscreen ");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err.rfind("fonttool: cannot load the dialog: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("fonttool-dialog.so"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.dlerrorText), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}
#endif  // NORVANE_HAVE_DIALOG

}  // namespace
