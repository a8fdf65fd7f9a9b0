#include "fontdir/font_file_types.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "bdf/bdf_reader.h"
#include "fontdir/snf_info_reader.h"
#include "pcf/pcf_info_reader.h"
#include "platform/font_file_open.h"
#include "platform/regular_file_open.h"

namespace {

StatusCode ReadBdfInformation(FontInfo& info, FontStream& stream, Failure* failure) {
  return ReadBdfFontInfo(info, stream, failure);
}
StatusCode ReadPcfInformation(FontInfo& info, FontStream& stream, Failure*) {
  return ReadPcfFontInformation(info, stream);
}
StatusCode ReadSnfInformation(FontInfo& info, FontStream& stream, Failure*) {
  return ReadSnfFontInformation(info, stream);
}

constexpr const char* NotPcf = "not a PCF font";
constexpr const char* NotSnf = "not an SNF font";
constexpr const char* NotBdf = "not a BDF font";

// The compressed forms go through the same readers: the font stream decodes by content.
FontFileType builtinTypes[] = {
    {".pcf", 4, ReadPcfInformation, NotPcf},    {".pcf.Z", 6, ReadPcfInformation, NotPcf},
    {".snf", 4, ReadSnfInformation, NotSnf},    {".snf.Z", 6, ReadSnfInformation, NotSnf},
    {".bdf", 4, ReadBdfInformation, NotBdf},    {".bdf.Z", 6, ReadBdfInformation, NotBdf},
    {".pcf.gz", 7, ReadPcfInformation, NotPcf}, {".bdf.gz", 7, ReadBdfInformation, NotBdf},
};

// Suffixes are compared without regard to ASCII case on either side: the scan lower-cases
// the names it lists, and ".pcf.Z" must still find them.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) {
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c;
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Why the read of an opened file failed. Data that broke off (a read error, damaged gzip
// data) is the cause whatever the reader made of what came before; a reader that stopped
// with its data used up met the end of the file.
std::string ReadFailureReason(FontStream& stream, const FontFileType& type, const Failure& read) {
  if (const char* broken = FontStreamFailureText(stream)) return broken;
  if (!read.reason.empty()) {
    return read.line > 0 ? "line " + std::to_string(read.line) + ": " + read.reason : read.reason;
  }
  if (FontStreamGetByte(stream) < 0) {
    if (const char* broken = FontStreamFailureText(stream)) return broken;
    return "unexpected end of file";
  }
  return type.invalidText;
}

void SetReason(Failure* failure, StatusCode status, std::string reason) {
  if (failure == nullptr) return;
  failure->code = status;
  failure->reason = std::move(reason);
  failure->line = 0;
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
    if (length <= fileName.size() &&
        SameIgnoringCase(fileName.substr(fileName.size() - length), type->suffix)) {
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
                                     Failure* failure, bool* notRegular) {
  errno = 0;
  bool special = false;
  const FileHandle handle = OpenRegularFileHandle(fileName, &special);
  if (notRegular != nullptr) *notRegular = special;
  FontStreamPtr stream = handle >= 0 ? OpenFontStreamOnHandle(handle) : nullptr;
  if (stream == nullptr) {
    SetReason(failure, StatusBadFile,
              special      ? "not a regular file"
              : errno != 0 ? std::strerror(errno)
                           : "cannot open it");
    return StatusBadFile;
  }
  Failure read;
  const StatusCode status =
      type.readInformation(info, *stream, failure != nullptr ? &read : nullptr);
  if (status != StatusSuccess && failure != nullptr)
    SetReason(failure, status, ReadFailureReason(*stream, type, read));
  CloseFontFile(std::move(stream));
  return status;
}
