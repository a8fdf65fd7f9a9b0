// Replacing a file through a temporary one: links, non-regular targets, permissions,
// the directory named on failure, and the cleanup on a signal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/temporary_output.h"
#include "support/test_support.h"

using testsupport::DirectoryEntries;
using testsupport::ReadTextFile;
using testsupport::ScratchDir;
using testsupport::WriteWholeFile;

namespace {

// Writes text through a temporary output of target and puts it in place.
bool Replace(const std::string& target, const std::string& text, mode_t newFilePermission) {
  // The output object lives until the function returns, so a run that stops early leaves the
  // temporary file to its destructor instead of putting it in place.
  TemporaryOutput output(target);
  int fd = output.Create(newFilePermission);
  if (fd < 0) return false;
  bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // The close comes first in the condition, so the descriptor is closed even after a short write.
  // The rename needs both a full write and a clean close, because close can be the call that
  // reports lost data; a partial file thus never takes the target's place.
  return ::close(fd) == 0 && written && output.RenameToTarget();
}

// Uses lstat, not stat, so a symbolic link is reported as the link itself. The S_ISLNK checks
// below depend on that; stat would follow the link and show the mode of the file behind it.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode;
}

}  // namespace

TEST(TemporaryOutput, NewFilesGetThePermissionLessTheUmaskAndReplacedOnesKeepTheirs) {
  struct Case {
    mode_t umask;
    mode_t requested;
    int existing;  // the old file's permission bits; -1 for no old file
    mode_t expected;
  };
  // For a new file the expected mode is requested & ~umask: 0666 under 077 gives 0600, and 0644
  // under 002 stays 0644 because that bit was never asked for. With an old file its own bits win
  // over both: 0640 remains 0640 though 0666 was requested.
  const Case cases[] = {
      {022, 0666, -1, 0644},   {077, 0666, -1, 0600},   {0, 0666, -1, 0666},
      {022, 0644, -1, 0644},   {002, 0644, -1, 0644},   {077, 0644, -1, 0600},
      {022, 0666, 0640, 0640}, {077, 0644, 0604, 0604}, {0, 0666, 0755, 0755},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << "umask " << c.umask << ", requested "
                                    << c.requested << ", existing " << c.existing);
    ScratchDir dir;
    const std::string target = dir.File("out");
    if (c.existing >= 0) {
      WriteWholeFile(target, std::string("old"));
      // chmod is not subject to the umask, so the old file gets exactly these bits whatever umask
      // the tests run under.
      ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(c.existing)), 0);
    }
    // The umask belongs to the whole process. It is changed just around the replacement and put
    // back before the first assertion after it, since a failing ASSERT returns from the test and
    // would leave the altered mask to later ones.
    mode_t old = ::umask(c.umask);
    bool replaced = Replace(target, "new", c.requested);
    ::umask(old);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(ReadTextFile(target), "new");
    // The mask 07777 drops the file type but keeps set-user-ID, set-group-ID and sticky bits, so
    // an unexpected one of those would fail the comparison too.
    EXPECT_EQ(ModeOf(target) & 07777, c.expected);
    // A single entry shows that no temporary file was left beside the target.
    EXPECT_EQ(DirectoryEntries(dir.path()), std::vector<std::string>{"out"});
  }
}

TEST(TemporaryOutput, LinksStayAndTheFileAtTheEndOfTheChainIsReplaced) {
  ScratchDir dir;
  ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0755), 0);
  const std::string real = dir.File("sub/real.pcf");
  WriteWholeFile(real, std::string("old"));
  ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
  // first -> second (relative to the link's directory) -> the file (absolute).
  ASSERT_EQ(::symlink("second", dir.File("first").c_str()), 0);
  ASSERT_EQ(::symlink(real.c_str(), dir.File("second").c_str()), 0);
  // A link to a file that does not exist yet makes that file.
  ASSERT_EQ(::symlink("sub/new.pcf", dir.File("dangling").c_str()), 0);

  {
    // The inner scope destroys the output before the final checks, so they also show that the
    // destructor leaves a file already put in place alone.
    TemporaryOutput output(dir.File("first"));
    int fd = output.Create();
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(output.WritesInPlace());
    EXPECT_EQ(output.Directory(), dir.File("sub"));
    // The temporary file is made beside the file it replaces, not beside the link.
    EXPECT_EQ(DirectoryEntries(dir.path()),
              (std::vector<std::string>{"dangling", "first", "second", "sub"}));
    // The two entries are real.pcf and the temporary file, which has a visible directory entry
    // while it is being written.
    EXPECT_EQ(DirectoryEntries(dir.File("sub")).size(), 2u);
    ASSERT_EQ(::write(fd, "new", 3), 3);
    ASSERT_EQ(::close(fd), 0);
    ASSERT_TRUE(output.RenameToTarget());
  }
  EXPECT_EQ(ReadTextFile(real), "new");
  EXPECT_EQ(ModeOf(real) & 0777, 0600u);
  EXPECT_TRUE(S_ISLNK(ModeOf(dir.File("first"))));
  EXPECT_TRUE(S_ISLNK(ModeOf(dir.File("second"))));
  // The text of the link is compared as well, since a link that was removed and made anew could
  // point elsewhere and still pass S_ISLNK.
  EXPECT_EQ(std::filesystem::read_symlink(dir.File("second")).string(), real);

  ASSERT_TRUE(Replace(dir.File("dangling"), "made", 0666));
  EXPECT_TRUE(S_ISLNK(ModeOf(dir.File("dangling"))));
  EXPECT_EQ(ReadTextFile(dir.File("sub/new.pcf")), "made");
  EXPECT_EQ(DirectoryEntries(dir.File("sub")), (std::vector<std::string>{"new.pcf", "real.pcf"}));
}

TEST(TemporaryOutput, LinkLoopIsRefused) {
  ScratchDir dir;
  ASSERT_EQ(::symlink("b", dir.File("a").c_str()), 0);
  ASSERT_EQ(::symlink("a", dir.File("b").c_str()), 0);
  TemporaryOutput output(dir.File("a"));
  // errno is cleared first so that the value checked below must come from Create.
  errno = 0;
  EXPECT_EQ(output.Create(), -1);
  EXPECT_EQ(errno, ELOOP);
  // The fault lies in the target's own name, not in the directory that would hold the temporary
  // file, so a caller must not blame the directory.
  EXPECT_FALSE(output.DirectoryFailed());
  EXPECT_EQ(DirectoryEntries(dir.path()), (std::vector<std::string>{"a", "b"}));
}

TEST(TemporaryOutput, FifoIsWrittenInPlaceAndNeverReplaced) {
  ScratchDir dir;
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::symlink("pipe", dir.File("link").c_str()), 0);
  std::string received;
  // Opening a FIFO blocks until the other end is opened too, so the reader needs its own thread.
  // Its loop ends when read returns 0, which happens once the last writer has closed.
  std::thread reader([&] {
    int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
    char buffer[64];
    ssize_t n;
    while (fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0)
      received.append(buffer, static_cast<size_t>(n));
    if (fd >= 0) ::close(fd);
  });
  {
    TemporaryOutput output(dir.File("link"));
    int fd = output.Create();
    // This must not be an ASSERT: returning here would destroy a std::thread that is still
    // joinable, which terminates the whole test program.
    EXPECT_GE(fd, 0);
    EXPECT_TRUE(output.WritesInPlace());
    // If Create did not open the FIFO, the reader would hang in open and the join below would
    // never return. Opening and closing a write end gives it an immediate end of data.
    if (fd < 0 || !output.WritesInPlace())
      ::close(::open(fifo.c_str(), O_WRONLY));  // frees the reader
    if (fd >= 0) {
      EXPECT_EQ(::write(fd, "through the pipe", 16), 16);
      ::close(fd);
    }
    // With in-place writing there is nothing to rename, yet the call must report success so that
    // callers can treat both kinds of target alike.
    EXPECT_TRUE(output.RenameToTarget());
  }
  // The join must precede the look at received, which the reader thread fills without a lock.
  reader.join();
  EXPECT_EQ(received, "through the pipe");
  EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
  EXPECT_TRUE(S_ISLNK(ModeOf(dir.File("link"))));
  EXPECT_EQ(DirectoryEntries(dir.path()), (std::vector<std::string>{"link", "pipe"}));
}

TEST(TemporaryOutput, DeviceIsWrittenInPlaceAndADirectoryIsRefused) {
  struct stat device {};
  ASSERT_EQ(::stat("/dev/null", &device), 0);
  {
    TemporaryOutput output("/dev/null");
    int fd = output.Create();
    ASSERT_GE(fd, 0);
    // Checked before anything could rename: a fault here must not replace the device.
    ASSERT_TRUE(output.WritesInPlace());
    struct stat opened {};
    ASSERT_EQ(::fstat(fd, &opened), 0);
    EXPECT_TRUE(S_ISCHR(opened.st_mode));
    // st_rdev identifies the device behind the node, so this proves the descriptor leads to the
    // null device and not to some other character device.
    EXPECT_EQ(opened.st_rdev, device.st_rdev);
    EXPECT_EQ(::write(fd, "gone", 4), 4);
    ::close(fd);
    EXPECT_TRUE(output.RenameToTarget());
  }
  struct stat after {};
  ASSERT_EQ(::stat("/dev/null", &after), 0);
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  // An unchanged inode number shows that the node is still the same one, not a new one under the
  // old name.
  EXPECT_EQ(after.st_ino, device.st_ino);

  ScratchDir dir;
  ASSERT_EQ(::mkdir(dir.File("taken").c_str(), 0755), 0);
  TemporaryOutput output(dir.File("taken"));
  errno = 0;
  EXPECT_EQ(output.Create(), -1);
  EXPECT_EQ(errno, EISDIR);
  EXPECT_FALSE(output.DirectoryFailed());
  EXPECT_TRUE(DirectoryEntries(dir.File("taken")).empty());
}

TEST(TemporaryOutput, ADirectoryThatCannotTakeTheFileIsNamed) {
  ScratchDir dir;
  std::vector<std::string> targets = {dir.File("none/out.pcf")};
  if (::geteuid() != 0) {
    // Permissions do not hold root back; then only a missing directory is tried here.
    ASSERT_EQ(::mkdir(dir.File("locked").c_str(), 0555), 0);
    targets.push_back(dir.File("locked/out.pcf"));
  }
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    TemporaryOutput output(target);
    errno = 0;
    EXPECT_EQ(output.Create(), -1);
    EXPECT_NE(errno, 0);
    EXPECT_TRUE(output.DirectoryFailed());
    // Cutting at the last slash gives the expected directory: for a target ending in none/out.pcf
    // it is the path ending in none, even though that directory does not exist.
    EXPECT_EQ(output.Directory(), target.substr(0, target.rfind('/')));
  }
}

// A signal while the temporary file exists removes it and then ends the process as the
// signal would; an ignored signal stays ignored.
TEST(TemporaryOutput, SignalsRemoveTheTemporaryFileAndEndTheProcess) {
  struct Case {
    int signal;
    bool ignored;
  };
  for (Case c :
       {Case{SIGINT, false}, Case{SIGTERM, false}, Case{SIGHUP, false}, Case{SIGHUP, true}}) {
    SCOPED_TRACE(testing::Message() << strsignal(c.signal) << (c.ignored ? ", ignored" : ""));
    ScratchDir dir;
    const std::string target = dir.File("out.pcf");
    WriteWholeFile(target, std::string("old"));
    // The signal has to end a process, so each case runs in a child and the parent judges the exit
    // status and the files left behind.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The signal is ignored before the output is created, so that Create meets the disposition
      // it has to respect.
      if (c.ignored) std::signal(c.signal, SIG_IGN);
      {
        TemporaryOutput output(target);
        int fd = output.Create();
        // The child leaves with _exit, which skips the exit handlers and buffered output inherited
        // from the parent. Status 2 marks a failed setup and so cannot be mistaken for the 7 of an
        // ignored signal.
        if (fd < 0 || ::write(fd, "part", 4) != 4) ::_exit(2);
        ::raise(c.signal);
      }
      ::_exit(7);  // only an ignored signal gets here, past the removing destructor
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (c.ignored) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
    } else {
      // WIFSIGNALED is true only if the signal itself ended the child; a handler that cleaned up
      // and then called exit would fail here.
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
    }
    EXPECT_EQ(DirectoryEntries(dir.path()), std::vector<std::string>{"out.pcf"});
    EXPECT_EQ(ReadTextFile(target), "old");
  }
}
