#include "platform/temporary_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

mode_t CurrentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

TemporaryOutput::TemporaryOutput(const std::string& target) : target_(target) {
  size_t slash = target.rfind('/');
  name_ = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) +
          ".norvane-XXXXXX";
}

TemporaryOutput::~TemporaryOutput() {
  if (created_ && !kept_) ::unlink(name_.c_str());
}

int TemporaryOutput::Create() {
  int fd = ::mkostemp(name_.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  created_ = true;
  // mkstemp makes the file 0600; the new file gets what a newly created file would.
  if (::fchmod(fd, 0666 & ~CurrentUmask()) != 0) {
    int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

bool TemporaryOutput::RenameToTarget() {
  if (::rename(name_.c_str(), target_.c_str()) != 0) return false;
  kept_ = true;
  return true;
}
