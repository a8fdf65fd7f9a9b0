#include "platform/whole_stream.h"

#include "platform/file_stream.h"
#include "platform/memory_stream.h"

namespace {

constexpr size_t ReadPiece = 64 * 1024;

}  // namespace

bool ReadStreamPieces(FontStream& stream, ByteBuffer& bytes, uint64_t maxBytes, Failure* failure) {
  bytes.clear();
  for (;;) {
    const size_t at = bytes.size();
    if (at >= maxBytes) {
      return FailWith(failure, "the file is larger than " + std::to_string(maxBytes >> 20) + " MiB");
    }
    bytes.resize(at + ReadPiece);
    const long n = FontStreamRead(stream, bytes.data() + at, static_cast<long>(ReadPiece));
    bytes.resize(at + static_cast<size_t>(n > 0 ? n : 0));
    if (n < static_cast<long>(ReadPiece)) {
      // A read error, damaged gzip data or a decoder without memory ends the data early:
      // what came before it is not the whole file.
      if (const char* broken = FontStreamFailureText(stream)) return FailWith(failure, broken);
      return true;
    }
  }
}

bool ReadWholeFontStream(FontStream& stream, ByteBuffer& bytes, uint64_t maxBytes,
                         Failure* failure) {
  bool ok = TakeOwnedBytes(stream, bytes) || TakeRestOfRegularFile(stream, bytes, maxBytes) ||
            ReadStreamPieces(stream, bytes, maxBytes, failure);
  // Data that ended early (damaged gzip data, a read error, the limit on decoded bytes)
  // is no whole font, whatever its first part holds.
  if (ok && stream.failure != 0) return FailWith(failure, FontStreamFailureText(stream));
  return ok;
}
