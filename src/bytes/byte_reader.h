#pragma once
// Bounds-checked reading of binary font files (PCF, SNF): the mirror of ByteWriter.
// Every read says whether it succeeded; the position counts the bytes consumed since the
// start of the file in 64 bits, so no offset or size from a file can make it wrap.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/font_stream.h"

constexpr uint64_t ByteNoLimit = UINT64_MAX;

struct ByteReader {
  FontStream* stream = nullptr;   // strictly forward source, or
  const uint8_t* data = nullptr;  // the whole file in memory (random access)
  uint64_t size = ByteNoLimit;    // bytes of data; no limit over a stream
  uint64_t position = 0;          // bytes consumed since the start of the file
  uint64_t limit = ByteNoLimit;   // reads stop here: the end of the current table
  bool msbFirst = false;          // byte order of the current table's fields
};

inline ByteReader ByteReaderOnStream(FontStream& stream) {
  ByteReader c;
  c.stream = &stream;
  return c;
}

// The bytes must outlive the cursor.
inline ByteReader ByteReaderOnBytes(const uint8_t* data, size_t size) {
  ByteReader c;
  c.data = data;
  c.size = size;
  return c;
}

// Where reads must stop: the table's end, or the end of the data when that comes first.
inline uint64_t ByteReadEnd(const ByteReader& c) { return c.limit < c.size ? c.limit : c.size; }

// Whether count records of recordSize bytes can lie between the position and the read end.
// Over a stream the file's end is unknown, so only the table's end bounds them.
inline bool ByteRoomFor(const ByteReader& c, uint64_t count, uint64_t recordSize) {
  uint64_t bytes = 0;
  if (__builtin_mul_overflow(count, recordSize, &bytes)) return false;
  const uint64_t end = ByteReadEnd(c);
  return c.position <= end && bytes <= end - c.position;
}

inline bool ByteGetByte(ByteReader& c, uint8_t& out) {
  if (c.position >= ByteReadEnd(c)) return false;
  if (c.data != nullptr) {
    out = c.data[c.position];
  } else {
    const int b = FontStreamGetByte(*c.stream);
    if (b < 0) return false;
    out = static_cast<uint8_t>(b);
  }
  ++c.position;
  return true;
}

// n bytes in file order; all or failure.
inline bool ByteGetBytes(ByteReader& c, uint8_t* out, uint64_t n) {
  if (!ByteRoomFor(c, n, 1)) return false;
  if (n == 0) return true;
  if (c.data != nullptr) {
    std::memcpy(out, c.data + c.position, static_cast<size_t>(n));
  } else if (FontStream& s = *c.stream;
             s.remaining > 0 && n <= static_cast<uint64_t>(s.remaining)) {
    std::memcpy(out, s.cursor, static_cast<size_t>(n));  // the usual case: inside the block
    s.cursor += n;
    s.remaining -= static_cast<int32_t>(n);
  } else if (n > static_cast<uint64_t>(INT64_MAX) ||
             FontStreamRead(s, out, static_cast<long>(n)) != static_cast<long>(n)) {
    return false;
  }
  c.position += n;
  return true;
}

inline bool ByteGetLsb32(ByteReader& c, uint32_t& out) {
  uint8_t b[4];
  if (!ByteGetBytes(c, b, 4)) return false;
  out = b[0] | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
  return true;
}

inline bool ByteGet32(ByteReader& c, uint32_t& out) {
  uint8_t b[4];
  if (!ByteGetBytes(c, b, 4)) return false;
  out = c.msbFirst ? (uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3])
                   : (b[0] | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24);
  return true;
}

inline bool ByteGet16(ByteReader& c, uint16_t& out) {
  uint8_t b[2];
  if (!ByteGetBytes(c, b, 2)) return false;
  out = static_cast<uint16_t>(c.msbFirst ? (b[0] << 8 | b[1]) : (b[0] | b[1] << 8));
  return true;
}

// Passes n bytes; fails when they are not all there before the read end.
bool ByteSkip(ByteReader& c, uint64_t n);

// Moves to an offset from the start of the file. Over a stream only forward (a stream
// cannot go back); over bytes anywhere up to their end. The table limit is lifted.
bool ByteGoTo(ByteReader& c, uint64_t offset);

// Appends n bytes to out. The vector grows only as the bytes arrive, so a size taken
// from a damaged file cannot make it allocate more than the data fills.
bool ByteGetBlock(ByteReader& c, uint64_t n, std::vector<uint8_t>& out);

// The NUL-terminated text at offset in a string pool read from a file. False when the
// offset lies outside the pool or no NUL comes before the pool's end.
bool BytePoolText(const uint8_t* pool, uint64_t poolSize, uint64_t offset, const char*& text,
                  int32_t& length);
