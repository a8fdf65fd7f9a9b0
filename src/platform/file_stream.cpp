#include "platform/file_stream.h"

#include <algorithm>
#include <cerrno>
#include <new>

namespace {

struct FileStreamSource : FontStreamSource {
  explicit FileStreamSource(FileHandle h) : handle(h) {}
  ~FileStreamSource() override {
    if (handle >= 0) CloseFileHandle(handle);
  }
  FileHandle handle;
};

FileHandle HandleOf(FontStream& stream) {
  return static_cast<FileStreamSource&>(*stream.source).handle;
}

// A failed read ends the data for good: what a retry gave would not follow on.
bool ReadFailed(FontStream& stream, int got) {
  if (got >= 0) return false;
  stream.failure = errno != 0 ? errno : EIO;
  return true;
}

// Fills the whole block unless the data ends: a pipe may hand out a few bytes at a time,
// and the content probes must see the file's first bytes together.
int FileRefill(FontStream& stream, int) {
  int32_t filled = 0;
  while (filled < FontStreamBlockSize && stream.failure == 0) {
    const int got = ReadFileHandle(HandleOf(stream), stream.bytes + filled,
                                   static_cast<unsigned>(FontStreamBlockSize - filled));
    if (ReadFailed(stream, got) || got == 0) break;
    filled += got;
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
    if (stream.failure != 0) return -1;
    int got = ReadFileHandle(HandleOf(stream), stream.bytes,
                             static_cast<unsigned>(std::min<long>(k, FontStreamBlockSize)));
    if (ReadFailed(stream, got) || got == 0) return -1;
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
