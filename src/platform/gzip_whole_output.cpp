#include "platform/gzip_whole_output.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <new>
#include <vector>

#include "platform/file_stream.h"

namespace {

struct CompressorDeleter {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// A new file of ours: regular, empty, at its start, readable as well as writable.
bool CompressesInPlace(FileHandle handle) {
  struct stat st;
  const int flags = ::fcntl(handle, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) == O_RDWR && (flags & O_APPEND) == 0 &&
         ::fstat(handle, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 &&
         ::lseek(handle, 0, SEEK_CUR) == 0;
}

bool WriteAllAt(FileHandle handle, const uint8_t* data, size_t n, off_t at) {
  while (n > 0) {
    const ssize_t done = ::pwrite(handle, data, n, at);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      if (done == 0) errno = EIO;
      return false;
    }
    data += done;
    n -= static_cast<size_t>(done);
    at += done;
  }
  return true;
}

// The gzip member of size bytes at plain into packed; its length, or 0 with errno set.
size_t Compress(const void* plain, size_t size, std::unique_ptr<uint8_t[]>& packed) {
  std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
      libdeflate_alloc_compressor(WholeGzipLevel));
  if (!compressor) {
    errno = ENOMEM;
    return 0;
  }
  const size_t bound = libdeflate_gzip_compress_bound(compressor.get(), size);
  packed.reset(new (std::nothrow) uint8_t[bound]);
  if (!packed) {
    errno = ENOMEM;
    return 0;
  }
  const size_t n = libdeflate_gzip_compress(compressor.get(), plain, size, packed.get(), bound);
  if (n == 0) errno = EINVAL;
  return n;
}

// Replaces the file's plain bytes by their gzip form. False with errno set on failure.
bool CompressFile(FileHandle handle) {
  struct stat st;
  if (::fstat(handle, &st) != 0) return false;
  const size_t size = static_cast<size_t>(st.st_size);
  std::unique_ptr<uint8_t[]> packed;
  size_t n = 0;
  if (size == 0) {
    n = Compress(nullptr, 0, packed);
  } else {
    // Mapped, the plain bytes need no second copy in memory.
    void* plain = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, handle, 0);
    if (plain == MAP_FAILED) return false;
    n = Compress(plain, size, packed);
    ::munmap(plain, size);
  }
  return n != 0 && WriteAllAt(handle, packed.get(), n, 0) &&
         ::ftruncate(handle, static_cast<off_t>(n)) == 0;
}

// Output that cannot be rewritten (a pipe, a terminal, a file opened elsewhere): the plain
// bytes are gathered in memory, compressed at the close and written in one piece.
struct GatheredSource : FontStreamSource {
  FileHandle handle = -1;
  std::vector<uint8_t> plain;
  int failure = 0;  // errno of a failed gathering
  ~GatheredSource() override {
    if (handle >= 0) CloseFileHandle(handle);
  }
};

GatheredSource& GatheredOf(FontStream& stream) {
  return static_cast<GatheredSource&>(*stream.source);
}

int GatherBlock(FontStream& stream, int byte) {
  if (byte != -1) *stream.cursor++ = static_cast<uint8_t>(byte);
  GatheredSource& g = GatheredOf(stream);
  const size_t m = static_cast<size_t>(stream.cursor - stream.bytes);
  stream.cursor = stream.bytes;
  stream.remaining = FontStreamBlockSize;
  if (g.failure != 0) return -1;
  try {
    g.plain.insert(g.plain.end(), stream.bytes, stream.bytes + m);
  } catch (const std::bad_alloc&) {
    g.failure = ENOMEM;
    return -1;
  }
  return static_cast<int>(m);
}

int GatheredClose(FontStream& stream, int closeFlag) {
  GatheredSource& g = GatheredOf(stream);
  bool ok = stream.cursor == stream.bytes || GatherBlock(stream, -1) >= 0;
  if (ok) {
    std::unique_ptr<uint8_t[]> packed;
    const size_t n = Compress(g.plain.data(), g.plain.size(), packed);
    ok = n != 0 && n <= 0x7FFFFFFF &&
         WriteFileHandle(g.handle, packed.get(), static_cast<unsigned>(n)) == static_cast<int>(n);
  } else {
    errno = g.failure;
  }
  if (closeFlag && g.handle >= 0) {
    if (CloseFileHandle(g.handle) != 0) ok = false;
    g.handle = -1;
  }
  return ok ? 0 : -1;
}

int WholeGzipClose(FontStream& stream, int closeFlag) {
  const FileHandle handle = FontFileOutputHandle(stream);
  const bool compressed = FlushFontFileOutput(stream, 0) == 0 && CompressFile(handle);
  // The handle is closed even when the file could not be compressed.
  const bool closed = FlushFontFileOutput(stream, closeFlag) == 0;
  return compressed && closed ? 0 : -1;
}

}  // namespace

FontStreamPtr CreateWholeGzipStreamOnHandle(FileHandle handle) {
  if (CompressesInPlace(handle)) {
    FontStreamPtr stream = CreateFontStreamOnHandle(handle);
    if (stream) stream->closeOp = WholeGzipClose;
    return stream;
  }
  std::unique_ptr<GatheredSource> gathered(new (std::nothrow) GatheredSource);
  if (!gathered) {
    CloseFileHandle(handle);
    return nullptr;
  }
  gathered->handle = handle;  // closed by the source from here on
  std::unique_ptr<FontStreamSource> source(std::move(gathered));
  FontStreamPtr stream = MakeFontStream(source, GatherBlock, nullptr, GatheredClose);
  if (stream) stream->remaining = FontStreamBlockSize;  // an output block starts all free
  return stream;
}
