#pragma once
// Looking at the first bytes of an input stream without taking them from it.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/font_stream_record.h"

// The stream's first bytes, as many as its first block holds (n), still to be handed out
// afterwards; n is 0 for empty data. Meant for a stream not yet read from: every refill
// fills its whole block unless the data ends, so the first block holds a whole block.
inline const uint8_t* PeekFontStream(FontStream& stream, size_t& n) {
  n = 0;
  if (FontStreamGetByte(stream) < 0) return nullptr;
  --stream.cursor;  // the byte is still in the block: give it back
  ++stream.remaining;
  n = static_cast<size_t>(stream.remaining);
  return stream.cursor;
}

// Whether the stream's next bytes are the n given ones (n at most one block); the stream
// still hands them out afterwards.
inline bool FontStreamStartsWith(FontStream& stream, const uint8_t* bytes, size_t n) {
  size_t held = 0;
  const uint8_t* head = PeekFontStream(stream, held);
  return head != nullptr && held >= n && std::memcmp(head, bytes, n) == 0;
}
