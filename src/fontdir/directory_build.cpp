#include "fontdir/directory_build.h"

#include "fontdir/directory_scan.h"

namespace {

constexpr int32_t InitialTableCapacity = 100;

}  // namespace

std::string JoinDirectoryPath(const std::string& directory, const std::string& name) {
  if (!directory.empty() && (directory.back() == '/' || directory.back() == '\\')) {
    return directory + name;
  }
  return directory + "/" + name;
}

DirectoryBuildResult BuildFontDirectory(const std::string& directory) {
  FontNameTable table;
  if (!InitFontNameTable(table, InitialTableCapacity)) return DirBuildNoTable;
  DirectoryBuildResult result = DirBuildOk;
  if (!ScanFontDirectory(directory, table)) {
    result = DirBuildScanFailed;
  } else if (!ReadFontsScale(directory, table)) {
    result = DirBuildScaleFailed;
  } else if (!table.entries.empty() && !WriteFontsDir(directory, table)) {
    result = DirBuildWriteFailed;
  }
  FreeFontNameTable(table);
  return result;
}
