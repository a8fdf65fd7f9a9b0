#include "platform/temporary_output.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace {

constexpr int MaxLinkHops = 40;  // the kernel's own limit for one path

// The names of the temporary files that exist now, for the signal handler: fixed
// storage and a lock-free state per entry, so the handler takes no lock and allocates
// nothing. Only a live entry's file is removed there.
enum LiveNameState : int { EntryFree, EntryReserved, EntryLive };
// All zero at the start, so the table lies in untouched memory until a file is made.
struct LiveName {
  std::atomic<int> state{EntryFree};
  int directory = 0;  // the descriptor the file was made in, once live
  char name[NAME_MAX + 1] = {};
  char path[PATH_MAX] = {};  // as the watcher is told
};
static_assert(std::atomic<int>::is_always_lock_free);
constexpr int LiveNameCount = 16;
constinit LiveName liveNames[LiveNameCount];

constexpr int CleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t CleanupSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : CleanupSignals) sigaddset(&set, signal);
  return set;
}

void RemoveLiveFilesAndEnd(int signal) {
  for (LiveName& entry : liveNames) {
    if (entry.state.load() == EntryLive) ::unlinkat(entry.directory, entry.name, 0);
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

constexpr char TemporaryPrefix[] = ".norvane-";
constexpr size_t TemporaryNameLength = sizeof TemporaryPrefix - 1 + 6;

// A fresh name for a temporary file: the prefix and six letters or digits.
void MakeTemporaryName(char (&name)[NAME_MAX + 1]) {
  static constexpr char Letters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static uint64_t counter = 0;
  uint8_t random[6];
  if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    // Without the kernel's randomness the names still differ; O_EXCL keeps them apart.
    uint64_t mix = (static_cast<uint64_t>(::getpid()) << 32) ^
                   static_cast<uint64_t>(::time(nullptr)) ^ ++counter * 0x9E3779B97F4A7C15u;
    for (uint8_t& r : random) {
      r = static_cast<uint8_t>(mix);
      mix = (mix >> 8) | (mix << 56);
    }
  }
  std::memcpy(name, TemporaryPrefix, sizeof TemporaryPrefix - 1);
  for (size_t i = 0; i < sizeof random; ++i) {
    name[sizeof TemporaryPrefix - 1 + i] = Letters[random[i] % (sizeof Letters - 1)];
  }
  name[TemporaryNameLength] = '\0';
}

// How messages name what a name is when it is no regular file or link.
const char* KindOfFile(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "a special file";
}

mode_t CurrentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

TemporaryFileWatcher temporaryFileWatcher = nullptr;

void TellWatcher(const char* path, bool made) {
  if (temporaryFileWatcher != nullptr) temporaryFileWatcher(path, made);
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

// Whether the kernel's rule for links in shared directories (fs.protected_symlinks) lets
// this process follow the link at path, whose status is link: in a world-writable sticky
// directory only a link of this user's or of the directory's owner is followed. It is kept
// whatever the system's setting, as a root conversion would otherwise replace any file
// through a link another user made in /tmp.
bool MayFollowLink(const std::string& path, const struct stat& link) {
  if (link.st_uid == ::geteuid()) return true;
  const std::string prefix = DirectoryPrefix(path);
  struct stat directory;
  if (::stat(prefix.empty() ? "." : prefix.c_str(), &directory) != 0) return false;
  const bool shared = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == directory.st_uid;
}

}  // namespace

bool LookAtLinkChainEnd(const std::string& path, std::string& end, struct stat& st, bool& exists,
                        std::string* refused) {
  end = path;
  for (int hops = 0;; ++hops) {
    exists = ::lstat(end.c_str(), &st) == 0;
    if (!exists || !S_ISLNK(st.st_mode)) return true;
    if (hops == MaxLinkHops) {
      errno = ELOOP;
      return false;
    }
    if (!MayFollowLink(end, st)) {
      if (refused != nullptr) *refused = end;
      errno = EACCES;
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
    end = (link[0] == '/' ? std::string() : DirectoryPrefix(end)) +
          std::string(link, static_cast<size_t>(n));
  }
}

bool FollowLinkChain(const std::string& path, std::string& end, std::string* refused) {
  struct stat st;
  bool exists = false;
  return LookAtLinkChainEnd(path, end, st, exists, refused);
}

void WatchTemporaryFiles(TemporaryFileWatcher watcher) { temporaryFileWatcher = watcher; }

TemporaryOutput::TemporaryOutput(const std::string& target, TargetLinks links)
    : target_(target), links_(links) {}

TemporaryOutput::~TemporaryOutput() {
  if (slot_ >= 0) {
    CleanupSignalsHeld held;
    ::unlinkat(directoryHandle_, liveNames[slot_].name, 0);
    TellWatcher(liveNames[slot_].path, false);
    liveNames[slot_].state.store(EntryFree);
  }
  if (directoryHandle_ >= 0) ::close(directoryHandle_);
}

int TemporaryOutput::Create(mode_t newFilePermission) {
  directoryFailed_ = false;
  ownerFailed_ = false;
  targetKind_ = nullptr;
  refusedLink_.clear();
  if (slot_ >= 0 || inPlace_) {
    errno = EBUSY;
    return -1;
  }
  if (links_ == TargetLinks::Follow) {
    if (!FollowLinkChain(target_, replaced_, &refusedLink_)) return -1;
  } else {
    replaced_ = target_;
  }
  prefix_ = DirectoryPrefix(replaced_);
  directory_ = ShownDirectory(prefix_);
  name_ = replaced_.substr(prefix_.size());
  if (name_.empty()) {
    errno = EISDIR;
    return -1;
  }
  // Everything from here on goes through the directory's descriptor: a directory swapped
  // for a link meanwhile cannot send the file elsewhere.
  if (directoryHandle_ < 0) {
    do {
      directoryHandle_ =
          ::open(prefix_.empty() ? "." : prefix_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (directoryHandle_ < 0 && errno == EINTR);
    if (directoryHandle_ < 0) {
      directoryFailed_ = true;
      return -1;
    }
  }

  struct stat st;
  if (::fstatat(directoryHandle_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? CreateTemporary(newFilePermission & ~CurrentUmask(), nullptr) : -1;
  }
  if (S_ISREG(st.st_mode)) return CreateTemporary(st.st_mode & 0777, &st);
  if (links_ == TargetLinks::Follow) return OpenInPlace();
  // The rename replaces the link itself, never what it points to.
  if (S_ISLNK(st.st_mode)) return CreateTemporary(newFilePermission & ~CurrentUmask(), nullptr);
  targetKind_ = KindOfFile(st.st_mode);
  errno = EEXIST;
  return -1;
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
    return CreateTemporary(st.st_mode & 0777, &st);
  }
  inPlace_ = true;
  return fd;
}

int TemporaryOutput::CreateTemporary(mode_t permission, const struct stat* replaced) {
  if (prefix_.size() + TemporaryNameLength >= PATH_MAX) {
    directoryFailed_ = true;
    errno = ENAMETOOLONG;
    return -1;
  }
  InstallCleanupHandlersOnce();
  int fd = -1;
  {
    CleanupSignalsHeld held;
    int slot = ReserveLiveName();
    if (slot < 0) {
      errno = EMFILE;
      return -1;
    }
    LiveName& entry = liveNames[slot];
    // Made new, never through a link, in the directory already opened. Readable too: a
    // gzip output compresses the plain bytes written to it in place.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      MakeTemporaryName(entry.name);
      fd = ::openat(directoryHandle_, entry.name,
                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
      if (fd < 0 && errno != EEXIST && errno != EINTR) break;
    }
    if (fd < 0) {
      int saved = errno;
      entry.state.store(EntryFree);
      directoryFailed_ = true;
      errno = saved;
      return -1;
    }
    std::memcpy(entry.path, prefix_.data(), prefix_.size());
    std::memcpy(entry.path + prefix_.size(), entry.name, TemporaryNameLength + 1);
    entry.directory = directoryHandle_;
    entry.state.store(EntryLive);
    slot_ = slot;
    TellWatcher(entry.path, true);
  }
  // The file replaced keeps its owner and group where this process may give them (as root,
  // or as its owner); when that fails the old file stays.
  if (replaced != nullptr && (replaced->st_uid != ::geteuid() || replaced->st_gid != ::getegid()) &&
      (::geteuid() == 0 || ::geteuid() == replaced->st_uid) &&
      ::fchown(fd, replaced->st_uid, replaced->st_gid) != 0) {
    int saved = errno;
    ::close(fd);
    ownerFailed_ = true;
    errno = saved;
    return -1;
  }
  // Made 0600; the owner is set first, as a change of owner may clear mode bits.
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
  if (::renameat(directoryHandle_, liveNames[slot_].name, directoryHandle_, name_.c_str()) != 0)
    return false;
  TellWatcher(liveNames[slot_].path, false);
  liveNames[slot_].state.store(EntryFree);
  slot_ = -1;
  return true;
}
