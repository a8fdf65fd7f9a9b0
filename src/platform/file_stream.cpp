#include "platform/file_stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/large_buffer.h"

namespace {

// Input is read from the file in pieces that grow from one block up to this size behind
// the stream's block: a large font then takes a few dozen reads, not a thousand, and a
// reader that takes a few fields and then seeks reads little it does not use.
constexpr unsigned ReadAheadBytes = 128 * 1024;
constexpr unsigned OutputBlockBytes = FontFileOutputBlockBytes;
// A skip at least this long past what has been read seeks on a regular file.
constexpr long SeekWorthBytes = 4 * FontStreamBlockSize;

struct OwnPagesDeleter {
  void operator()(uint8_t* block) const { FreeOwnPages(block, OutputBlockBytes); }
};
using OwnPagesPtr = std::unique_ptr<uint8_t[], OwnPagesDeleter>;

struct FileStreamSource : FontStreamSource {
  explicit FileStreamSource(FileHandle h) : handle(h) {}
  ~FileStreamSource() override {
    if (handle >= 0) CloseFileHandle(handle);
  }
  FileHandle handle;
  std::unique_ptr<uint8_t[]> ahead;  // read from the file, not yet in the block
  unsigned aheadStart = 0, aheadEnd = 0;
  unsigned nextRead = FontStreamBlockSize;  // size of the next read from the file
  bool ended = false;                       // a read found the end of the file
  int seekable = -1;                        // unknown, 0 or 1: a regular file
  uint64_t fileSize = 0;                    // of a seekable file, when first looked at
  OwnPagesPtr output;                       // an output stream's block
  bool shortRead = false;                   // the last read returned less than asked
};

FileStreamSource& SourceOf(FontStream& stream) {
  return static_cast<FileStreamSource&>(*stream.source);
}

FileHandle HandleOf(FontStream& stream) { return SourceOf(stream).handle; }

// A failed read ends the data for good: what a retry gave would not follow on.
bool ReadFailed(FontStream& stream, int got) {
  if (got >= 0) return false;
  stream.failure = errno != 0 ? errno : EIO;
  return true;
}

// Reads up to count bytes into to; 0 at the end of the data (which a later read does not
// undo) or after a failed read.
unsigned ReadFromFile(FontStream& stream, FileStreamSource& source, uint8_t* to, unsigned count) {
  if (source.ended || stream.failure != 0) return 0;
  const int got = ReadFileHandle(source.handle, to, count);
  if (ReadFailed(stream, got)) return 0;
  if (got == 0) source.ended = true;
  source.shortRead = static_cast<unsigned>(got) < count;
  return static_cast<unsigned>(got);
}

enum class ReadAhead { Held, ReadStraight, Ended };

// Refills the read-ahead when it is empty. ReadStraight when this read should go straight
// to its destination instead: a read of count or fewer bytes (the first block, and the
// first after a seek), one after a short read (a file's end, most likely, which needs no
// read-ahead), or one without the memory for it. Ended at the end of the data or after a
// failed read.
ReadAhead LoadReadAhead(FontStream& stream, FileStreamSource& source, unsigned count) {
  if (source.aheadStart != source.aheadEnd) return ReadAhead::Held;
  const unsigned size = source.nextRead;
  source.nextRead = std::min(2 * size, ReadAheadBytes);
  if (size <= count || (source.shortRead && !source.ahead)) return ReadAhead::ReadStraight;
  if (!source.ahead) source.ahead.reset(new (std::nothrow) uint8_t[ReadAheadBytes]);
  if (!source.ahead) return ReadAhead::ReadStraight;
  const unsigned got = ReadFromFile(stream, source, source.ahead.get(), size);
  if (got == 0) return ReadAhead::Ended;
  source.aheadStart = 0;
  source.aheadEnd = got;
  return ReadAhead::Held;
}

// Up to count bytes of the input into to: from the read-ahead, which is refilled when it
// runs empty, or straight from the file. 0 at the end of the data or after a failed read.
unsigned TakeInput(FontStream& stream, uint8_t* to, unsigned count) {
  FileStreamSource& source = SourceOf(stream);
  switch (LoadReadAhead(stream, source, count)) {
    case ReadAhead::ReadStraight:
      return ReadFromFile(stream, source, to, count);
    case ReadAhead::Ended:
      return 0;
    case ReadAhead::Held:
      break;
  }
  const unsigned take = std::min(count, source.aheadEnd - source.aheadStart);
  std::memcpy(to, source.ahead.get() + source.aheadStart, take);
  source.aheadStart += take;
  return take;
}

int FileRefill(FontStream& stream, int) {
  FileStreamSource& source = SourceOf(stream);
  int32_t filled = 0;
  switch (LoadReadAhead(stream, source, FontStreamBlockSize)) {
    case ReadAhead::Held: {
      // Handed out where it lies, as the block: no copy into the record's block.
      uint8_t* const first = source.ahead.get() + source.aheadStart;
      const unsigned n = source.aheadEnd - source.aheadStart;
      source.aheadStart = source.aheadEnd;
      stream.cursor = first + 1;
      stream.remaining = static_cast<int32_t>(n - 1);
      return first[0];
    }
    case ReadAhead::Ended:
      return HandOutBlock(stream, 0);
    case ReadAhead::ReadStraight:
      filled = static_cast<int32_t>(
          ReadFromFile(stream, source, stream.bytes, static_cast<unsigned>(FontStreamBlockSize)));
      if (filled == 0) return HandOutBlock(stream, 0);
      break;
  }
  while (filled < FontStreamBlockSize) {
    const unsigned got = TakeInput(stream, stream.bytes + filled,
                                   static_cast<unsigned>(FontStreamBlockSize - filled));
    if (got == 0) break;
    filled += static_cast<int32_t>(got);
  }
  return HandOutBlock(stream, filled);
}

// Moves the file k bytes past what has been read, on a regular file: 1 when done, 0 when
// the file cannot seek (the bytes are then read), -1 when the file ends first.
int SeekForward(FontStream& stream, FileStreamSource& source, long k) {
  if (source.seekable < 0) {
    struct stat st;
    source.seekable = ::fstat(source.handle, &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
    source.fileSize = source.seekable ? static_cast<uint64_t>(st.st_size) : 0;
  }
  if (!source.seekable || source.ended || stream.failure != 0) return 0;
  const off_t at = ::lseek(source.handle, static_cast<off_t>(k), SEEK_CUR);
  if (at < 0) {
    source.seekable = 0;
    return 0;
  }
  source.nextRead = FontStreamBlockSize;  // what follows a seek is read afresh
  if (static_cast<uint64_t>(at) > source.fileSize) {
    source.ended = true;
    return -1;
  }
  return 1;
}

int FileSkip(FontStream& stream, long n) {
  if (n <= stream.remaining) {
    stream.cursor += n;
    stream.remaining -= static_cast<int32_t>(n);
    return static_cast<int>(std::min<long>(n, 0x7FFFFFFF));
  }
  long k = n - stream.remaining;
  stream.remaining = 0;
  stream.cursor = stream.bytes;
  FileStreamSource& source = SourceOf(stream);
  const long ahead = static_cast<long>(source.aheadEnd - source.aheadStart);
  if (k >= ahead + SeekWorthBytes) {
    source.aheadStart = source.aheadEnd;
    const int sought = SeekForward(stream, source, k - ahead);
    if (sought < 0) return -1;
    if (sought > 0) return static_cast<int>(std::min<long>(n, 0x7FFFFFFF));
    source.aheadStart = source.aheadEnd - static_cast<unsigned>(ahead);
  }
  while (k > 0) {
    const unsigned got = TakeInput(stream, stream.bytes,
                                   static_cast<unsigned>(std::min<long>(k, FontStreamBlockSize)));
    if (got == 0) return -1;
    k -= got;
  }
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

// The output block: the source's large one when it could be allocated, else the record's.
uint8_t* OutputBlock(FontStream& stream) {
  FileStreamSource& source = SourceOf(stream);
  return source.output ? source.output.get() : stream.bytes;
}

int32_t OutputBlockSize(FontStream& stream) {
  return SourceOf(stream).output ? static_cast<int32_t>(OutputBlockBytes) : FontStreamBlockSize;
}

int WriteOut(FontStream& stream, int byte) {
  if (byte != -1) *stream.cursor++ = static_cast<uint8_t>(byte);
  uint8_t* block = OutputBlock(stream);
  unsigned m = static_cast<unsigned>(stream.cursor - block);
  stream.cursor = block;
  stream.remaining = OutputBlockSize(stream);
  if (m == 0) return 0;
  int written = WriteFileHandle(HandleOf(stream), block, m);
  return written == static_cast<int>(m) ? static_cast<int>(m) : -1;
}

int OutputClose(FontStream& stream, int closeFlag) {
  int result = 0;
  if (stream.cursor != OutputBlock(stream)) result = WriteOut(stream, -1) < 0 ? -1 : 0;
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

bool TakeRestOfRegularFile(FontStream& stream, ByteBuffer& out, uint64_t maxBytes) {
  if (stream.transferOp != FileRefill) return false;
  FileStreamSource& source = SourceOf(stream);
  struct stat st;
  if (stream.failure != 0 || ::fstat(source.handle, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const off_t at = ::lseek(source.handle, 0, SEEK_CUR);
  if (at < 0 || st.st_size < at) return false;
  const uint64_t held = static_cast<uint64_t>(stream.remaining > 0 ? stream.remaining : 0) +
                        (source.aheadEnd - source.aheadStart);
  const uint64_t total = held + static_cast<uint64_t>(st.st_size - at);
  if (total > maxBytes) return false;
  out.reserve(out.size() + static_cast<size_t>(total));  // may throw: nothing is taken yet
  if (stream.remaining > 0) out.insert(out.end(), stream.cursor, stream.cursor + stream.remaining);
  out.insert(out.end(), source.ahead.get() + source.aheadStart,
             source.ahead.get() + source.aheadEnd);
  stream.cursor = stream.bytes;
  stream.remaining = 0;
  source.aheadStart = source.aheadEnd = 0;
  // The file may have grown since it was looked at: read on to its end all the same.
  size_t filled = out.size();
  out.resize(out.capacity());
  for (;;) {
    if (filled == out.size()) {
      uint8_t more[FontStreamBlockSize];
      const unsigned got = ReadFromFile(stream, source, more, sizeof more);
      if (got == 0) break;
      out.insert(out.end(), more, more + got);
      filled += got;
      continue;
    }
    const unsigned room = static_cast<unsigned>(std::min<size_t>(out.size() - filled, 1u << 30));
    const unsigned got = ReadFromFile(stream, source, out.data() + filled, room);
    if (got == 0) break;
    filled += got;
  }
  out.resize(filled);
  return true;
}

FontStreamPtr MakeFileInputStream(FileHandle handle) {
  return MakeHandleStream(handle, FileRefill, FileSkip, FileClose);
}

FontStreamPtr CreateFontStreamOnHandle(FileHandle handle) {
  FontStreamPtr stream = MakeHandleStream(handle, WriteOut, nullptr, OutputClose);
  if (!stream) return stream;
  // Without the large block the stream writes a record's block at a time.
  SourceOf(*stream).output.reset(static_cast<uint8_t*>(AllocateOwnPages(OutputBlockBytes)));
  stream->cursor = OutputBlock(*stream);
  stream->remaining = OutputBlockSize(*stream);  // an output block starts all free
  return stream;
}

int FlushFontFileOutput(FontStream& stream, int closeFlag) {
  if (stream.transferOp != WriteOut) return -1;
  return OutputClose(stream, closeFlag);
}

FileHandle FontFileOutputHandle(FontStream& stream) {
  return stream.transferOp == WriteOut ? HandleOf(stream) : -1;
}

FontStreamPtr CreateFontFile(const char* name) {
  FileHandle handle = OpenFileHandle(name, OpenFontWrite, FontFilePermission);
  if (handle < 0) return nullptr;
  return CreateFontStreamOnHandle(handle);
}
