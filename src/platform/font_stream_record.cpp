/*
 * Creates, reads, skips, writes and closes buffered font streams without knowing what lies under
 * them. The block is used directly while it has bytes or room, and transferOp is called when it
 * runs out or fills up. On input that call hands out one byte itself, which reading and skipping
 * must count. The record's failure field tells an early end from a plain one.
 */
#include "platform/font_stream_record.h"

#include <algorithm>
#include <cstring>
#include <new>

FontStreamPtr MakeFontStream(std::unique_ptr<FontStreamSource>& source,
                             FontStreamTransferOp transferOp, FontStreamSkipOp skipOp,
                             FontStreamCloseOp closeOp) {
  FontStreamPtr stream(new (std::nothrow) FontStream);
  if (!stream) return nullptr;
  stream->source = std::move(source);
  stream->cursor = stream->bytes;
  stream->remaining = 0;
  stream->transferOp = transferOp;
  stream->skipOp = skipOp;
  stream->closeOp = closeOp;
  return stream;
}

int CloseFontFile(FontStream* stream) {
  if (stream == nullptr) return 0;
  std::unique_ptr<FontStream> owned(stream);
  int result = 0;
  // A record whose set-up failed half way has no closeOp yet.
  if (!stream->closed && stream->closeOp != nullptr) {
    stream->closed = true;
    result = stream->closeOp(*stream, 1);
  }
  return result;
}

int SkipByRefilling(FontStream& stream, long n) {
  // With 100 bytes remaining, skipping 10000 drops those 100, then 1 and 8191 from a full refill,
  // then 1 and 1707 from the next.
  while (n > 0) {
    if (stream.remaining <= 0) {
      if (stream.transferOp(stream, -1) < 0) return -1;
      --n;  // the refill handed out the block's first byte
      continue;
    }
    long take = n < stream.remaining ? n : stream.remaining;
    stream.cursor += take;
    stream.remaining -= static_cast<int32_t>(take);
    n -= take;
  }
  return 0;
}

long FontStreamRead(FontStream& stream, uint8_t* buffer, long n) {
  long stored = 0;
  while (stored < n) {
    if (stream.remaining > 0) {
      long take = std::min<long>(n - stored, stream.remaining);
      std::copy(stream.cursor, stream.cursor + take, buffer + stored);
      stream.cursor += take;
      stream.remaining -= static_cast<int32_t>(take);
      stored += take;
      continue;
    }
    int c = stream.transferOp(stream, -1);
    if (c < 0) break;
    buffer[stored++] = static_cast<uint8_t>(c);
  }
  return stored;
}

int FontStreamSkip(FontStream& stream, long n) { return stream.skipOp(stream, n); }

const char* FontStreamFailureText(const FontStream& stream) {
  if (stream.failure == 0) return nullptr;
  if (stream.failure == FontStreamDamagedGzip) return "damaged gzip data";
  if (stream.failure == FontStreamDecodedTooLarge) return DecodedLimitFailure;
  // The stream's own negative codes are dealt with above, as they are not errno values. A later
  // strerror call may overwrite this text.
  return std::strerror(stream.failure);
}

int FinishFontStreamInput(FontStream& stream) {
  // For input streams only. What is left in the block is dropped, as is each refilled block, until
  // transferOp gives -1. A plain end gives -1 too, so the result is taken from failure.
  stream.remaining = 0;
  while (stream.transferOp(stream, -1) >= 0) stream.remaining = 0;
  return stream.failure == 0 ? 0 : -1;
}

long FontStreamWrite(FontStream& stream, const uint8_t* buffer, long n) {
  for (long i = 0; i < n; ++i) {
    if (FontStreamPutByte(stream, buffer[i]) < 0) return -1;
  }
  return n;
}
