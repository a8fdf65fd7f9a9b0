#include "fontdir/directory_build.h"

#include "fontdir/directory_scan.h"
#include "fontdir/fonts_dir_writer.h"
#include "fontdir/fonts_scale_reader.h"

namespace {

constexpr int32_t InitialTableCapacity = 100;

}  // namespace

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
