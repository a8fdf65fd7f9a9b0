#include "platform/gzip_whole_output.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/file_stream.h"
#include "platform/gzip_chunks.h"

namespace {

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

// Replaces the file's plain bytes by their gzip form, a piece at a time: each piece is
// mapped, compressed and unmapped, and its compressed bytes go to the file's start at once
// unless they would reach plain bytes not yet read. False with errno set on failure.
bool CompressFile(FileHandle handle) {
  struct stat st;
  if (::fstat(handle, &st) != 0) return false;
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  GzipChunks chunks;
  if (!chunks.Start(WholeGzipLevel)) return false;
  try {
    std::vector<uint8_t> pending(GzipChunks::HeaderBytes);  // not yet written
    GzipChunks::Header(pending.data());
    uint64_t written = 0;  // gzip bytes at the file's start
    uint64_t at = 0;
    do {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(GzipChunkBytes, size - at));
      const bool last = at + n == size;
      void* plain = nullptr;
      if (n > 0) {
        plain = ::mmap(nullptr, n, PROT_READ, MAP_SHARED, handle, static_cast<off_t>(at));
        if (plain == MAP_FAILED) return false;
      }
      const bool compressed = chunks.Compress(static_cast<const uint8_t*>(plain), n, last);
      if (plain != nullptr) ::munmap(plain, n);
      if (!compressed) return false;
      at += n;
      if (written + pending.size() + chunks.Size() <= at) {
        if (!WriteAllAt(handle, pending.data(), pending.size(), static_cast<off_t>(written)))
          return false;
        written += pending.size();
        pending.clear();
        if (!WriteAllAt(handle, chunks.Data(), chunks.Size(), static_cast<off_t>(written)))
          return false;
        written += chunks.Size();
      } else {
        pending.insert(pending.end(), chunks.Data(), chunks.Data() + chunks.Size());
      }
    } while (at < size);
    uint8_t trailer[GzipChunks::TrailerBytes];
    chunks.Trailer(trailer);
    pending.insert(pending.end(), trailer, trailer + sizeof trailer);
    return WriteAllAt(handle, pending.data(), pending.size(), static_cast<off_t>(written)) &&
           ::ftruncate(handle, static_cast<off_t>(written + pending.size())) == 0;
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return false;
  }
}

// Output that cannot be rewritten (a pipe, a terminal, a file opened elsewhere): the plain
// bytes are gathered a piece at a time, and each piece is written compressed once the next
// byte shows it is not the last.
struct GatheredSource : FontStreamSource {
  FileHandle handle = -1;
  GzipChunks chunks;
  std::unique_ptr<uint8_t[]> plain;  // the piece being gathered
  size_t held = 0;
  int failure = 0;  // errno of a failed gathering
  ~GatheredSource() override {
    if (handle >= 0) CloseFileHandle(handle);
  }
};

GatheredSource& GatheredOf(FontStream& stream) {
  return static_cast<GatheredSource&>(*stream.source);
}

bool WriteAll(FileHandle handle, const uint8_t* data, size_t n) {
  return n <= 0x7FFFFFFF &&
         WriteFileHandle(handle, data, static_cast<unsigned>(n)) == static_cast<int>(n);
}

// The compressor, the piece's room and the header, at the first byte or at the close.
bool StartGathering(GatheredSource& g) {
  if (g.plain) return true;
  uint8_t header[GzipChunks::HeaderBytes];
  GzipChunks::Header(header);
  if (!g.chunks.Start(WholeGzipLevel)) return false;
  g.plain.reset(new (std::nothrow) uint8_t[GzipChunkBytes]);
  if (!g.plain) {
    errno = ENOMEM;
    return false;
  }
  return WriteAll(g.handle, header, sizeof header);
}

bool GatherBytes(GatheredSource& g, const uint8_t* bytes, size_t m) {
  if (!StartGathering(g)) return false;
  while (m > 0) {
    if (g.held == GzipChunkBytes) {
      if (!g.chunks.Compress(g.plain.get(), g.held, false) ||
          !WriteAll(g.handle, g.chunks.Data(), g.chunks.Size()))
        return false;
      g.held = 0;
    }
    const size_t take = std::min(m, GzipChunkBytes - g.held);
    std::memcpy(g.plain.get() + g.held, bytes, take);
    g.held += take;
    bytes += take;
    m -= take;
  }
  return true;
}

int GatherBlock(FontStream& stream, int byte) {
  if (byte != -1) *stream.cursor++ = static_cast<uint8_t>(byte);
  GatheredSource& g = GatheredOf(stream);
  const size_t m = static_cast<size_t>(stream.cursor - stream.bytes);
  stream.cursor = stream.bytes;
  stream.remaining = FontStreamBlockSize;
  if (g.failure != 0) return -1;
  if (!GatherBytes(g, stream.bytes, m)) {
    g.failure = errno != 0 ? errno : EIO;
    return -1;
  }
  return static_cast<int>(m);
}

int GatheredClose(FontStream& stream, int closeFlag) {
  GatheredSource& g = GatheredOf(stream);
  bool ok = stream.cursor == stream.bytes || GatherBlock(stream, -1) >= 0;
  if (ok) {
    uint8_t trailer[GzipChunks::TrailerBytes];
    ok = g.failure == 0 && StartGathering(g) && g.chunks.Compress(g.plain.get(), g.held, true) &&
         WriteAll(g.handle, g.chunks.Data(), g.chunks.Size());
    if (ok) {
      g.chunks.Trailer(trailer);
      ok = WriteAll(g.handle, trailer, sizeof trailer);
    }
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
