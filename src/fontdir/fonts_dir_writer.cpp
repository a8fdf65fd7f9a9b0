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

// A rename replaces the old fonts.dir whatever its own permission bits say, so opening it
// for writing (without truncating it) tells whether it may be written at all.
bool MayWriteExisting(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return true;
  const int handle = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (handle < 0) return false;
  ::close(handle);
  return true;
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

bool WriteFontsDir(const std::string& directory, const FontNameTable& table, std::string* reason) {
  try {
    const std::string path = JoinDirectoryPath(directory, "fonts.dir");
    TemporaryOutput temporary(path);
    errno = 0;
    if (MayWriteExisting(path) && WriteEntries(temporary, table) && temporary.RenameToTarget()) return true;
    if (reason != nullptr) *reason = errno != 0 ? std::strerror(errno) : "write failed";
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
}
