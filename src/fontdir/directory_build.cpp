#include "fontdir/directory_build.h"

#include <sys/stat.h>

#include <new>

#include "fontdir/directory_path.h"

#include "fontdir/directory_scan.h"
#include "fontdir/fonts_dir_writer.h"
#include "fontdir/fonts_scale_reader.h"

namespace {

constexpr int32_t InitialTableCapacity = 100;

// Any entry of that name counts, a link or a directory too: the write then says whether
// it can be replaced.
bool HasFontsDir(const std::string& directory) {
  struct stat info;
  return ::lstat(JoinDirectoryPath(directory, "fonts.dir").c_str(), &info) == 0;
}

bool Write(const std::string& directory, const FontNameTable& table, DirectoryBuildNotes* notes) {
  Failure failure;
  if (WriteFontsDir(directory, table, notes != nullptr ? &failure : nullptr)) return true;
  if (notes != nullptr) {
    try {
      notes->push_back(
          {DirectoryNoteKind::FontsDirNotCreated, "fonts.dir", std::move(failure.reason)});
    } catch (const std::bad_alloc&) {
    }
  }
  return false;
}

}  // namespace

DirectoryBuildResult BuildFontDirectory(const std::string& directory, DirectoryBuildNotes* notes,
                                        int64_t* written) {
  if (written != nullptr) *written = -1;
  FontNameTable table;
  if (!InitFontNameTable(table, InitialTableCapacity)) return DirBuildNoTable;
  DirectoryBuildResult result = DirBuildOk;
  if (!ScanFontDirectory(directory, table, notes)) {
    result = DirBuildScanFailed;
  } else if (!ReadFontsScale(directory, table)) {
    result = DirBuildScaleFailed;
  } else if (table.entries.empty() && !HasFontsDir(directory)) {
    // Nothing to list and no old index to empty.
  } else if (!Write(directory, table, notes)) {
    result = DirBuildWriteFailed;
  } else if (written != nullptr) {
    *written = static_cast<int64_t>(table.entries.size());
  }
  FreeFontNameTable(table);
  return result;
}
