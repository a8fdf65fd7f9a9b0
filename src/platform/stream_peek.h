#pragma once
// Looking at the first bytes of an input stream without taking them from it.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/font_stream_record.h"

// Whether the stream's next bytes are the n given ones (n at most one block); the stream
// still hands them out afterwards. Meant for a stream not yet read from: every refill fills
// its whole block unless the data ends, so the bytes lie in the block the first byte is in.
inline bool FontStreamStartsWith(FontStream& stream, const uint8_t* bytes, size_t n) {
  if (FontStreamGetByte(stream) < 0) return false;
  --stream.cursor;  // the byte is still in the block: give it back
  ++stream.remaining;
  return static_cast<size_t>(stream.remaining) >= n && std::memcmp(stream.cursor, bytes, n) == 0;
}
