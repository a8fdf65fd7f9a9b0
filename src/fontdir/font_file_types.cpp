#include "fontdir/font_file_types.h"

#include <new>
#include <vector>

#include "bdf/bdf_reader.h"
#include "fontdir/snf_info_reader.h"
#include "pcf/pcf_info_reader.h"
#include "platform/font_file_open.h"
#include "platform/regular_file_open.h"

namespace {

StatusCode ReadBdfInformation(FontInfo& info, FontStream& stream) { return ReadBdfFontInfo(info, stream); }

// The compressed forms go through the same readers: the font stream decodes by content.
FontFileType builtinTypes[] = {
    {".pcf", 4, ReadPcfFontInformation},   {".pcf.Z", 6, ReadPcfFontInformation},
    {".snf", 4, ReadSnfFontInformation},   {".snf.Z", 6, ReadSnfFontInformation},
    {".bdf", 4, ReadBdfInformation},       {".bdf.Z", 6, ReadBdfInformation},
    {".pcf.gz", 7, ReadPcfFontInformation}, {".bdf.gz", 7, ReadBdfInformation},
};

// Suffixes are compared without regard to ASCII case on either side: the scan lower-cases
// the names it lists, and ".pcf.Z" must still find them.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Program-wide, only grows.
std::vector<FontFileType*>& RegisteredTypes() {
  static std::vector<FontFileType*> types;
  return types;
}

}  // namespace

bool RegisterFontFileType(FontFileType& type) {
  std::vector<FontFileType*>& types = RegisteredTypes();
  for (const FontFileType* known : types) {
    if (SameIgnoringCase(known->suffix, type.suffix)) return true;
  }
  try {
    types.reserve(types.size() + 1);  // one at a time, as a failure leaves the list as it was
  } catch (const std::bad_alloc&) {
    return false;
  }
  type.preference = static_cast<int32_t>(types.size());
  types.push_back(&type);
  return true;
}

void RegisterBuiltinFontFileTypes() {
  for (FontFileType& type : builtinTypes) RegisterFontFileType(type);
}

const FontFileType* FindFontFileType(std::string_view fileName) {
  for (const FontFileType* type : RegisteredTypes()) {
    const auto length = static_cast<size_t>(type->suffixLength);
    if (length <= fileName.size() && SameIgnoringCase(fileName.substr(fileName.size() - length), type->suffix)) {
      return type;
    }
  }
  return nullptr;
}

StatusCode ReadFontInformation(FontInfo& info, const char* fileName) {
  if (fileName == nullptr) return StatusBadFile;
  const FontFileType* type = FindFontFileType(fileName);
  if (type == nullptr) return StatusBadFile;
  return ReadFontInformationOfType(info, fileName, *type);
}

StatusCode ReadFontInformationOfType(FontInfo& info, const char* fileName, const FontFileType& type,
                                     bool* notRegular) {
  const FileHandle handle = OpenRegularFileHandle(fileName, notRegular);
  if (handle < 0) return StatusBadFile;
  FontStreamPtr stream = OpenFontStreamOnHandle(handle);
  if (stream == nullptr) return StatusBadFile;
  const StatusCode status = type.readInformation(info, *stream);
  CloseFontFile(std::move(stream));
  return status;
}
