// A replaced file keeps its owner and group where the process may give them (as root, or as
// the file's owner); where that fails the old file stays. Needs root to set the scene.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/temporary_output.h"
#include "actions/convert_action.h"
#include "support/test_support.h"

namespace {

using testsupport::ScratchDir;

// Plain numbers are enough, since chown and setuid need no account with that id. The second group
// lets a file differ from its owner's process in the group alone.
constexpr uid_t Owner = 1234;
constexpr gid_t OwnersGroup = 1234;
constexpr gid_t OtherGroup = 5678;

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// Replaces target with "new" as the given user (a child process); whether it was replaced.
bool ReplaceAs(uid_t uid, gid_t gid, const std::string& target) {
  // A process that gives up root cannot take it back, so this happens in a child. Its exit code is
  // the only result: 0 replaced, 3 owner or group refused, 2 another failure to create, 4 a failed
  // write, close or rename, 99 ids not changed.
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The user id must go last, because without root the process could no longer change its
    // groups. Emptying the supplementary groups keeps root's memberships from widening what the
    // child may do.
    if (uid != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
      ::_exit(99);
    int result = 0;
    {
      // The inner block ends the object's life before _exit, which would run no destructors.
      TemporaryOutput output(target);
      const int fd = output.Create();
      if (fd < 0) {
        result = output.OwnerFailed() ? 3 : 2;
      } else {
        const bool written = ::write(fd, "new", 3) == 3;
        // The close comes first so that it happens even after a short write, and the rename is
        // reached only if both went well.
        result = ::close(fd) == 0 && written && output.RenameToTarget() ? 0 : 4;
      }
    }
    ::_exit(result);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A refusal over the owner is an expected outcome here, so 3 passes and merely makes the
  // function return false. Other codes fail the test.
  EXPECT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3))
      << status;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST(ReplacedOwner, OwnerAndGroupStayWhereTheProcessMayGiveThem) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make files of other users";
  struct Case {
    const char* name;
    uid_t runAs;  // 0: root
    gid_t fileGroup;
    bool replaced;
    uid_t newOwner;
    gid_t newGroup;
  };
  // The third case is refused because user 1234 is not in group 5678. The fourth succeeds although
  // the owner changes: a user who is neither root nor the owner gets a new file under its own ids.
  const Case cases[] = {
      {"root replaces a user's file", 0, OtherGroup, true, Owner, OtherGroup},
      {"the owner replaces its own file", Owner, OwnersGroup, true, Owner, OwnersGroup},
      {"the owner cannot give the file a group it is not in", Owner, OtherGroup, false, Owner,
       OtherGroup},
      {"another user cannot give its file away", 4321, OwnersGroup, true, 4321, 4321},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    // The child creates and renames files in this directory after giving up root, so others need
    // write access to it.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const std::string target = dir.File("font.pcf");
    testsupport::WriteWholeFile(target, std::string("old"));
    ASSERT_EQ(::chown(target.c_str(), Owner, c.fileGroup), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0646), 0);
    // The user id serves as the group id too, which is why user 4321 leaves a file of group 4321.
    EXPECT_EQ(ReplaceAs(c.runAs, c.runAs == 0 ? 0 : c.runAs, target), c.replaced);
    EXPECT_EQ(testsupport::ReadTextFile(target), c.replaced ? "new" : "old");
    const struct stat st = StatOf(target);
    EXPECT_EQ(st.st_uid, c.newOwner);
    EXPECT_EQ(st.st_gid, c.newGroup);
    EXPECT_EQ(st.st_mode & 0777, 0646u);
    // Whether replaced or refused, no temporary file may stay beside the target.
    EXPECT_EQ(testsupport::DirectoryEntries(dir.path()), std::vector<std::string>{"font.pcf"});
  }
}

// The converter says why it kept the old file.
TEST(ReplacedOwner, ConverterNamesTheOwnerItCouldNotKeep) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make files of other users";
  ScratchDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const std::string output = dir.File("out.pcf");
  testsupport::WriteWholeFile(output, std::string("old"));
  ASSERT_EQ(::chown(output.c_str(), Owner, OtherGroup), 0);
  // The child's memory is not shared with the parent, so the reason travels through a file.
  const std::string reasonFile = dir.File("reason");
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The child owns the old file but is outside its group, the same refusal as the third case
    // above.
    if (::setgroups(0, nullptr) != 0 || ::setgid(OwnersGroup) != 0 || ::setuid(Owner) != 0)
      ::_exit(99);
    ConvertDetail detail;
    const ConvertResult result =
        ConvertFontFile(NORVANE_SOURCE_DIR "/examples/norvane-symbols.bdf", output,
                        GlyphFormat{HighBitFirst, HighByteFirst, 1, 1}, &detail);
    testsupport::WriteWholeFile(reasonFile, detail.reason);
    ::_exit(result == ConvertOpenOutputFailed ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(testsupport::ReadTextFile(reasonFile),
            "cannot give the new file the owner and group of the old: Operation not permitted");
  EXPECT_EQ(testsupport::ReadTextFile(output), "old");
}
