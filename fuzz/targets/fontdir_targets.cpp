// The font directory maker's readers: SNF font information, fonts.scale, and a whole
// directory build over a few fuzzed files.
#include <string>
#include <string_view>

#include "fontdir/directory_build.h"
#include "fontdir/fonts_scale_reader.h"
#include "fontdir/font_file_types.h"
#include "fontdir/snf_info_reader.h"
#include "fuzz/targets/font_targets.h"
#include "fuzz/targets/fuzz_support.h"
#include "platform/font_stream.h"

namespace {

// The names a fuzzed directory's files get: every font type in two cases (the scan goes by
// the lower-cased name), fonts.scale, an old fonts.dir, two forms of one base name, and a
// compress form.
constexpr const char* FileNames[] = {"a.pcf", "b.PCF",     "c.snf",    "d.Snf",       "e.bdf",
                                     "f.BDF", "g.pcf.gz",  "h.bdf.gz", "fonts.scale", "a.bdf",
                                     "A.SNF", "fonts.dir", "i.pcf.Z"};
constexpr size_t FileNameCount = sizeof FileNames / sizeof FileNames[0];
constexpr size_t MaxFuzzedFiles = 4;
// Between two files of the input; the first byte of each file picks its name.
constexpr std::string_view FileSeparator = "\n=====\n";

}  // namespace

int FuzzSnfInformation(const uint8_t* data, size_t size) {
  FontStreamPtr stream = OpenFontStreamOnMemory(data, size);
  fuzzsupport::Check(stream != nullptr, "memory stream");
  FontInfo info;
  const StatusCode status = ReadSnfFontInformation(info, *stream);
  fuzzsupport::Check(status == StatusSuccess || status == StatusFailure || status == StatusBadFile,
                     "SNF status is 85, 80 or 83");
  if (status == StatusSuccess) {
    fuzzsupport::Check(info.properties.size() >= static_cast<size_t>(info.propertyCount) &&
                           info.propertyIsString.size() >= static_cast<size_t>(info.propertyCount),
                       "the property arrays hold propertyCount entries");
  }
  return 0;
}

int FuzzFontsScale(const uint8_t* data, size_t size) {
  fuzzsupport::ClearScratchDirectory();
  fuzzsupport::WriteScratchFile("fonts.scale", data, size);
  FontNameTable table;
  fuzzsupport::Check(InitFontNameTable(table, 100), "name table");
  if (ReadFontsScale(fuzzsupport::ScratchDirectory(), table)) {
    for (const FontNameEntry& entry : table.entries) {
      fuzzsupport::Check(FindFontFile(table, entry.name.data()) != nullptr,
                         "an entry's own name finds a file");
    }
  }
  FreeFontNameTable(table);
  return 0;
}

int FuzzFontDirectory(const uint8_t* data, size_t size) {
  RegisterBuiltinFontFileTypes();
  fuzzsupport::ClearScratchDirectory();
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (size_t files = 0; files < MaxFuzzedFiles && !rest.empty(); ++files) {
    const size_t end = rest.find(FileSeparator);
    std::string_view file = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view()
                                         : rest.substr(end + FileSeparator.size());
    if (file.empty()) continue;
    const char* name = FileNames[static_cast<uint8_t>(file[0]) % FileNameCount];
    file.remove_prefix(1);
    fuzzsupport::WriteScratchFile(name, reinterpret_cast<const uint8_t*>(file.data()), file.size());
  }
  const DirectoryBuildResult result = BuildFontDirectory(fuzzsupport::ScratchDirectory());
  fuzzsupport::Check(
      result == DirBuildOk || result == DirBuildScanFailed || result == DirBuildScaleFailed,
      "a directory build in a writable directory writes or fails its scan or fonts.scale");
  return 0;
}
