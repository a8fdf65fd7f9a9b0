// The platform layer: opening a font file (compress and gzip decoding) and the formatted
// text scanner.
#include <unistd.h>

#include <cstring>
#include <string>

#include "fuzz/targets/font_targets.h"
#include "fuzz/targets/fuzz_support.h"
#include "platform/font_stream.h"
#include "platform/scan_text.h"

int FuzzOpenFontFile(const uint8_t* data, size_t size) {
  const FileHandle handle = fuzzsupport::HandleOnBytes(data, size);
  fuzzsupport::Check(handle >= 0, "memory file");
  FontStreamPtr stream = OpenFontStreamOnHandle(handle);
  fuzzsupport::Check(stream != nullptr, "a readable handle opens");
  uint8_t buffer[4096];
  while (FontStreamRead(*stream, buffer, sizeof buffer) == static_cast<long>(sizeof buffer)) {
  }
  const char* failure = FontStreamFailureText(*stream);
  fuzzsupport::Check(failure == nullptr || std::strlen(failure) > 0, "a failure has a text");
  // The data stays ended once it has ended.
  fuzzsupport::Check(FontStreamGetByte(*stream) < 0, "the end of the data stays");
  CloseFontFile(std::move(stream));
  return 0;
}

// The text before the first NUL is the format, the rest the scanned text. The targets
// come in a fixed order of kinds, so a format meets matching and mismatching ones.
int FuzzScanText(const uint8_t* data, size_t size) {
  const char* begin = reinterpret_cast<const char*>(data);
  const void* nul = std::memchr(begin, '\0', size);
  if (nul == nullptr) return 0;
  const std::string format(begin, static_cast<const char*>(nul));
  const std::string text(static_cast<const char*>(nul) + 1, begin + size);
  int integer = 0;
  unsigned short shortInteger = 0;
  long longInteger = 0;
  double real = 0;
  float single = 0;
  char character = 0;
  char small[4];
  char line[64];
  std::string word, rest;
  const int stored =
      ScanString(text.c_str(), format.c_str(), &integer, &word, small, &real, &character,
                 &shortInteger, &single, line, &longInteger, &rest, ScanBuffer{line, 1});
  fuzzsupport::Check(stored >= -1 && stored <= 11, "a scan stores at most one field per target");
  return 0;
}
