/*
 * Opens font streams over file handles and memory, and moves bytes through them. Each opener fills
 * a FontStream record with a source and its operation slots; reading, skipping, writing and
 * closing then work on the record's block and reach the source through those slots. For input,
 * remaining counts unread bytes; for output, it counts free places. A file opened for reading is
 * offered to the LZW decoder, then to the gzip decoder, and stays a plain stream when neither
 * takes it.
 */
#include "platform/font_stream.h"

#include <algorithm>
#include <new>

#include "platform/decoded_stream.h"
#include "platform/file_stream.h"
#include "platform/gzip_stream.h"
#include "platform/lzw_stream.h"

namespace {

FileHandle HandleOf(FontStream& stream) {
  return static_cast<FileStreamSource&>(*stream.source).handle;
}

int FileRefill(FontStream& stream, int) {
  return HandOutBlock(stream, ReadFileHandle(HandleOf(stream), stream.bytes, FontStreamBlockSize));
}

int FileSkip(FontStream& stream, long n) {
  if (n <= stream.remaining) {
    stream.cursor += n;
    stream.remaining -= static_cast<int32_t>(n);
    return static_cast<int>(std::min<long>(n, 0x7FFFFFFF));
  }
  // What the block cannot cover is read into it and dropped, never asking for more than is still
  // to be skipped, so the next refill starts at the right byte. With n 10000 and 3000 bytes
  // remaining, k is 7000, and one full read of that size ends the loop.
  long k = n - stream.remaining;
  while (k > 0) {
    int got = ReadFileHandle(HandleOf(stream), stream.bytes,
                             static_cast<unsigned>(std::min<long>(k, FontStreamBlockSize)));
    if (got <= 0) {
      stream.remaining = 0;
      return -1;
    }
    k -= got;
  }
  stream.remaining = 0;
  stream.cursor = stream.bytes;
  return static_cast<int>(std::min<long>(n, 0x7FFFFFFF));
}

int FileClose(FontStream& stream, int closeFlag) {
  auto& source = static_cast<FileStreamSource&>(*stream.source);
  int result = 0;
  if (closeFlag && source.handle >= 0) {
    result = CloseFileHandle(source.handle);
    // Marks the handle as gone, so that the source's destructor does not close it a second time.
    source.handle = -1;
  }
  return result;
}

int WriteOut(FontStream& stream, int byte) {
  // FontStreamPutByte stores 8191 bytes in the block and passes the 8192nd here for the last free
  // place, which makes m 8192. With -1, only the bytes already held go out.
  if (byte != -1) *stream.cursor++ = static_cast<uint8_t>(byte);
  unsigned m = static_cast<unsigned>(stream.cursor - stream.bytes);
  stream.cursor = stream.bytes;
  stream.remaining = FontStreamBlockSize;
  if (m == 0) return 0;
  int written = WriteFileHandle(HandleOf(stream), stream.bytes, m);
  return written == static_cast<int>(m) ? static_cast<int>(m) : -1;
}

int OutputClose(FontStream& stream, int closeFlag) {
  int result = 0;
  if (stream.cursor != stream.bytes) result = WriteOut(stream, -1) < 0 ? -1 : 0;
  // The handle is closed even when the last block could not be written.
  if (FileClose(stream, closeFlag) != 0) result = -1;
  return result;
}

struct MemorySource : FontStreamSource {
  // Borrowed, not copied: the caller's bytes must outlive the stream.
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t offset = 0;
};

int MemoryRefill(FontStream& stream, int) {
  auto& source = static_cast<MemorySource&>(*stream.source);
  // Memory of 10000 bytes comes out as blocks of 8192 and 1808; on the third call n is 0 and
  // HandOutBlock reports the end.
  size_t n = std::min<size_t>(source.size - source.offset, FontStreamBlockSize);
  std::copy(source.data + source.offset, source.data + source.offset + n, stream.bytes);
  source.offset += n;
  return HandOutBlock(stream, static_cast<int32_t>(n));
}

int MemoryClose(FontStream&, int) { return 0; }

}  // namespace

FileStreamSource::~FileStreamSource() {
  if (handle >= 0) CloseFileHandle(handle);
}

FontStreamPtr MakeFileInputStream(FileHandle handle) {
  FontStreamPtr stream(new (std::nothrow) FontStream);
  std::unique_ptr<FileStreamSource> source(new (std::nothrow) FileStreamSource(handle));
  if (!stream || !source) {
    // An allocated source closes the handle in its destructor, so it is closed here only when
    // there is no source; otherwise it would be closed twice.
    if (!source) CloseFileHandle(handle);
    return nullptr;
  }
  stream->source = std::move(source);
  stream->cursor = stream->bytes;
  stream->remaining = 0;
  stream->transferOp = FileRefill;
  stream->skipOp = FileSkip;
  stream->closeOp = FileClose;
  return stream;
}

// Holds only while a probe has stayed within the first block, as a refill overwrites it. After 3
// bytes read from a full block, remaining goes from 8189 back to 8192.
void RewindFirstBlock(FontStream& stream) {
  stream.remaining += static_cast<int32_t>(stream.cursor - stream.bytes);
  stream.cursor = stream.bytes;
}

FontStreamPtr OpenFontStreamOnHandle(FileHandle handle) {
  FontStreamPtr file = MakeFileInputStream(handle);
  if (!file) return nullptr;
  // A probe that returns null must leave file set, since the same stream is then rewound and used
  // again.
  if (FontStreamPtr lzw = OpenLzwStream(file)) return lzw;
  RewindFirstBlock(*file);
  if (FontStreamPtr gz = OpenGzipStream(file)) return gz;
  RewindFirstBlock(*file);
  return file;
}

FontStreamPtr OpenFontFile(const char* name) {
  FileHandle handle = OpenFileHandle(name, OpenFontRead, 0);
  if (handle < 0) return nullptr;
  return OpenFontStreamOnHandle(handle);
}

FontStreamPtr CreateFontStreamOnHandle(FileHandle handle) {
  FontStreamPtr stream(new (std::nothrow) FontStream);
  std::unique_ptr<FileStreamSource> source(new (std::nothrow) FileStreamSource(handle));
  if (!stream || !source) {
    if (!source) CloseFileHandle(handle);
    return nullptr;
  }
  stream->source = std::move(source);
  stream->cursor = stream->bytes;
  stream->remaining = FontStreamBlockSize;
  stream->transferOp = WriteOut;
  // There is no skip for output, so FontStreamSkip must not be called on such a stream.
  stream->skipOp = nullptr;
  stream->closeOp = OutputClose;
  return stream;
}

FontStreamPtr CreateFontFile(const char* name) {
  FileHandle handle = OpenFileHandle(name, OpenFontWrite, FontFilePermission);
  if (handle < 0) return nullptr;
  return CreateFontStreamOnHandle(handle);
}

FontStreamPtr OpenFontStreamOnMemory(const uint8_t* data, size_t size) {
  // The block is a copy window: memory streams are for small inputs (tests, fixtures).
  FontStreamPtr stream(new (std::nothrow) FontStream);
  if (!stream) return nullptr;
  std::unique_ptr<MemorySource> source(new (std::nothrow) MemorySource);
  if (!source) return nullptr;
  source->data = data;
  source->size = size;
  stream->source = std::move(source);
  stream->cursor = stream->bytes;
  stream->remaining = 0;
  stream->transferOp = MemoryRefill;
  stream->skipOp = SkipByDecoding;
  stream->closeOp = MemoryClose;
  return stream;
}

int CloseFontFile(FontStream* stream) {
  if (stream == nullptr) return 0;
  // A plain unique_ptr, because FontStreamDeleter would call this function again. The record and
  // its source are freed on return, whatever the close gave.
  std::unique_ptr<FontStream> owned(stream);
  int result = 0;
  // A record whose set-up failed half way has no closeOp yet.
  if (!stream->closed && stream->closeOp != nullptr) {
    stream->closed = true;
    result = stream->closeOp(*stream, 1);
  }
  return result;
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
    // The refill returns the block's first byte and leaves the cursor behind it, so that byte is
    // stored separately. A read of 10 with 4 remaining copies 4, takes 1 from the refill and
    // copies 5 more.
    int c = stream.transferOp(stream, -1);
    if (c < 0) break;
    buffer[stored++] = static_cast<uint8_t>(c);
  }
  return stored;
}

int FontStreamSkip(FontStream& stream, long n) { return stream.skipOp(stream, n); }

long FontStreamWrite(FontStream& stream, const uint8_t* buffer, long n) {
  for (long i = 0; i < n; ++i) {
    if (FontStreamPutByte(stream, buffer[i]) < 0) return -1;
  }
  return n;
}
