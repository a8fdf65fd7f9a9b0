// fonts.dir is a name inside the font directory: whatever another user planted under that
// name (a link, a FIFO, a device), the build writes nowhere else, and never blocks.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "fontdir/directory_build.h"
#include "fontdir/font_file_types.h"
#include "fontdir/fontdir_fixtures.h"
#include "support/test_support.h"

namespace {

using testsupport::ScratchDir;

const std::string Fonttool = NORVANE_BINARY_DIR "/fonttool";
const std::string Expected = "1\r\nx.bdf -n-x\r\n";

testsupport::ProgramRun BuildIn(const std::string& dir) {
  // A build that blocked would hang the suite: it is stopped and fails instead.
  return testsupport::RunProgramIn(dir, Fonttool, "fonts", "timeout 20 ");
}

struct stat LinkStat(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

bool MakeSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (fd < 0 || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

}  // namespace

// A link is replaced by a regular file; what it pointed to is untouched, or never made.
TEST(FontsDirInPlace, ALinkIsReplacedAndItsTargetLeftAlone) {
  struct Case {
    const char* name;
    bool targetExists;
  };
  for (const Case c :
       {Case{"a dangling link", false}, Case{"a link to another user's file", true}}) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    ASSERT_EQ(::mkdir(dir.File("fonts").c_str(), 0755), 0);
    fontdirtest::WriteBdf(dir.File("fonts/x.bdf"), "-n-x");
    const std::string victim = dir.File("victim");
    if (c.targetExists) {
      testsupport::WriteWholeFile(victim, std::string("not yours"));
      if (::geteuid() == 0) {
        ASSERT_EQ(::chown(victim.c_str(), 1234, 5678), 0);
      }
    }
    ASSERT_EQ(::symlink(victim.c_str(), dir.File("fonts/fonts.dir").c_str()), 0);
    const testsupport::ProgramRun run = BuildIn(dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(S_ISREG(LinkStat(dir.File("fonts/fonts.dir")).st_mode));
    EXPECT_EQ(testsupport::ReadTextFile(dir.File("fonts/fonts.dir")), Expected);
    if (c.targetExists) {
      EXPECT_EQ(testsupport::ReadTextFile(victim), "not yours");
      if (::geteuid() == 0) {
        EXPECT_EQ(LinkStat(victim).st_uid, 1234u);
      }
    } else {
      EXPECT_FALSE(testsupport::FileExists(victim));
    }
  }
}

// Anything but a regular file or a link is refused with a reason and stays as it was.
TEST(FontsDirInPlace, AnythingButAFileOrALinkIsRefused) {
  struct Case {
    const char* name;
    std::function<bool(const std::string&)> make;
    const char* kind;
  };
  const Case cases[] = {
      {"a FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, "a FIFO"},
      {"a directory", [](const std::string& p) { return ::mkdir(p.c_str(), 0755) == 0; },
       "a directory"},
      {"a socket", MakeSocket, "a socket"},
      {"a character device",
       [](const std::string& p) {
         return ::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
       },
       "a device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    ASSERT_EQ(::mkdir(dir.File("fonts").c_str(), 0755), 0);
    fontdirtest::WriteBdf(dir.File("fonts/x.bdf"), "-n-x");
    const std::string planted = dir.File("fonts/fonts.dir");
    if (!c.make(planted)) {
      EXPECT_NE(::geteuid(), 0u) << "only a device needs root";
      continue;
    }
    const mode_t type = LinkStat(planted).st_mode & S_IFMT;
    const testsupport::ProgramRun run = BuildIn(dir.path());
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("cannot create fonts/fonts.dir: it is " + std::string(c.kind) +
                           ", not a regular file"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(LinkStat(planted).st_mode & S_IFMT, type);
    EXPECT_EQ(testsupport::DirectoryEntries(dir.File("fonts")),
              (std::vector<std::string>{"fonts.dir", "x.bdf"}));
  }
}

// fonts.dir goes the same way: a user's font directory rebuilt by root stays the user's.
TEST(FontsDirInPlace, RebuiltByRootItKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make files of other users";
  RegisterBuiltinFontFileTypes();
  ScratchDir dir;
  fontdirtest::WriteBdf(dir.File("x.bdf"), "-n-x");
  testsupport::WriteWholeFile(dir.File("fonts.dir"), std::string("0\r\n"));
  ASSERT_EQ(::chown(dir.File("fonts.dir").c_str(), 1234, 5678), 0);
  ASSERT_EQ(::chmod(dir.File("fonts.dir").c_str(), 0640), 0);
  EXPECT_EQ(BuildFontDirectory(dir.path()), DirBuildOk);
  EXPECT_EQ(testsupport::ReadTextFile(dir.File("fonts.dir")), "1\r\nx.bdf -n-x\r\n");
  const struct stat st = LinkStat(dir.File("fonts.dir"));
  EXPECT_EQ(st.st_uid, 1234u);
  EXPECT_EQ(st.st_gid, 5678u);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}
