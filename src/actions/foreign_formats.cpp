#include "actions/foreign_formats.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "actions/font_formats.h"
#include "platform/stream_peek.h"

namespace {

bool StartsWith(const uint8_t* head, size_t n, const char* magic, size_t length) {
  return n >= length && std::memcmp(head, magic, length) == 0;
}

bool StartsWith(const uint8_t* head, size_t n, const char* text) {
  return StartsWith(head, n, text, std::strlen(text));
}

uint32_t Lsb32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// A Windows font resource file: a DOS stub whose new header is a 16-bit ("NE") executable.
bool IsFon(const uint8_t* head, size_t n) {
  if (!StartsWith(head, n, "MZ") || n < 0x40) return false;
  const uint32_t at = Lsb32(head + 0x3C);
  return at <= n - 2 && head[at] == 'N' && head[at + 1] == 'E';
}

// A Type 1 font as text (PFA), or in the segments of a PFB file around that text.
bool IsType1(const uint8_t* head, size_t n) {
  if (n >= 6 && head[0] == 0x80 && head[1] == 0x01) {
    head += 6;
    n -= 6;
  }
  return StartsWith(head, n, "%!PS-AdobeFont") || StartsWith(head, n, "%!FontType1");
}

// An sfnt table directory: its tag, then a table count a real font could have, so that
// text starting "true" is not taken for one.
bool IsSfnt(const uint8_t* head, size_t n, const char* tag) {
  if (n < 12 || std::memcmp(head, tag, 4) != 0) return false;
  const unsigned tables = unsigned{head[4]} << 8 | head[5];
  return tables >= 1 && tables <= 1024;
}

}  // namespace

const char* RecogniseForeignFont(const uint8_t* head, size_t n) {
  if (IsSfnt(head, n, "\x00\x01\x00\x00") || IsSfnt(head, n, "true")) return "a TrueType font";
  if (IsSfnt(head, n, "OTTO")) return "an OpenType font";
  if (StartsWith(head, n, "ttcf")) return "a TrueType collection";
  if (StartsWith(head, n, "wOFF")) return "a WOFF font";
  if (StartsWith(head, n, "wOF2")) return "a WOFF2 font";
  if (IsType1(head, n)) return "a Type 1 font";
  if (IsFon(head, n)) return "a Windows FON font";
  return nullptr;
}

const char* RecogniseForeignFont(FontStream& stream) {
  size_t n = 0;
  const uint8_t* head = PeekFontStream(stream, n);
  return head != nullptr ? RecogniseForeignFont(head, n) : nullptr;
}

std::string ForeignFontReason(const char* what) {
  std::vector<std::string> names;
  for (const FontFormat& format : FontFormats()) {
    if (format.read == nullptr) continue;
    names.push_back(FontFormatTitle(format));
  }
  std::sort(names.begin(), names.end());
  std::string reason = std::string(what) + "; only ";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) reason += i + 1 == names.size() ? " and " : ", ";
    reason += names[i];
  }
  return reason + " are read";
}
