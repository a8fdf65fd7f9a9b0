// The BITMAP rows of one glyph, decoded straight into its image.
#include <algorithm>
#include <cstring>
#include <memory>

#include "bdf/bdf_hex.h"
#include "bdf/bdf_read_failure.h"
#include "bdf/bdf_scan.h"
#include "font/glyph_geometry.h"
#include "font/glyph_transforms.h"

namespace {

// Decodes one row line into dataBytes bytes (BDF order: leftmost pixel in the high bit).
inline void DecodeHexRow(const BdfLine& line, uint8_t* out, int32_t dataBytes, uint8_t trimMask) {
  const char* t = line.text;
  const int32_t length = line.length;
  if (length == 2 * dataBytes) {  // the usual row: exactly the digits the box needs
    for (int32_t k = 0; k < dataBytes; ++k) out[k] = ParseHexByte(t[2 * k], t[2 * k + 1]);
    if (trimMask != 0) out[dataBytes - 1] &= trimMask;
    return;
  }
  // An odd digit count reads as if a "0" followed.
  const int32_t pairs = (length + 1) >> 1;
  const int32_t taken = std::min(pairs, dataBytes);
  const int32_t whole = std::min(length >> 1, taken);
  for (int32_t k = 0; k < whole; ++k) out[k] = ParseHexByte(t[2 * k], t[2 * k + 1]);
  if (whole < taken) out[whole] = ParseHexByte(t[length - 1], '0');
  if (taken < dataBytes) {
    std::memset(out + taken, 0, static_cast<size_t>(dataBytes - taken));
  } else if (trimMask != 0) {
    out[dataBytes - 1] &= trimMask;
  }
}

// Decodes 2 x count characters that must all be hexadecimal digits; false (with out
// partly written) when one is not.
inline bool DecodeHexDigitsRow(const char* t, uint8_t* out, int32_t count) {
  if (count <= 2) {  // boxes up to 16 pixels wide, by far the most common
    const uint8_t a = BdfHexDigit(t[0]), b = BdfHexDigit(t[1]);
    out[0] = static_cast<uint8_t>(a << 4 | b);
    if (count == 1) return (a | b) < 16;
    const uint8_t c = BdfHexDigit(t[2]), d = BdfHexDigit(t[3]);
    out[1] = static_cast<uint8_t>(c << 4 | d);
    return (a | b | c | d) < 16;
  }
  unsigned bad = 0;
  for (int32_t k = 0; k < count; ++k) {
    const uint8_t a = BdfHexDigit(t[2 * k]), b = BdfHexDigit(t[2 * k + 1]);
    bad |= a | b;
    out[k] = static_cast<uint8_t>(a << 4 | b);
  }
  return bad < 16;
}

// Rows of one or two bytes (boxes up to 16 pixels wide: nearly every glyph of a large font)
// in their plain form, the digits and a line feed, decoded while they last; the number of
// rows taken. keepMask clears the pixels beyond the box.
template <int DataBytes>
inline int32_t DecodePlainShortRows(const char*& p, const char* end, uint8_t*& out, int32_t rows,
                                    int32_t rowBytes, uint8_t keepMask) {
  constexpr int32_t Digits = 2 * DataBytes;
  const char* q = p;
  uint8_t* o = out;
  int32_t done = 0;
  for (; done < rows && end - q > Digits && q[Digits] == '\n';
       ++done, q += Digits + 1, o += rowBytes) {
    const uint8_t a = BdfHexDigit(q[0]), b = BdfHexDigit(q[1]);
    if constexpr (DataBytes == 1) {
      if ((a | b) >= 16) break;
      o[0] = static_cast<uint8_t>((a << 4 | b) & keepMask);
    } else {
      const uint8_t c = BdfHexDigit(q[2]), d = BdfHexDigit(q[3]);
      if ((a | b | c | d) >= 16) break;
      o[0] = static_cast<uint8_t>(a << 4 | b);
      o[1] = static_cast<uint8_t>((c << 4 | d) & keepMask);
    }
    if (rowBytes > DataBytes)
      std::memset(o + DataBytes, 0, static_cast<size_t>(rowBytes - DataBytes));
  }
  p = q;
  out = o;
  return done;
}

}  // namespace

bool ReadGlyphBitmap(Glyph& glyph, GlyphImageStore& images, BdfReadState& state, uint8_t bitOrder,
                     uint8_t glyphPad, int64_t totals[4]) {
  const CharMetrics& m = glyph.glyphMetrics;
  const int32_t w = m.rightBearing - m.leftBearing;
  const int32_t h = m.ascent + m.descent;
  const int32_t rowBytes = GlyphRowBytes(m, glyphPad);
  const int64_t size = GlyphImageBytes(m, glyphPad);
  uint8_t* image = nullptr;
  if (size > 0) {
    image = AllocateGlyphImage(images, static_cast<size_t>(size));
    if (image == nullptr) return FailBdfRead(state, "out of memory");
  }
  AddGlyphImageBytesByPad(totals, m);

  const int32_t dataBytes = (w + 7) >> 3;
  const int32_t padBytes = rowBytes - dataBytes;
  const uint8_t trimMask = (w & 7) ? static_cast<uint8_t>(0xFF << (8 - (w & 7))) : uint8_t{0};
  BdfLineReader& lines = state.lines;
  FontStream& stream = *lines.stream;
  // The rows are the hot loop of a read: the block position lives in locals here, since
  // the image stores could otherwise alias the stream's fields.
  const char* p = reinterpret_cast<const char*>(stream.cursor);
  const char* end = p + stream.remaining;
  int64_t lineFeeds = lines.lineFeeds;
  auto syncStream = [&] {
    stream.cursor += p - reinterpret_cast<const char*>(stream.cursor);
    stream.remaining = static_cast<int32_t>(end - p);
    lines.lineFeeds = lineFeeds;
    lines.lineNumber = lineFeeds;
  };
  bool endLineRead = false;
  uint8_t* out = image;
  BdfLine line;
  const int32_t rowDigits = 2 * dataBytes;
  const uint8_t keepMask = trimMask != 0 ? trimMask : 0xFF;
  int32_t row = 0;
  if (dataBytes == 1) {
    row = DecodePlainShortRows<1>(p, end, out, h, rowBytes, keepMask);
  } else if (dataBytes == 2) {
    row = DecodePlainShortRows<2>(p, end, out, h, rowBytes, keepMask);
  }
  lineFeeds += row;
  while (row < h) {
    // The usual row is exactly the digits the box needs and a line feed: decode it in
    // place; digits are no line break, so the line needs no other scan.
    while (w > 0 && row < h && end - p > rowDigits + 1) {
      const int32_t lineEnd = p[rowDigits] == '\n'                                 ? 1
                              : (p[rowDigits] == '\r' && p[rowDigits + 1] == '\n') ? 2
                                                                                   : 0;
      if (lineEnd == 0 || !DecodeHexDigitsRow(p, out, dataBytes)) break;
      if (trimMask != 0) out[dataBytes - 1] &= trimMask;
      if (padBytes > 0) std::memset(out + dataBytes, 0, static_cast<size_t>(padBytes));
      out += rowBytes;
      p += rowDigits + lineEnd;
      ++lineFeeds;
      ++row;
    }
    if (row >= h) break;
    if (SplitPlainBdfLine(p, end, line)) {
      ++lineFeeds;
      if (IsSkippedBdfLine(line)) continue;
    } else {
      syncStream();
      if (!ReadBdfLineSlow(lines)) return FailBdfLineMissing(state);
      line = lines.line;
      p = reinterpret_cast<const char*>(stream.cursor);
      end = p + stream.remaining;
      lineFeeds = lines.lineFeeds;
    }
    ++row;
    if (w == 0) {
      // Rows of a zero-width box store nothing, and ENDCHAR may come early.
      if (HasKeywordPrefix(line, "ENDCHAR")) {
        endLineRead = true;
        break;
      }
      continue;
    }
    DecodeHexRow(line, out, dataBytes, trimMask);
    if (padBytes > 0) std::memset(out + dataBytes, 0, static_cast<size_t>(padBytes));
    out += rowBytes;
  }
  syncStream();
  int32_t none = 0;
  if (endLineRead) {
    lines.line = line;
  } else if (TakePlainKeywordIntsLine(lines, "ENDCHAR", &none, 0) != 0 && !NextBdfLine(state)) {
    return false;
  }
  if (!HasKeywordPrefix(lines.line, "ENDCHAR")) return FailBdfRead(state, "expected ENDCHAR");
  if (image && bitOrder == LowBitFirst) ReverseBitsInBytes(image, static_cast<int32_t>(size));
  glyph.bitmap = image;
  return true;
}
