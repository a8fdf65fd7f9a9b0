#include "hex/hex_reader.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "font/font_assembly.h"
#include "platform/whole_stream.h"

namespace {

constexpr uint64_t MaxHexFileBytes = uint64_t{1} << 30;
constexpr int32_t HexRows = 16;
constexpr int16_t HexAscent = 14;
constexpr int16_t HexDescent = 2;

// The value of each byte as a hex digit, -1 for a byte that is none.
constexpr std::array<int8_t, 256> HexValues = [] {
  std::array<int8_t, 256> values{};
  for (int c = 0; c < 256; ++c) {
    values[static_cast<size_t>(c)] = static_cast<int8_t>(c >= '0' && c <= '9'   ? c - '0'
                                                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                                               : -1);
  }
  return values;
}();

inline int HexValue(uint8_t c) { return HexValues[c]; }

struct HexLine {
  uint32_t code = 0;
  int32_t width = 0;
  uint8_t rows[HexRows * 4];  // 16 rows of up to 4 bytes
};

// One line without its end: false with why when it is not "CODE:DIGITS".
bool ParseLine(const uint8_t* p, size_t n, HexLine& line, const char*& why) {
  size_t i = 0;
  uint64_t code = 0;
  while (i < n && i < 9 && HexValue(p[i]) >= 0) code = code << 4 | static_cast<uint64_t>(HexValue(p[i++]));
  if (i == 0 || i > 8 || i >= n || p[i] != ':') {
    why = "expected a code of 1 to 8 hex digits and a colon";
    return false;
  }
  if (code > 0x10FFFF) {
    why = "code beyond U+10FFFF";
    return false;
  }
  const size_t digits = n - i - 1;
  if (digits != 32 && digits != 64 && digits != 96 && digits != 128) {
    why = "expected 32, 64, 96 or 128 hex digits after the colon";
    return false;
  }
  const uint8_t* d = p + i + 1;
  int bad = 0;  // checked once a line: any digit that is none makes it negative
  for (size_t k = 0; k < digits / 2; ++k) {
    const int high = HexValue(d[2 * k]), low = HexValue(d[2 * k + 1]);
    bad |= high | low;
    line.rows[k] = static_cast<uint8_t>(high << 4 | low);
  }
  if (bad < 0) {
    why = "a character after the colon is no hex digit";
    return false;
  }
  line.code = static_cast<uint32_t>(code);
  line.width = static_cast<int32_t>(digits / 4);
  return true;
}

void AddProperties(FontAssembly& font) {
  font.AddNameProperties("-gnu-Unifont-Medium-R-Normal-Sans-16-160-75-75-c-80-iso10646-1",
                         {"GNU", "Unifont", "Medium", "R", "Normal", "Sans Serif", 16, 160, 75,
                          75, "C", 80, "ISO10646", "1"});
  font.AddInteger("UNDERLINE_POSITION", -2);
  font.AddInteger("UNDERLINE_THICKNESS", 1);
  font.SetCell(HexAscent, HexDescent);
}

bool ReadFont(Font& font, const uint8_t* data, size_t size, const GlyphFormat& layout,
              Failure& failure) {
  FontAssembly assembly(layout);
  // A line takes at least 34 bytes: the reservation stays within what the data can fill.
  assembly.Reserve(size / 34);
  AddProperties(assembly);
  HexLine line;
  bool replacement = false;
  int64_t lineNumber = 0;
  size_t at = 0;
  while (at < size) {
    ++lineNumber;
    const uint8_t* start = data + at;
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(start, '\n', size - at));
    size_t n = end != nullptr ? static_cast<size_t>(end - start) : size - at;
    at += n + 1;
    if (n > 0 && start[n - 1] == '\r') --n;
    if (n == 0) continue;
    const char* why = nullptr;
    if (!ParseLine(start, n, line, why)) {
      failure.line = lineNumber;
      failure.reason = why;
      return false;
    }
    char name[16];
    const CharMetrics box{0,
                          static_cast<int16_t>(line.width),
                          static_cast<int16_t>(line.width),
                          HexAscent,
                          HexDescent,
                          0};
    const int32_t glyph = assembly.AddGlyph(box, line.rows, CodePointGlyphName(line.code, name),
                                            line.width * 1000 / HexRows);
    assembly.AddCode(line.code, glyph);  // false beyond 16 bits: the glyph stays unencoded
    replacement |= line.code == 0xFFFD;
  }
  if (assembly.glyphCount() == 0) {
    failure.reason = "the file holds no glyph lines";
    return false;
  }
  if (replacement) assembly.SetDefaultChar(0xFFFD);
  std::string why;
  if (!assembly.Finish(font, why)) {
    failure.reason = why;
    return false;
  }
  return true;
}

}  // namespace

bool IsHexContent(const uint8_t* head, size_t n) {
  size_t i = 0;
  while (i < n && i < 8 && HexValue(head[i]) >= 0) ++i;
  if (i == 0 || i >= n || head[i] != ':') return false;
  return i + 1 < n && HexValue(head[i + 1]) >= 0;
}

StatusCode ReadHexFont(Font& font, FontStream& stream, const GlyphFormat& layout,
                       Failure* failure) {
  font = Font{};
  Failure why;
  bool ok = false;
  try {
    ByteBuffer bytes;
    ok = ReadWholeFontStream(stream, bytes, MaxHexFileBytes, &why) &&
         ReadFont(font, bytes.data(), bytes.size(), layout, why);
  } catch (const std::bad_alloc&) {
    why.reason = "out of memory";
    why.line = 0;
    ok = false;
  }
  if (ok) return StatusSuccess;
  font = Font{};
  if (failure != nullptr) {
    failure->code = StatusFailure;
    failure->line = why.line;
    failure->reason = why.reason.empty() ? "not a valid .hex font" : why.reason;
  }
  return StatusFailure;
}
