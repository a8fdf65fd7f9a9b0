#pragma once
// Replacing a file only with a complete one: the new content goes to a hidden temporary
// file beside the file it replaces, renamed over it only once everything was written.
// A path the user named follows links: a symbolic link stays a link, the file at the end of
// its chain is the one replaced, and a target that exists but is not a regular file (a FIFO,
// a device) is written in place. A link in a world-writable sticky directory is followed
// only when it belongs to this user or to the directory's owner, as the kernel follows one
// under fs.protected_symlinks: another user could have planted it there. A name the program itself puts in a directory (fonts.dir)
// follows none: a link there is replaced by the new file, anything else but a regular file
// is refused. The temporary file is made through the directory's own descriptor, never
// through a link, so a directory or name swapped meanwhile cannot send it elsewhere.
// A replaced file keeps its permission bits, and its owner and group where the process
// may give them.
// SIGINT, SIGTERM and SIGHUP remove the live temporary files before the process ends.
#include <sys/stat.h>
#include <sys/types.h>

#include <string>

enum class TargetLinks { Follow, Replace };

class TemporaryOutput {
 public:
  explicit TemporaryOutput(const std::string& target, TargetLinks links = TargetLinks::Follow);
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
  // Whether Create failed to give the new file the owner and group of the one it replaces.
  bool OwnerFailed() const { return ownerFailed_; }
  // With TargetLinks::Replace, when Create refused a target that is neither a regular file
  // nor a link: what it is ("a FIFO", "a directory", ...); null otherwise.
  const char* TargetKind() const { return targetKind_; }
  // With TargetLinks::Follow, when Create refused to follow a link of the chain because it
  // lies in a world-writable sticky directory and belongs to another user: that link (errno
  // is then EACCES); empty otherwise.
  const std::string& RefusedLink() const { return refusedLink_; }
  // The directory the temporary file goes in: that of the file replaced ("." for a bare
  // name). Known once Create has run.
  const std::string& Directory() const { return directory_; }

 private:
  int CreateTemporary(mode_t permission, const struct stat* replaced);
  int OpenInPlace();

  std::string target_;
  TargetLinks links_;
  std::string name_;          // replaced_'s last component, in directoryHandle_
  std::string replaced_;      // the end of the target's chain of links
  std::string prefix_;        // replaced_'s directory with its slash; empty for a bare name
  std::string directory_;     // prefix_ as shown in messages
  std::string refusedLink_;
  int slot_ = -1;             // the temporary file's entry among the live names
  int directoryHandle_ = -1;  // prefix_'s directory, open from Create on
  bool inPlace_ = false;
  bool directoryFailed_ = false;
  bool ownerFailed_ = false;
  const char* targetKind_ = nullptr;
};

// Told of each temporary file as it is made (made true) and once it is gone, renamed into
// place or removed (made false); the path is the one Create made. A worker process tells
// its parent, which removes what the worker leaves when it is killed in the middle.
using TemporaryFileWatcher = void (*)(const char* path, bool made);
void WatchTemporaryFiles(TemporaryFileWatcher watcher);

// The file at the end of path's chain of symbolic links, which need not exist; false with
// errno set when the chain cannot be followed (a loop, an unreadable link, or EACCES for a
// link in a world-writable sticky directory that belongs to neither this user nor the
// directory's owner: refused, when given, then names that link).
bool FollowLinkChain(const std::string& path, std::string& end, std::string* refused = nullptr);
// The same, with what lstat says of the end: exists is false when it failed (errno says
// why), else st holds the end's status, which is no link.
bool LookAtLinkChainEnd(const std::string& path, std::string& end, struct stat& st, bool& exists,
                        std::string* refused = nullptr);
