// An output link in a world-writable sticky directory (/tmp and the like) is followed only
// when it belongs to this user or to the directory's owner, as the kernel follows links
// there under fs.protected_symlinks; any other is refused and the file it names stays as it
// was. Needs root to make links of other users.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/temporary_output.h"
#include "support/test_support.h"

namespace {

using testsupport::DirectoryEntries;
using testsupport::ReadTextFile;
using testsupport::ScratchDir;
using testsupport::WriteWholeFile;

constexpr uid_t Other = 1234;
constexpr uid_t DirectoryOwner = 2345;

// Writes "new" through a temporary output of target; the errno of a failed Create, else 0.
int ReplaceWithNew(const std::string& target, std::string* refusedLink = nullptr) {
  TemporaryOutput output(target);
  errno = 0;
  const int fd = output.Create();
  if (refusedLink != nullptr) *refusedLink = output.RefusedLink();
  if (fd < 0) return errno;
  const bool written = ::write(fd, "new", 3) == 3;
  EXPECT_TRUE(::close(fd) == 0 && written && output.RenameToTarget());
  return 0;
}

}  // namespace

TEST(SharedDirectoryLinks, OnlyLinksOfThisUserOrTheDirectorysOwnerAreFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make links of other users";
  struct Case {
    const char* what;
    mode_t directoryMode;
    uid_t directoryOwner;
    uid_t linkOwner;
    bool followed;
  };
  const Case cases[] = {
      {"another user's link in a sticky world-writable directory", 01777, 0, Other, false},
      {"the same in a directory another user owns", 01777, DirectoryOwner, Other, false},
      {"this user's own link", 01777, DirectoryOwner, 0, true},
      {"the directory owner's link", 01777, DirectoryOwner, DirectoryOwner, true},
      {"a directory that is not sticky", 0777, 0, Other, true},
      {"a sticky directory only its group may write", 01775, 0, Other, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string shared = dir.File("shared"), victim = dir.File("victim");
    ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(::chown(shared.c_str(), c.directoryOwner, 0), 0);
    ASSERT_EQ(::chmod(shared.c_str(), c.directoryMode), 0);
    WriteWholeFile(victim, std::string("victim"));
    const std::string link = shared + "/cell.pcf";
    ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, 0), 0);

    std::string refused;
    const int error = ReplaceWithNew(link, &refused);
    EXPECT_EQ(ReadTextFile(victim), c.followed ? "new" : "victim");
    EXPECT_EQ(error, c.followed ? 0 : EACCES);
    EXPECT_EQ(refused, c.followed ? "" : link);
    // Neither directory keeps a temporary file.
    EXPECT_EQ(DirectoryEntries(shared), std::vector<std::string>{"cell.pcf"});
    EXPECT_EQ(DirectoryEntries(dir.path()), (std::vector<std::string>{"shared", "victim"}));
  }
}

// A link anywhere in the chain counts: a link of this user's own, outside the shared
// directory, to another user's link in it is refused at that second link.
TEST(SharedDirectoryLinks, EveryLinkOfTheChainIsChecked) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make links of other users";
  ScratchDir dir;
  const std::string shared = dir.File("shared"), victim = dir.File("victim");
  ASSERT_EQ(::mkdir(shared.c_str(), 01777), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  WriteWholeFile(victim, std::string("victim"));
  ASSERT_EQ(::symlink(victim.c_str(), (shared + "/hop").c_str()), 0);
  ASSERT_EQ(::lchown((shared + "/hop").c_str(), Other, 0), 0);
  ASSERT_EQ(::symlink("shared/hop", dir.File("mine.pcf").c_str()), 0);
  std::string refused;
  EXPECT_EQ(ReplaceWithNew(dir.File("mine.pcf"), &refused), EACCES);
  EXPECT_EQ(refused, dir.File("shared/hop"));
  EXPECT_EQ(ReadTextFile(victim), "victim");
}
