#pragma once
// Line reading for BDF files: whole lines straight from the stream's block, blank and
// COMMENT lines skipped, carriage returns dropped.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/font_stream.h"

// No real font has a line this long; the limit keeps a stream of garbage from eating memory.
constexpr int32_t MaxBdfLineLength = 1 << 20;

// The characters of one line, without its line feed and carriage returns. The text ends at
// the line's first zero byte, as a C string would; it is not zero-terminated and stays
// valid only until the next read.
struct BdfLine {
  const char* text = nullptr;
  int32_t length = 0;
};

struct BdfLineReader {
  explicit BdfLineReader(FontStream& s)
      : stream(&s), loadedBytes(s.remaining > 0 ? s.remaining : 0) {}
  FontStream* stream;
  int64_t loadedBytes;       // bytes the stream's blocks have held since the read began
  std::vector<char> buffer;  // holds lines that cross a block or carry a carriage return
  BdfLine line;              // the line the last successful read returned
  int64_t lineNumber = 0;    // physical line (1-based) of that line
  int64_t lineFeeds = 0;     // line feeds consumed so far
  bool tailPending = false;  // characters after the last line feed seen at end of input
  bool atEnd = false;        // end of input reached
  bool tooLong = false;      // a line longer than MaxBdfLineLength stopped the read
};

// Whether the N - 1 characters at p are the keyword's: two loads of fixed size each (they
// overlap for short keywords), where a call of memcmp would cost more than the comparison.
template <size_t N>
inline bool SameAsKeyword(const char* p, const char (&keyword)[N]) {
  constexpr size_t n = N - 1;
  if constexpr (n >= 4 && n <= 8) {
    uint32_t a, b, c, d;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, keyword, 4);
    std::memcpy(&c, p + n - 4, 4);
    std::memcpy(&d, keyword + n - 4, 4);
    return ((a ^ b) | (c ^ d)) == 0;
  } else if constexpr (n > 8 && n <= 16) {
    uint64_t a, b, c, d;
    std::memcpy(&a, p, 8);
    std::memcpy(&b, keyword, 8);
    std::memcpy(&c, p + n - 8, 8);
    std::memcpy(&d, keyword + n - 8, 8);
    return ((a ^ b) | (c ^ d)) == 0;
  } else {
    return std::memcmp(p, keyword, n) == 0;
  }
}

template <size_t N>
inline bool HasKeywordPrefix(const BdfLine& line, const char (&keyword)[N]) {
  return line.length >= static_cast<int32_t>(N - 1) && SameAsKeyword(line.text, keyword);
}

inline bool IsSkippedBdfLine(const BdfLine& line) {
  return line.length == 0 || HasKeywordPrefix(line, "COMMENT");
}

namespace bdfline {

inline uint64_t Load64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// High bit set in each byte of v that is 0 (exact for the lowest such byte).
inline uint64_t ZeroBytes(uint64_t v) {
  return (v - 0x0101010101010101u) & ~v & 0x8080808080808080u;
}

inline bool IsLineBreakByte(char c) { return c == '\n' || c == '\r' || c == '\0'; }

}  // namespace bdfline

static_assert(MaxBdfLineLength > FontStreamBlockSize, "a line inside one block is never too long");

// q is at the first break byte of a line starting at start. When that byte is a line
// feed, splits the line off and moves p past it.
inline bool EndLineAtMark(const char* start, const char* q, bool isLineFeed, const char*& p,
                          BdfLine& line) {
  if (!isLineFeed) return false;
  line.text = start;
  line.length = static_cast<int32_t>(q - start);
  p = q + 1;
  return true;
}

// Splits the next line off [p, end) when it needs no copy (no carriage return other than
// one before the line feed, no zero byte) and p past its line feed; false otherwise.
inline bool SplitPlainBdfLine(const char*& p, const char* end, BdfLine& line) {
  const char* const start = p;
  const char* q = p;
  // Lines are short (keywords with a few numbers): sixteen or eight bytes at a time beat
  // memchr calls.
#if defined(__SSE2__)
  for (; end - q >= 16; q += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const unsigned lineFeeds =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
    const unsigned marks =
        lineFeeds |
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
            _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_setzero_si128()))));
    if (marks != 0) {
      q += std::countr_zero(marks);
      if (EndLineAtMark(start, q, (marks & (0 - marks) & lineFeeds) != 0, p, line)) return true;
      goto found;
    }
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    for (; end - q >= 8; q += 8) {
      const uint64_t v = bdfline::Load64(q);
      const uint64_t lineFeeds = bdfline::ZeroBytes(v ^ 0x0A0A0A0A0A0A0A0Au);
      const uint64_t marks =
          lineFeeds | bdfline::ZeroBytes(v ^ 0x0D0D0D0D0D0D0D0Du) | bdfline::ZeroBytes(v);
      if (marks != 0) {
        q += std::countr_zero(marks) >> 3;
        // The lowest mark is exact, so it tells a line feed without loading the byte again.
        if (EndLineAtMark(start, q, (marks & (0 - marks) & lineFeeds) != 0, p, line)) return true;
        goto found;
      }
    }
  }
  while (q < end && !bdfline::IsLineBreakByte(*q)) ++q;
  if (q == end) return false;
found:
  const char* lf = q;
  if (*q != '\n') {
    if (*q != '\r' || q + 1 >= end || q[1] != '\n') return false;
    lf = q + 1;
  }
  line.text = start;
  line.length = static_cast<int32_t>(q - start);
  p = lf + 1;
  return true;
}

// The next line taken straight from the current block (see SplitPlainBdfLine).
inline bool TakePlainBdfLine(BdfLineReader& reader) {
  FontStream& s = *reader.stream;
  if (s.remaining <= 0) return false;
  const char* const start = reinterpret_cast<const char*>(s.cursor);
  const char* p = start;
  if (!SplitPlainBdfLine(p, start + s.remaining, reader.line)) return false;
  s.cursor += p - start;
  s.remaining -= static_cast<int32_t>(p - start);
  reader.lineNumber = ++reader.lineFeeds;
  return true;
}

// Passes a run of empty lines in the current block at once: text padded with millions of
// them then costs hardly more than its decoding.
inline void SkipBlankBdfLines(BdfLineReader& reader) {
  FontStream& s = *reader.stream;
  if (s.remaining <= 0 || *s.cursor != '\n') return;
  const uint8_t* p = s.cursor;
  const uint8_t* const end = p + s.remaining;
  while (end - p >= 8 && bdfline::Load64(reinterpret_cast<const char*>(p)) == 0x0A0A0A0A0A0A0A0Au)
    p += 8;
  while (p < end && *p == '\n') ++p;
  reader.lineFeeds += p - s.cursor;
  s.remaining -= static_cast<int32_t>(p - s.cursor);
  s.cursor = const_cast<uint8_t*>(p);
}

// The next line of the current block that needs no copy and is neither blank nor a COMMENT
// line; false when the block holds no more such line.
inline bool TakeNextPlainBdfLine(BdfLineReader& reader) {
  for (;;) {
    SkipBlankBdfLines(reader);
    if (!TakePlainBdfLine(reader)) return false;
    if (!IsSkippedBdfLine(reader.line)) return true;
  }
}

// The general case of a read: lines crossing a block, carriage returns, end of input.
bool ReadBdfLineSlow(BdfLineReader& reader);

// Next line that is neither blank nor a COMMENT line. False at end of input (a last line
// without a line feed is never returned) or when a line is too long (tooLong is then set).
inline bool ReadBdfLine(BdfLineReader& reader) {
  return TakeNextPlainBdfLine(reader) || ReadBdfLineSlow(reader);
}

// Bytes of input taken so far (the rest of the current block not counted).
inline int64_t BdfBytesRead(const BdfLineReader& reader) {
  return reader.loadedBytes - (reader.stream->remaining > 0 ? reader.stream->remaining : 0);
}

// Line number to report for a fault found at the end of input: the file's last line.
inline int64_t BdfEndLineNumber(const BdfLineReader& reader) {
  const int64_t last = reader.lineFeeds + (reader.tailPending ? 1 : 0);
  return last > 0 ? last : 1;
}
