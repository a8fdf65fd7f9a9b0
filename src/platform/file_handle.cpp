#include "platform/file_handle.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

FileHandle OpenFileHandle(const char* name, unsigned flags, unsigned permission) {
  (void)permission;  // font files and text files are always made 0666 less the umask
  if (flags & OpenAppend) return -1;
  int mode;
  if (flags & OpenReadWrite) {
    mode = O_RDWR | O_CREAT | O_TRUNC;
  } else if (flags & OpenWriteOnly) {
    mode = O_WRONLY | O_CREAT | O_TRUNC;
  } else {
    mode = O_RDONLY;
  }
  int fd;
  do {
    fd = ::open(name, mode | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? -1 : fd;
}

int CloseFileHandle(FileHandle handle) { return ::close(handle) == 0 ? 0 : -1; }

int ReadFileHandle(FileHandle handle, void* buffer, unsigned count) {
  ssize_t n;
  do {
    n = ::read(handle, buffer, count);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? -1 : static_cast<int>(n);
}

int WriteFileHandle(FileHandle handle, const void* buffer, unsigned count) {
  // POSIX may write less than asked; keep going so a short write is not a false failure.
  const char* p = static_cast<const char*>(buffer);
  unsigned done = 0;
  while (done < count) {
    ssize_t n = ::write(handle, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<unsigned>(n);
  }
  return static_cast<int>(done);
}

long SeekFileHandle(FileHandle, long, int) { return -1; }

int DeleteFileByName(const char* name) { return ::unlink(name) == 0 ? 0 : -1; }
