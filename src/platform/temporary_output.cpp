#include "platform/temporary_output.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

constexpr int MaxLinkHops = 40;  // the kernel's own limit for one path

// The names of the temporary files that exist now, for the signal handler: fixed
// storage and a lock-free state per entry, so the handler takes no lock and allocates
// nothing. Only a live entry's file is removed there.
enum LiveNameState : int { EntryFree, EntryReserved, EntryLive };
struct LiveName {
  std::atomic<int> state{EntryFree};
  char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free);
constexpr int LiveNameCount = 16;
LiveName liveNames[LiveNameCount];

constexpr int CleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t CleanupSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : CleanupSignals) sigaddset(&set, signal);
  return set;
}

void RemoveLiveFilesAndEnd(int signal) {
  for (LiveName& entry : liveNames) {
    if (entry.state.load() == EntryLive) ::unlink(entry.path);
  }
  // The action is back to the default (SA_RESETHAND): once unblocked, the raised signal
  // ends the process as it would have ended without this handler.
  ::raise(signal);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// A signal the program ignores, or handles itself, is left to it.
void InstallCleanupHandlersOnce() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = RemoveLiveFilesAndEnd;
  action.sa_mask = CleanupSignalSet();
  action.sa_flags = static_cast<int>(SA_RESETHAND);
  for (int signal : CleanupSignals) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) == 0 && !(old.sa_flags & SA_SIGINFO) &&
        old.sa_handler == SIG_DFL) {
      ::sigaction(signal, &action, nullptr);
    }
  }
}

// Holds the cleanup signals back while the set of live files changes, so a file is
// never made or renamed without its entry saying so.
class CleanupSignalsHeld {
 public:
  CleanupSignalsHeld() {
    sigset_t set = CleanupSignalSet();
    ::pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~CleanupSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  CleanupSignalsHeld(const CleanupSignalsHeld&) = delete;
  CleanupSignalsHeld& operator=(const CleanupSignalsHeld&) = delete;

 private:
  sigset_t old_;
};

int ReserveLiveName() {
  for (int i = 0; i < LiveNameCount; ++i) {
    int expected = EntryFree;
    if (liveNames[i].state.compare_exchange_strong(expected, EntryReserved)) return i;
  }
  return -1;
}

mode_t CurrentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// path's directory with its slash; empty for a bare name.
std::string DirectoryPrefix(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A directory prefix as messages show it: "." for none, no slash but the root's.
std::string ShownDirectory(const std::string& prefix) {
  if (prefix.empty()) return std::string(1, '.');
  return prefix.size() == 1 ? prefix : prefix.substr(0, prefix.size() - 1);
}

}  // namespace

bool LookAtLinkChainEnd(const std::string& path, std::string& end, struct stat& st, bool& exists) {
  end = path;
  for (int hops = 0;; ++hops) {
    exists = ::lstat(end.c_str(), &st) == 0;
    if (!exists || !S_ISLNK(st.st_mode)) return true;
    if (hops == MaxLinkHops) {
      errno = ELOOP;
      return false;
    }
    char link[PATH_MAX];
    ssize_t n = ::readlink(end.c_str(), link, sizeof link);
    if (n < 0) return false;
    if (n == 0 || n == static_cast<ssize_t>(sizeof link)) {
      errno = n == 0 ? ENOENT : ENAMETOOLONG;
      return false;
    }
    // A relative link is read from the directory the link is in.
    end = (link[0] == '/' ? std::string() : DirectoryPrefix(end)) + std::string(link, static_cast<size_t>(n));
  }
}

bool FollowLinkChain(const std::string& path, std::string& end) {
  struct stat st;
  bool exists = false;
  return LookAtLinkChainEnd(path, end, st, exists);
}

TemporaryOutput::TemporaryOutput(const std::string& target) : target_(target) {}

TemporaryOutput::~TemporaryOutput() {
  if (slot_ < 0) return;
  CleanupSignalsHeld held;
  ::unlink(liveNames[slot_].path);
  liveNames[slot_].state.store(EntryFree);
}

int TemporaryOutput::Create(mode_t newFilePermission) {
  directoryFailed_ = false;
  if (slot_ >= 0 || inPlace_) {
    errno = EBUSY;
    return -1;
  }
  struct stat st;
  bool exists = false;
  if (!LookAtLinkChainEnd(target_, replaced_, st, exists)) return -1;
  const int lookError = errno;
  prefix_ = DirectoryPrefix(replaced_);
  directory_ = ShownDirectory(prefix_);
  if (!exists) {
    errno = lookError;
    return errno == ENOENT ? CreateTemporary(newFilePermission & ~CurrentUmask()) : -1;
  }
  if (S_ISREG(st.st_mode)) return CreateTemporary(st.st_mode & 0777);
  return OpenInPlace();
}

int TemporaryOutput::OpenInPlace() {
  int fd;
  do {
    fd = ::open(replaced_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // It became a regular file since it was looked at: that one is replaced after all.
    ::close(fd);
    return CreateTemporary(st.st_mode & 0777);
  }
  inPlace_ = true;
  return fd;
}

int TemporaryOutput::CreateTemporary(mode_t permission) {
  const std::string pattern = prefix_ + ".norvane-XXXXXX";
  if (pattern.size() >= PATH_MAX) {
    directoryFailed_ = true;
    errno = ENAMETOOLONG;
    return -1;
  }
  InstallCleanupHandlersOnce();
  int fd;
  {
    CleanupSignalsHeld held;
    int slot = ReserveLiveName();
    if (slot < 0) {
      errno = EMFILE;
      return -1;
    }
    LiveName& entry = liveNames[slot];
    std::memcpy(entry.path, pattern.c_str(), pattern.size() + 1);
    fd = ::mkostemp(entry.path, O_CLOEXEC);
    if (fd < 0) {
      int saved = errno;
      entry.state.store(EntryFree);
      directoryFailed_ = true;
      errno = saved;
      return -1;
    }
    entry.state.store(EntryLive);
    slot_ = slot;
  }
  // mkstemp makes the file 0600.
  if (::fchmod(fd, permission) != 0) {
    int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

bool TemporaryOutput::RenameToTarget() {
  if (inPlace_) return true;
  if (slot_ < 0) {
    errno = EBADF;
    return false;
  }
  CleanupSignalsHeld held;
  if (::rename(liveNames[slot_].path, replaced_.c_str()) != 0) return false;
  liveNames[slot_].state.store(EntryFree);
  slot_ = -1;
  return true;
}
