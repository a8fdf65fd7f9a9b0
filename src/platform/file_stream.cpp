#include "platform/file_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Input is read from the file in pieces of this size behind the stream's block: a large
// font then takes a few dozen reads, not a thousand.
constexpr unsigned ReadAheadBytes = 128 * 1024;

struct FileStreamSource : FontStreamSource {
  explicit FileStreamSource(FileHandle h) : handle(h) {}
  ~FileStreamSource() override {
    if (handle >= 0) CloseFileHandle(handle);
  }
  FileHandle handle;
  std::unique_ptr<uint8_t[]> ahead;  // read from the file, not yet in the block
  unsigned aheadStart = 0, aheadEnd = 0;
};

FileStreamSource& SourceOf(FontStream& stream) { return static_cast<FileStreamSource&>(*stream.source); }

FileHandle HandleOf(FontStream& stream) { return SourceOf(stream).handle; }

// A failed read ends the data for good: what a retry gave would not follow on.
bool ReadFailed(FontStream& stream, int got) {
  if (got >= 0) return false;
  stream.failure = errno != 0 ? errno : EIO;
  return true;
}

// Fills the whole block unless the data ends: a pipe may hand out a few bytes at a time,
// and the content probes must see the file's first bytes together.
// Up to count bytes of the input into to: from the read-ahead, which is refilled when it
// runs empty (or read straight into to when it cannot be allocated). 0 at the end of the
// data or after a failed read.
unsigned TakeInput(FontStream& stream, uint8_t* to, unsigned count) {
  FileStreamSource& source = SourceOf(stream);
  if (source.aheadStart == source.aheadEnd) {
    if (stream.failure != 0) return 0;
    if (!source.ahead) source.ahead.reset(new (std::nothrow) uint8_t[ReadAheadBytes]);
    if (!source.ahead) {
      const int got = ReadFileHandle(source.handle, to, count);
      return ReadFailed(stream, got) ? 0 : static_cast<unsigned>(got);
    }
    const int got = ReadFileHandle(source.handle, source.ahead.get(), ReadAheadBytes);
    if (ReadFailed(stream, got) || got == 0) return 0;
    source.aheadStart = 0;
    source.aheadEnd = static_cast<unsigned>(got);
  }
  const unsigned take = std::min(count, source.aheadEnd - source.aheadStart);
  std::memcpy(to, source.ahead.get() + source.aheadStart, take);
  source.aheadStart += take;
  return take;
}

int FileRefill(FontStream& stream, int) {
  int32_t filled = 0;
  while (filled < FontStreamBlockSize) {
    const unsigned got = TakeInput(stream, stream.bytes + filled, static_cast<unsigned>(FontStreamBlockSize - filled));
    if (got == 0) break;
    filled += static_cast<int32_t>(got);
  }
  return HandOutBlock(stream, filled);
}

int FileSkip(FontStream& stream, long n) {
  if (n <= stream.remaining) {
    stream.cursor += n;
    stream.remaining -= static_cast<int32_t>(n);
    return static_cast<int>(std::min<long>(n, 0x7FFFFFFF));
  }
  long k = n - stream.remaining;
  stream.remaining = 0;
  while (k > 0) {
    const unsigned got = TakeInput(stream, stream.bytes, static_cast<unsigned>(std::min<long>(k, FontStreamBlockSize)));
    if (got == 0) return -1;
    k -= got;
  }
  stream.cursor = stream.bytes;
  return static_cast<int>(std::min<long>(n, 0x7FFFFFFF));
}

int FileClose(FontStream& stream, int closeFlag) {
  auto& source = static_cast<FileStreamSource&>(*stream.source);
  int result = 0;
  if (closeFlag && source.handle >= 0) {
    result = CloseFileHandle(source.handle);
    source.handle = -1;
  }
  return result;
}

int WriteOut(FontStream& stream, int byte) {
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

// The record over a handle; the handle is closed when either allocation fails.
FontStreamPtr MakeHandleStream(FileHandle handle, FontStreamTransferOp transferOp,
                               FontStreamSkipOp skipOp, FontStreamCloseOp closeOp) {
  std::unique_ptr<FontStreamSource> source(new (std::nothrow) FileStreamSource(handle));
  if (!source) {
    CloseFileHandle(handle);
    return nullptr;
  }
  return MakeFontStream(source, transferOp, skipOp, closeOp);
}

}  // namespace

FontStreamPtr MakeFileInputStream(FileHandle handle) {
  return MakeHandleStream(handle, FileRefill, FileSkip, FileClose);
}

FontStreamPtr CreateFontStreamOnHandle(FileHandle handle) {
  FontStreamPtr stream = MakeHandleStream(handle, WriteOut, nullptr, OutputClose);
  if (stream) stream->remaining = FontStreamBlockSize;  // an output block starts all free
  return stream;
}

FontStreamPtr CreateFontFile(const char* name) {
  FileHandle handle = OpenFileHandle(name, OpenFontWrite, FontFilePermission);
  if (handle < 0) return nullptr;
  return CreateFontStreamOnHandle(handle);
}
