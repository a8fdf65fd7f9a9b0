/*
 * Assembles a line in the reader's own buffer when it cannot be taken straight from the stream's
 * block, because it crosses a block, holds a stray carriage return or a zero byte, or the input
 * runs out. Pieces are gathered block by block until a line feed, then handed out through
 * reader.line. After a blank or COMMENT line the cheap in-block scan is tried again first. End of
 * input and an overlong line are sticky: later calls fail as well.
 */
#include "bdf/bdf_lines.h"

#include <algorithm>

namespace {

// Appends bytes without their carriage returns; false when the line grows beyond the limit.
bool AppendLineBytes(BdfLineReader& reader, size_t& stored, const char* bytes, size_t count) {
  if (stored + count > reader.buffer.size()) {
    // Grows by doubling, so 300 bytes against a 256-byte buffer give 512. The cap lies one block
    // above the line limit because a piece is measured before its carriage returns are dropped.
    const size_t wanted =
        std::min(std::max({stored + count, reader.buffer.size() * 2, size_t{256}}),
                 static_cast<size_t>(MaxBdfLineLength) + FontStreamBlockSize);
    if (stored + count > wanted) {
      reader.tooLong = true;
      return false;
    }
    reader.buffer.resize(wanted);
  }
  char* out = reader.buffer.data() + stored;
  const char* end = bytes + count;
  while (bytes < end) {
    const char* cr =
        static_cast<const char*>(std::memchr(bytes, '\r', static_cast<size_t>(end - bytes)));
    const char* stop = cr ? cr : end;
    std::memcpy(out, bytes, static_cast<size_t>(stop - bytes));
    out += stop - bytes;
    bytes = cr ? cr + 1 : end;
  }
  stored = static_cast<size_t>(out - reader.buffer.data());
  if (stored > static_cast<size_t>(MaxBdfLineLength)) {
    reader.tooLong = true;
    return false;
  }
  return true;
}

}  // namespace

bool ReadBdfLineSlow(BdfLineReader& reader) {
  FontStream& s = *reader.stream;
  for (;;) {
    if (reader.atEnd || reader.tooLong) {
      // The overlong line's feed was never counted, so its number is one past those consumed.
      if (reader.tooLong) reader.lineNumber = reader.lineFeeds + 1;
      return false;
    }
    size_t stored = 0;
    bool ended = false;
    while (!ended) {
      if (s.remaining <= 0) {
        const int c = FontStreamGetByte(s);  // loads the next block
        if (c < 0) {
          reader.atEnd = true;
          break;
        }
        reader.tailPending = true;
        // The byte just returned has already left remaining, hence the + 1.
        reader.loadedBytes += s.remaining + 1;
        if (c == '\n') break;
        if (c == '\r') continue;
        const char ch = static_cast<char>(c);
        if (!AppendLineBytes(reader, stored, &ch, 1)) break;
        continue;
      }
      reader.tailPending = true;
      const char* start = reinterpret_cast<const char*>(s.cursor);
      const char* lf =
          static_cast<const char*>(std::memchr(start, '\n', static_cast<size_t>(s.remaining)));
      const size_t count = lf ? static_cast<size_t>(lf - start) : static_cast<size_t>(s.remaining);
      const size_t consumed = lf ? count + 1 : count;
      s.cursor += consumed;
      s.remaining -= static_cast<int32_t>(consumed);
      if (!AppendLineBytes(reader, stored, start, count)) break;
      ended = lf != nullptr;
    }
    if (reader.atEnd || reader.tooLong) continue;
    reader.tailPending = false;
    reader.lineNumber = ++reader.lineFeeds;
    const char* text = reader.buffer.data();
    // The cut comes after the whole line is consumed, so bytes behind a zero byte still count
    // toward the length limit.
    const void* zero = stored ? std::memchr(text, '\0', stored) : nullptr;
    reader.line.text = text;
    reader.line.length = static_cast<int32_t>(
        zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : stored);
    if (!IsSkippedBdfLine(reader.line)) return true;
    if (TakeNextPlainBdfLine(reader)) return true;
  }
}
