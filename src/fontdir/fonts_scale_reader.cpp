#include "fontdir/fonts_scale_reader.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include "fontdir/directory_path.h"
#include "platform/format_text.h"
#include "platform/regular_file_open.h"
#include "platform/scan_text.h"
#include "platform/visible_text.h"

namespace {

enum class ScaleRead { Done, BadFormat, NoMemory };

ScaleRead ReadRecords(TextStream& stream, FontNameTable& table) {
  int32_t declared = 0;  // read and not used: the records are counted as they come
  if (ScanStream(stream, "%d\n", &declared) != 1) return ScaleRead::Done;
  std::string fileName, fontName;
  for (;;) {
    const int fields = ScanStream(stream, "%s %[^\n]\n", &fileName, &fontName);
    if (fields == -1) return ScaleRead::Done;
    if (fields < 2 || fileName.size() > MaxFontsScaleField ||
        fontName.size() > MaxFontsScaleField) {
      return ScaleRead::BadFormat;
    }
    // Each field ends at a NUL, as it does on its fonts.dir line: one empty up to there
    // would make a line without a file name or font name.
    fileName.resize(std::min(fileName.size(), fileName.find('\0')));
    fontName.resize(std::min(fontName.size(), fontName.find('\0')));
    if (fileName.empty() || fontName.empty()) return ScaleRead::BadFormat;
    if (!AddFontFileEntry(table, fontName.c_str(), fileName)) return ScaleRead::NoMemory;
  }
}

}  // namespace

bool ReadFontsScale(const std::string& directory, FontNameTable& table) {
  try {
    const std::string path = JoinDirectoryPath(directory, "fonts.scale");
    errno = 0;
    bool notRegular = false;
    const FileHandle handle = OpenRegularFileHandle(path.c_str(), &notRegular);
    if (handle < 0 && errno == EISDIR) notRegular = true;
    if (handle < 0 && !notRegular) return errno == ENOENT;
    // A FIFO would block, a device never end, and a directory cannot be read.
    TextStreamPtr stream = handle >= 0 ? OpenTextStreamOnHandle(handle, "r") : nullptr;
    if (stream == nullptr) {
      if (notRegular) PrintToStream(StandardError(), "bad format for %s file\n", VisibleText(path));
      return false;
    }
    switch (ReadRecords(*stream, table)) {
      case ScaleRead::Done:
        return true;
      case ScaleRead::BadFormat:
        CloseTextStream(std::move(stream));
        PrintToStream(StandardError(), "bad format for %s file\n", VisibleText(path));
        return false;
      case ScaleRead::NoMemory:
        CloseTextStream(std::move(stream));
        PrintToStream(StandardError(), "out of memory\n");
        return false;
    }
    return false;
  } catch (const std::bad_alloc&) {
    PrintToStream(StandardError(), "out of memory\n");
    return false;
  }
}
