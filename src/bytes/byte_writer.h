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

// A field stored at p in the given byte order, for records put straight into the block.
inline void ByteStore16(uint8_t* p, uint32_t value, bool msbFirst) {
  const uint8_t hi = static_cast<uint8_t>(value >> 8), lo = static_cast<uint8_t>(value);
  p[0] = msbFirst ? hi : lo;
  p[1] = msbFirst ? lo : hi;
}
inline void ByteStore32(uint8_t* p, uint32_t value, bool msbFirst) {
  ByteStore16(p + (msbFirst ? 0 : 2), value >> 16, msbFirst);
  ByteStore16(p + (msbFirst ? 2 : 0), value & 0xFFFF, msbFirst);
}

// Puts count records of Bytes bytes, fill(i, p) writing record i at p in order: as many
// at a time as the block has room for before its last free place, with one test for all
// of them; a record that would reach that place goes through BytePutField.
template <size_t Bytes, typename Fill>
inline void BytePutRecords(ByteWriter& out, uint32_t count, Fill fill) {
  FontStream& s = out.stream;
  uint32_t i = 0;
  while (i < count) {
    const uint32_t room = s.remaining > 0 ? static_cast<uint32_t>(s.remaining - 1) / Bytes : 0;
    const uint32_t n = count - i < room ? count - i : room;
    if (n == 0) {
      uint8_t record[Bytes];
      fill(i, record);
      BytePutField(out, record);
      ++i;
      continue;
    }
    uint8_t* p = s.cursor;
    for (uint32_t end = i + n; i < end; ++i, p += Bytes) fill(i, p);
    s.cursor = p;
    s.remaining -= static_cast<int32_t>(n * Bytes);
    out.position += static_cast<uint32_t>(n * Bytes);
  }
}
