// fonttool as a user runs it: batch mode over directories, help, version and exit statuses.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fontdir/fontdir_fixtures.h"
#include "support/test_support.h"

namespace {

using testsupport::FileExists;
using testsupport::RunCommand;
using testsupport::ScratchDir;

// The macro is a string literal joined to the rest while compiling. RunIn changes directory before
// starting the program, so a relative path here would be looked up inside the scratch directory.
const std::string Program = NORVANE_BINARY_DIR "/fonttool";

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// The shell enters the scratch directory first, so args can name directories relative to it. args
// goes in as it is and must carry its own quotes, and prefix needs a trailing space. The error
// file is hidden in the same directory and removed once read, so it does not linger into the next
// run.
ToolRun RunIn(const ScratchDir& dir, const std::string& args, const std::string& prefix = "") {
  ToolRun run;
  const std::string errFile = dir.File(".stderr");
  run.status = RunCommand("cd '" + dir.path() + "' && " + prefix + "'" + Program + "' " + args + " 2>'" + errFile + "'",
                          &run.out);
  run.err = fontdirtest::ReadText(errFile);
  std::remove(errFile.c_str());
  return run;
}

TEST(FonttoolCli, BuildsEveryDirectoryNamed) {
  ScratchDir dir;
  for (const char* sub : {"a", "b c"}) ASSERT_EQ(::mkdir(dir.File(sub).c_str(), 0755), 0);
  fontdirtest::WriteBdf(dir.File("a/x.bdf"), "-A-X");
  fontdirtest::WriteBdf(dir.File("b c/y.bdf"), "-b-y");
  // The inner quotes keep "b c" one argument; without them the shell would pass b and c.
  ToolRun run = RunIn(dir, "a 'b c'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  // The number of fonts comes first, then file name and font name, with CRLF line ends. -A-X comes
  // back as -a-x because names are folded to lower case.
  EXPECT_EQ(fontdirtest::ReadText(dir.File("a/fonts.dir")), "1\r\nx.bdf -a-x\r\n");
  EXPECT_EQ(fontdirtest::ReadText(dir.File("b c/fonts.dir")), "1\r\ny.bdf -b-y\r\n");
}

TEST(FonttoolCli, FailuresAreReportedAndTheRestStillBuilt) {
  ScratchDir dir;
  for (const char* sub : {"dup", "good"}) ASSERT_EQ(::mkdir(dir.File(sub).c_str(), 0755), 0);
  fontdirtest::WriteBdf(dir.File("dup/a.bdf"), "-same");
  // Differs from the name in a.bdf only in case, so after folding both are -same and the directory
  // fails.
  fontdirtest::WriteBdf(dir.File("dup/b.bdf"), "-SAME");
  fontdirtest::WriteBdf(dir.File("good/a.bdf"), "-good");
  testsupport::WriteWholeFile(dir.File("plain"), std::string("x"));
  ToolRun run = RunIn(dir, "dup plain nowhere good");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "Duplicate font names -same\n\ta.bdf b.bdf\n"
            "fonttool: dup: Could not load directory\n"
            "fonttool: plain: Not a directory\n"
            "fonttool: nowhere: No such file or directory\n");
  EXPECT_FALSE(FileExists(dir.File("dup/fonts.dir")));
  EXPECT_FALSE(FileExists(dir.File("fonts.dir")));
  EXPECT_EQ(fontdirtest::ReadText(dir.File("good/fonts.dir")), "1\r\na.bdf -good\r\n");
}

TEST(FonttoolCli, HelpVersionUsageAndOptions) {
  ScratchDir dir;
  ToolRun help = RunIn(dir, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: fonttool [DIRECTORY]..."), std::string::npos) << help.out;
  ToolRun version = RunIn(dir, "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "fonttool (Norvane Font Tool) 0.1.0\n");
  // Without directories it opens the dialog, which needs a display; without one it says so.
  ToolRun bare = RunIn(dir, "", "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ");
  EXPECT_EQ(bare.status, 1);
  // rfind from position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(bare.err.rfind("fonttool: no display", 0), 0u) << bare.err;
  EXPECT_NE(bare.err.find("fonttool DIRECTORY..."), std::string::npos) << bare.err;
  EXPECT_EQ(std::count(bare.err.begin(), bare.err.end(), '\n'), 1) << bare.err;
  // The dot names a valid directory, so the absence of fonts.dir checked below shows that a bad
  // option stops the run before anything is built.
  ToolRun unknown = RunIn(dir, "--recursive .");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("unrecognized option '--recursive'"), std::string::npos) << unknown.err;
  EXPECT_FALSE(FileExists(dir.File("fonts.dir")));

  // After "--" a name that looks like an option is a directory.
  ASSERT_EQ(::mkdir(dir.File("--help").c_str(), 0755), 0);
  fontdirtest::WriteBdf(dir.File("--help/a.bdf"), "-dashed");
  ToolRun dashed = RunIn(dir, "-- --help");
  EXPECT_EQ(dashed.status, 0) << dashed.err;
  EXPECT_EQ(fontdirtest::ReadText(dir.File("--help/fonts.dir")), "1\r\na.bdf -dashed\r\n");
}

}  // namespace
