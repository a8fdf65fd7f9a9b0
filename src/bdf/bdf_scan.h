#pragma once
// Field scanning of BDF lines, following the rules of formatted input: a keyword's
// characters must match exactly, a blank in a format matches any run of white space
// (none included), %d skips white space and takes an optional sign and at least one
// digit, wrapping at 32 bits, and %s takes a run of characters other than white space.
#include <cstdint>
#include <cstring>

#include "bdf/bdf_lines.h"

// Space, tab, line feed, vertical tab, form feed and carriage return; bytes from 0x80 up
// are never white space.
inline bool IsBdfWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline bool IsBdfDigit(char c) { return c >= '0' && c <= '9'; }

struct BdfCursor {
  const char* p;
  const char* end;
};

inline BdfCursor CursorOf(const BdfLine& line) { return {line.text, line.text + line.length}; }

inline void SkipBdfWhiteSpace(BdfCursor& c) {
  while (c.p < c.end && IsBdfWhiteSpace(*c.p)) ++c.p;
}

// The keyword's characters at the cursor; false at the first mismatch or at end of line.
template <size_t N>
inline bool MatchBdfKeyword(BdfCursor& c, const char (&keyword)[N]) {
  if (c.end - c.p < static_cast<ptrdiff_t>(N - 1) || !SameAsKeyword(c.p, keyword)) return false;
  c.p += N - 1;
  return true;
}

// The optional sign and the digits of a %d field at p; false (p unchanged) when no digit
// follows the sign.
inline bool ParseBdfInt(const char*& p, const char* end, int32_t& value) {
  const char* q = p;
  bool negative = false;
  if (q < end && (*q == '-' || *q == '+')) negative = *q++ == '-';
  if (q >= end || !IsBdfDigit(*q)) return false;
  uint32_t v = 0;
  do {
    v = v * 10u + static_cast<uint32_t>(*q++ - '0');
  } while (q < end && IsBdfDigit(*q));
  value = static_cast<int32_t>(negative ? 0u - v : v);
  p = q;
  return true;
}

// One %d field; false (nothing taken) when no digit follows the optional sign.
inline bool ScanBdfInt(BdfCursor& c, int32_t& value) {
  SkipBdfWhiteSpace(c);
  return ParseBdfInt(c.p, c.end, value);
}

// "KEYWORD %d %d ..." with up to maxCount fields: the number of fields stored.
template <size_t N>
inline int ScanBdfKeywordInts(const BdfLine& line, const char (&keyword)[N], int32_t* values,
                              int maxCount) {
  BdfCursor c = CursorOf(line);
  if (!MatchBdfKeyword(c, keyword)) return 0;
  int count = 0;
  while (count < maxCount && ScanBdfInt(c, values[count])) ++count;
  return count;
}

// One %s field: the word's start and length; false when only white space remains.
inline bool ScanBdfWord(BdfCursor& c, const char*& word, int32_t& length) {
  SkipBdfWhiteSpace(c);
  if (c.p >= c.end) return false;
  const char* p = c.p;
  while (p < c.end && !IsBdfWhiteSpace(*p)) ++p;
  word = c.p;
  length = static_cast<int32_t>(p - c.p);
  c.p = p;
  return true;
}

// %f: a decimal floating-point number (sign, digits with an optional point, an optional
// exponent) read into a float as strtof would round it; values beyond the float range
// become infinities, tiny ones 0. False when no number starts at the cursor.
bool ScanBdfFloat(BdfCursor& c, float& value);

// Takes the line from start, the stream's cursor, to the line feed at feed, in the block.
inline void TakeBlockLine(BdfLineReader& reader, const char* start, const char* feed) {
  FontStream& s = *reader.stream;
  reader.line = {start, static_cast<int32_t>(feed - start)};
  s.cursor += feed + 1 - start;
  s.remaining -= static_cast<int32_t>(feed + 1 - start);
  reader.lineNumber = ++reader.lineFeeds;
}

// Takes the next line from the block when it is plainly "KEYWORD" with up to maxCount
// fields, each after one blank, and its line feed: the usual form of a glyph block's lines,
// read here without a search for the line's end. The result is the number of fields, as
// ScanBdfKeywordInts gives for that line; -1, with nothing taken, for a line in any other
// form (blank, COMMENT, other spacing, more text, a carriage return, across the block).
template <size_t N>
inline int TakePlainKeywordIntsLine(BdfLineReader& reader, const char (&keyword)[N],
                                    int32_t* values, int maxCount) {
  FontStream& s = *reader.stream;
  if (s.remaining < static_cast<int32_t>(N)) return -1;
  const char* const start = reinterpret_cast<const char*>(s.cursor);
  const char* const end = start + s.remaining;
  if (!SameAsKeyword(start, keyword)) return -1;
  const char* p = start + (N - 1);
  int count = 0;
  while (count < maxCount && p < end && *p == ' ') {
    ++p;
    if (!ParseBdfInt(p, end, values[count])) return -1;
    ++count;
  }
  if (p >= end || *p != '\n') return -1;
  TakeBlockLine(reader, start, p);
  return count;
}
