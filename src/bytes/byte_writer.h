#pragma once
// Byte emission of the binary writers: every put counts toward the file position, and a
// failed write-out is remembered so the writer can stop at the next table boundary.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/font_stream.h"

struct ByteWriter {
  explicit ByteWriter(FontStream& s) : stream(s) {}
  FontStream& stream;
  uint32_t position = 0;  // bytes handed to the stream since the start of the file
  bool failed = false;    // a write-out failed
  bool msbFirst = false;  // byte order of the current table's fields
};

inline void BytePutByte(ByteWriter& out, uint32_t value) {
  if (FontStreamPutByte(out.stream, static_cast<int>(value & 0xFF)) < 0) out.failed = true;
  ++out.position;
}

// A few bytes of one field: copied into the block at once while it has room for them and
// its last free place, which the write-out of a full block takes; else one by one.
template <size_t N>
inline void BytePutField(ByteWriter& out, const uint8_t (&bytes)[N]) {
  FontStream& s = out.stream;
  if (s.remaining > static_cast<int32_t>(N)) {
    std::memcpy(s.cursor, bytes, N);
    s.cursor += N;
    s.remaining -= static_cast<int32_t>(N);
    out.position += static_cast<uint32_t>(N);
    return;
  }
  for (uint8_t b : bytes) BytePutByte(out, b);
}

inline void BytePut16(ByteWriter& out, uint32_t value) {
  const uint8_t hi = static_cast<uint8_t>(value >> 8), lo = static_cast<uint8_t>(value);
  if (out.msbFirst) {
    BytePutField(out, {hi, lo});
  } else {
    BytePutField(out, {lo, hi});
  }
}

inline void BytePutLsb32(ByteWriter& out, uint32_t value) {
  BytePutField(out, {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                     static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)});
}

inline void BytePut32(ByteWriter& out, uint32_t value) {
  if (!out.msbFirst) return BytePutLsb32(out, value);
  BytePutField(out, {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                     static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
}

inline void BytePutBytes(ByteWriter& out, const uint8_t* bytes, uint32_t n) {
  if (n == 0) return;
  if (FontStreamPutBytes(out.stream, bytes, static_cast<long>(n)) < 0) out.failed = true;
  out.position += n;
}
