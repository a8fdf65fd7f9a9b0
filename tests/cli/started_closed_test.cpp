// Both programs started with standard input, output or error closed, as a script or a
// service manager may start them: the run is the same as with all three open.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "fontdir/fontdir_fixtures.h"
#include "cli/cli_run.h"
#include "support/test_support.h"

namespace {

using testsupport::FileExists;
using testsupport::ScratchDir;

const char* const ClosedDescriptors[] = {"<&-", ">&-", "2>&-", "<&- >&- 2>&-"};

}  // namespace

TEST(StartedClosed, ConverterWithWorkersConvertsEveryFile) {
  for (const char* closed : ClosedDescriptors) {
    SCOPED_TRACE(closed);
    ScratchDir dir;
    shelltest::CopyExample(dir, "norvane6x12.bdf", "a.bdf");
    shelltest::CopyExample(dir, "norvane-sans-18.bdf", "b.bdf");
    const int status = testsupport::RunCommand("cd '" + dir.path() + "' && '" + shelltest::Program +
                                               "' -j 2 a.bdf b.bdf " + closed);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(
        testsupport::ReadWholeFile(dir.File("a.pcf")),
        shelltest::Expected("norvane6x12.bdf", GlyphFormat{HighBitFirst, HighByteFirst, 1, 1}));
    EXPECT_EQ(
        testsupport::ReadWholeFile(dir.File("b.pcf")),
        shelltest::Expected("norvane-sans-18.bdf", GlyphFormat{HighBitFirst, HighByteFirst, 1, 1}));
  }
}

// A duplicate font name in the first directory: its message must not land in a file.
TEST(StartedClosed, FonttoolBuildsEveryDirectory) {
  const std::string program = NORVANE_BINARY_DIR "/fonttool";
  for (const char* closed : ClosedDescriptors) {
    SCOPED_TRACE(closed);
    ScratchDir dir;
    for (const char* sub : {"a", "b"}) ASSERT_EQ(::mkdir(dir.File(sub).c_str(), 0755), 0);
    fontdirtest::WriteBdf(dir.File("a/x.bdf"), "-n-x");
    fontdirtest::WriteBdf(dir.File("a/y.bdf"), "-n-x");
    fontdirtest::WriteBdf(dir.File("b/z.bdf"), "-n-z");
    const int status =
        testsupport::RunCommand("cd '" + dir.path() + "' && '" + program + "' a b " + closed);
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(FileExists(dir.File("a/fonts.dir")));
    EXPECT_EQ(testsupport::ReadTextFile(dir.File("b/fonts.dir")), "1\r\nz.bdf -n-z\r\n");
    EXPECT_EQ(testsupport::ReadTextFile(dir.File("b/z.bdf")), fontdirtest::BdfText("-n-z"));
  }
}
