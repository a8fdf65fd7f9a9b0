#include "fontdir/fonts_dir_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "fontdir/directory_path.h"
#include "platform/format_text.h"
#include "platform/temporary_output.h"

namespace {

// What the text layer's create gives a new file: readable by the font servers, which
// often run as other users. A replaced fonts.dir keeps its own bits.
constexpr mode_t FontsDirPermission = 0644;

// A rename replaces the old fonts.dir whatever its own permission bits say, so they are
// asked whether it may be written at all. A link there is not followed: it is replaced.
bool MayWriteExisting(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return true;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
}

// The whole file into the temporary output; false when any write or the close failed.
bool WriteEntries(TemporaryOutput& temporary, const FontNameTable& table) {
  const int handle = temporary.Create(FontsDirPermission);
  if (handle < 0) return false;
  TextStreamPtr stream = OpenTextStreamOnHandle(handle, "w");
  if (stream == nullptr) return false;
  // Lines end in CR LF, exactly as written: the text layer translates nothing.
  PrintToStream(*stream, "%d\r\n", table.entries.size());
  for (const FontNameEntry& entry : table.entries) {
    PrintToStream(*stream, "%s %s\r\n", entry.fileName, entry.name);
  }
  return CloseTextStream(std::move(stream)) == 0;
}

}  // namespace

bool WriteFontsDir(const std::string& directory, const FontNameTable& table, Failure* failure) {
  try {
    const std::string path = JoinDirectoryPath(directory, "fonts.dir");
    // fonts.dir is a name in the directory, not a path the user gave: no link is followed.
    TemporaryOutput temporary(path, TargetLinks::Replace);
    errno = 0;
    if (MayWriteExisting(path) && WriteEntries(temporary, table) && temporary.RenameToTarget())
      return true;
    if (failure == nullptr) return false;
    const std::string why = errno != 0 ? std::strerror(errno) : "write failed";
    if (const char* kind = temporary.TargetKind()) {
      return FailWith(failure, std::string("it is ") + kind + ", not a regular file");
    }
    if (temporary.OwnerFailed()) {
      return FailWith(failure, "cannot give the new file the owner and group of the old: " + why);
    }
    return FailWith(failure, why);
  } catch (const std::bad_alloc&) {
    return false;
  }
}
