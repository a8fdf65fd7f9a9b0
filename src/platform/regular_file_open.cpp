#include "platform/regular_file_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

FileHandle OpenRegularFileHandle(const char* name, bool* notRegular) {
  if (notRegular != nullptr) *notRegular = false;
  int fd;
  do {
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open.
    fd = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    int saved = errno;
    if (S_ISDIR(st.st_mode)) {
      saved = EISDIR;
    } else if (notRegular != nullptr) {
      *notRegular = true;
    }
    ::close(fd);
    errno = saved;
    return -1;
  }
  // Reads of a regular file never block; the flag is dropped so that nothing sees it.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}
