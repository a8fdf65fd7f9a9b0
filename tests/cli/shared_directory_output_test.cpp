// A root conversion into a world-writable sticky directory, where another user has put a
// link under the output's name: in every format and way of naming the output the link is
// not followed, the conversion fails with the reason, and the file it names stays.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "support/test_support.h"

using shelltest::CliRun;
using shelltest::CopyExample;
using shelltest::RunIn;
using testsupport::DirectoryEntries;
using testsupport::ReadTextFile;
using testsupport::ScratchDir;
using testsupport::WriteWholeFile;

TEST(SharedDirectoryOutput, AnotherUsersLinkIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make links of other users";
  constexpr uid_t Other = 1234;
  const struct {
    const char* args;
    const char* input;   // as the message names it
    const char* output;  // the link, under shared/
  } cases[] = {
      {"shared/cell.bdf", "shared/cell.bdf", "cell.pcf"},
      {"--gzip shared/cell.bdf", "shared/cell.bdf", "cell.pcf.gz"},
      {"--to=otb shared/cell.bdf", "shared/cell.bdf", "cell.otb"},
      {"--to=psf shared/cell.bdf", "shared/cell.bdf", "cell.psf"},
      {"--to=bdf -f shared/cell.pcf", "shared/cell.pcf", "cell.bdf"},
      {"-d shared cell.bdf", "cell.bdf", "cell.pcf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    ScratchDir dir;
    ASSERT_EQ(::mkdir(dir.File("shared").c_str(), 0700), 0);
    ASSERT_EQ(::chmod(dir.File("shared").c_str(), 01777), 0);
    CopyExample(dir, "norvane6x12.bdf", "cell.bdf");
    CopyExample(dir, "norvane6x12.bdf", "shared/cell.bdf");
    ASSERT_EQ(RunIn(dir, "-o shared/cell.pcf shared/cell.bdf").status, 0);
    const std::string link = std::string("shared/") + c.output;
    ::unlink(dir.File(link).c_str());
    WriteWholeFile(dir.File("victim"), std::string("victim"));
    ASSERT_EQ(::symlink(dir.File("victim").c_str(), dir.File(link).c_str()), 0);
    ASSERT_EQ(::lchown(dir.File(link).c_str(), Other, Other), 0);
    const std::vector<std::string> before = DirectoryEntries(dir.File("shared"));

    const CliRun run = RunIn(dir, c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, std::string("fonttool-convert: ") + c.input + ": cannot write " + link +
                           ": will not follow the link " + link +
                           ": it lies in a world-writable sticky directory and belongs to "
                           "neither this user nor the directory's owner\n");
    EXPECT_TRUE(ReadTextFile(dir.File("victim")) == "victim") << "the linked file was replaced";
    EXPECT_EQ(DirectoryEntries(dir.File("shared")), before);

    // The directory's owner may put a link there for this user to follow.
    ASSERT_EQ(::lchown(dir.File(link).c_str(), 0, 0), 0);
    EXPECT_EQ(RunIn(dir, c.args).status, 0);
    EXPECT_TRUE(ReadTextFile(dir.File("victim")) != "victim") << "the owner's link was not followed";
  }
}
