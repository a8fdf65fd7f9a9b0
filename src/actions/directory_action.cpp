#include <climits>
#include <cstdlib>

#include "fontdir/font_file_types.h"
#include "platform/directory.h"
#include "platform/platform_services.h"
#include "actions/directory_action.h"

const char* DirectoryBuildMessage(DirectoryBuildResult result) {
  switch (result) {
    case DirBuildOk:
      return "Directory complete";
    case DirBuildNoTable:
      return "Could not initialize font table";
    case DirBuildScanFailed:
      return "Could not load directory";
    case DirBuildScaleFailed:
      return "Could not load scalable";
    case DirBuildWriteFailed:
      return "Could not write font directory";
  }
  return nullptr;
}

DirectoryBuildResult MakeFontDirectoryAction(bool batch) {
  SetPlatformWaitCursor(true);
  RegisterBuiltinFontFileTypes();
  // "." serves when the full path cannot be had (too long, a directory removed meanwhile):
  // every path is then relative to the working directory all the same.
  char directory[PATH_MAX];
  const char* where = GetWorkingDirectory(directory, sizeof directory) != nullptr ? directory : ".";
  const DirectoryBuildResult result = BuildFontDirectory(where);
  SetPlatformWaitCursor(false);
  if (result == DirBuildOk) {
    if (!batch) ShowPlatformMessage(DirectoryBuildMessage(result), DirectoryCompleteCaption, MessageStylePlain);
  } else if (const char* text = DirectoryBuildMessage(result)) {
    ShowPlatformMessage(text, nullptr, MessageStyleExclamation);
  }
  return result;
}
