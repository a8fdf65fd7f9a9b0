#pragma once
// The buffered byte stream of font files: an 8192-byte block, three operation slots, and the
// byte operations every kind of stream shares.
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <memory>

constexpr int FontStreamBlockSize = 8192;

struct FontStream;

// Input: refill, returns the first byte of a new block or -1 (byte is ignored, -1).
// Output: write-out of the block, with byte (0..255) stored in its last free place
// first unless it is -1; returns a count, or -1 on failure.
using FontStreamTransferOp = int (*)(FontStream& stream, int byte);
// Input only: skip n bytes; -1 when the data ended first.
using FontStreamSkipOp = int (*)(FontStream& stream, long n);
// Releases the source; closeFlag set means close the underlying handle. 0, or -1 on failure.
using FontStreamCloseOp = int (*)(FontStream& stream, int closeFlag);

// What lies under a stream (a file handle, a decoder). Owned by the stream.
struct FontStreamSource {
  virtual ~FontStreamSource() = default;
};

// The failure of a gzip stream whose data zlib refused or that ended before its trailer.
constexpr int FontStreamDamagedGzip = -1;
// The failure of a decoding stream whose output outgrew the limit on decoded bytes.
constexpr int FontStreamDecodedTooLarge = -2;
// Its text; the limit itself is the decoders' (decoded_stream.h).
constexpr const char* DecodedLimitFailure =
    "decompressed data exceeds the limit of 64 MiB plus 64 bytes per compressed byte";

struct FontStream {
  uint8_t* cursor = nullptr;
  int32_t remaining = 0;
  uint8_t bytes[FontStreamBlockSize];
  FontStreamTransferOp transferOp = nullptr;
  FontStreamSkipOp skipOp = nullptr;
  FontStreamCloseOp closeOp = nullptr;
  std::unique_ptr<FontStreamSource> source;
  bool closed = false;  // closeOp has run
  // Why the input ended early: 0 for none (the end of a file is no failure), the errno of
  // a failed read, or FontStreamDamagedGzip. Once set, the data stays ended.
  int failure = 0;
  // The data carries a check that is made only after its last byte (a gzip trailer).
  bool checkedAtEnd = false;
};

int CloseFontFile(FontStream* stream);

// Closes a stream that was not closed explicitly (results are then not seen).
struct FontStreamDeleter {
  void operator()(FontStream* stream) const { CloseFontFile(stream); }
};
using FontStreamPtr = std::unique_ptr<FontStream, FontStreamDeleter>;

// Closes the source and releases the stream. 0, or -1 when the last write-out
// (or the close of the handle) failed: the file is then incomplete.
inline int CloseFontFile(FontStreamPtr stream) { return CloseFontFile(stream.release()); }

// A stream record over source with the given operations, its block empty; source then
// belongs to the stream. None when the record cannot be allocated: source stays with the
// caller.
FontStreamPtr MakeFontStream(std::unique_ptr<FontStreamSource>& source,
                             FontStreamTransferOp transferOp, FontStreamSkipOp skipOp,
                             FontStreamCloseOp closeOp);

// The end of every refill: hands out the first of the filled bytes at the block's start,
// or -1 (and an empty block) when nothing was filled.
inline int HandOutBlock(FontStream& stream, int32_t filled) {
  if (filled <= 0) {
    stream.remaining = 0;
    return -1;
  }
  stream.remaining = filled - 1;
  stream.cursor = stream.bytes + 1;
  return stream.bytes[0];
}

// Skipping for streams that cannot seek (decoded and memory streams): refills and drops.
// -1 as soon as the data ends, 0 when all n bytes were passed.
int SkipByRefilling(FontStream& stream, long n);

inline int FontStreamGetByte(FontStream& stream) {
  if (stream.remaining <= 0) return stream.transferOp(stream, -1);
  --stream.remaining;
  return *stream.cursor++;
}

// Up to n bytes; fewer means the data ended.
long FontStreamRead(FontStream& stream, uint8_t* buffer, long n);
// -1 when the data ended before n bytes were passed, not negative otherwise.
int FontStreamSkip(FontStream& stream, long n);

// Why the input ended early ("Is a directory", "damaged gzip data"), or none when it has
// not failed.
const char* FontStreamFailureText(const FontStream& stream);
// Reads and drops the rest of the input, so that a check at its end (a gzip trailer) is
// made: 0 when the data ended cleanly, -1 when the stream failed.
int FinishFontStreamInput(FontStream& stream);

// -1 when the write-out failed; not negative otherwise.
inline int FontStreamPutByte(FontStream& stream, int byte) {
  if (--stream.remaining > 0) {
    *stream.cursor++ = static_cast<uint8_t>(byte);
    return byte;
  }
  return stream.transferOp(stream, byte & 0xFF);
}

// n, or -1 at the first failed write-out (the rest is not put).
long FontStreamWrite(FontStream& stream, const uint8_t* buffer, long n);

// As FontStreamWrite, with the bytes copied into the block in runs: the write-out of a
// full block still goes through FontStreamPutByte, so the block keeps its last free place.
inline long FontStreamPutBytes(FontStream& stream, const uint8_t* buffer, long n) {
  long done = 0;
  while (done < n) {
    long run = static_cast<long>(stream.remaining) - 1;
    if (run > n - done) run = n - done;
    if (run > 0) {
      std::memcpy(stream.cursor, buffer + done, static_cast<size_t>(run));
      stream.cursor += run;
      stream.remaining -= static_cast<int32_t>(run);
      done += run;
      if (done == n) break;
    }
    if (FontStreamPutByte(stream, buffer[done]) < 0) return -1;
    ++done;
  }
  return n;
}
