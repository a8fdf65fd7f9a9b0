#pragma once
// Replacing a file only with a complete one: the new content goes to a hidden temporary
// file beside the file it replaces, renamed over it only once everything was written.
// A symbolic link stays a link: the file at the end of its chain is the one replaced.
// A target that exists but is not a regular file (a FIFO, a device) is written in place.
// SIGINT, SIGTERM and SIGHUP remove the live temporary files before the process ends.
#include <sys/stat.h>
#include <sys/types.h>

#include <string>

class TemporaryOutput {
 public:
  explicit TemporaryOutput(const std::string& target);
  // Removes the temporary file unless it was renamed into place.
  ~TemporaryOutput();
  TemporaryOutput(const TemporaryOutput&) = delete;
  TemporaryOutput& operator=(const TemporaryOutput&) = delete;

  // The open handle to write to, once per object: a new temporary file, or the target
  // itself when it is not a regular file. A replaced file's permission bits carry over;
  // a new file gets newFilePermission less the umask. -1 with errno set on failure.
  int Create(mode_t newFilePermission);
  int Create() { return Create(0666); }
  // Puts the temporary file in the place of the file it replaces (nothing to do when the
  // target was written in place); false with errno set on failure.
  bool RenameToTarget();

  // Whether Create opened the target itself, which is then never replaced or removed.
  bool WritesInPlace() const { return inPlace_; }
  // Whether Create failed because Directory() could not take the temporary file.
  bool DirectoryFailed() const { return directoryFailed_; }
  // The directory the temporary file goes in: that of the file replaced ("." for a bare
  // name). Known once Create has run.
  const std::string& Directory() const { return directory_; }

 private:
  int CreateTemporary(mode_t permission);
  int OpenInPlace();

  std::string target_;
  std::string replaced_;   // the end of the target's chain of links
  std::string prefix_;     // replaced_'s directory with its slash; empty for a bare name
  std::string directory_;  // prefix_ as shown in messages
  int slot_ = -1;          // the temporary file's entry among the live names
  bool inPlace_ = false;
  bool directoryFailed_ = false;
};

// The file at the end of path's chain of symbolic links, which need not exist; false with
// errno set when the chain cannot be followed (a loop, an unreadable link).
bool FollowLinkChain(const std::string& path, std::string& end);
// The same, with what lstat says of the end: exists is false when it failed (errno says
// why), else st holds the end's status, which is no link.
bool LookAtLinkChainEnd(const std::string& path, std::string& end, struct stat& st, bool& exists);
