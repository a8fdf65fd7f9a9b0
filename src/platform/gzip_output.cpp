#include "platform/gzip_output.h"

#include <zlib.h>

#include <cerrno>
#include <new>

namespace {

constexpr int GzipWindowBits = 16 + MAX_WBITS;  // zlib writes the gzip header and trailer
constexpr int GzipMemoryLevel = 8;              // zlib's own default, as gzip -9 uses
constexpr unsigned CompressedBlockSize = 64 * 1024;

struct GzipOutputSource : FontStreamSource {
  FileHandle handle = -1;
  z_stream deflater{};
  bool deflating = false;  // deflateInit2 succeeded
  bool failed = false;     // a write or zlib failed: nothing more is written
  uint8_t compressed[CompressedBlockSize];
  ~GzipOutputSource() override {
    if (deflating) deflateEnd(&deflater);
    if (handle >= 0) CloseFileHandle(handle);
  }
};

GzipOutputSource& SourceOf(FontStream& stream) {
  return static_cast<GzipOutputSource&>(*stream.source);
}

// Compresses the n bytes, writing out every compressed block zlib fills; Z_FINISH also
// ends the member. False (and the source failed) when zlib or a write failed.
bool Deflate(GzipOutputSource& g, uint8_t* data, unsigned n, int flush) {
  if (g.failed) return false;
  z_stream& z = g.deflater;
  z.next_in = data;
  z.avail_in = n;
  for (;;) {
    z.next_out = g.compressed;
    z.avail_out = CompressedBlockSize;
    const int result = deflate(&z, flush);
    if (result == Z_STREAM_ERROR) {
      errno = EINVAL;
      g.failed = true;
      return false;
    }
    const unsigned have = CompressedBlockSize - z.avail_out;
    if (have > 0 && WriteFileHandle(g.handle, g.compressed, have) != static_cast<int>(have)) {
      g.failed = true;
      return false;
    }
    // Without Z_FINISH, room left over means zlib took all the input it was given.
    if (flush == Z_FINISH ? result == Z_STREAM_END : z.avail_out != 0) return true;
  }
}

int GzipWriteOut(FontStream& stream, int byte) {
  if (byte != -1) *stream.cursor++ = static_cast<uint8_t>(byte);
  const unsigned m = static_cast<unsigned>(stream.cursor - stream.bytes);
  stream.cursor = stream.bytes;
  stream.remaining = FontStreamBlockSize;
  if (m == 0) return 0;
  return Deflate(SourceOf(stream), stream.bytes, m, Z_NO_FLUSH) ? static_cast<int>(m) : -1;
}

int GzipOutputClose(FontStream& stream, int closeFlag) {
  GzipOutputSource& g = SourceOf(stream);
  const unsigned m = static_cast<unsigned>(stream.cursor - stream.bytes);
  stream.cursor = stream.bytes;
  int result = Deflate(g, stream.bytes, m, Z_FINISH) ? 0 : -1;
  // The handle is closed even when the member could not be finished.
  if (closeFlag && g.handle >= 0) {
    if (CloseFileHandle(g.handle) != 0) result = -1;
    g.handle = -1;
  }
  return result;
}

}  // namespace

FontStreamPtr CreateGzipStreamOnHandle(FileHandle handle) {
  std::unique_ptr<GzipOutputSource> gzip(new (std::nothrow) GzipOutputSource);
  if (!gzip) {
    CloseFileHandle(handle);
    return nullptr;
  }
  gzip->handle = handle;  // closed by the source from here on
  if (deflateInit2(&gzip->deflater, Z_BEST_COMPRESSION, Z_DEFLATED, GzipWindowBits, GzipMemoryLevel,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    return nullptr;
  }
  gzip->deflating = true;
  std::unique_ptr<FontStreamSource> source(std::move(gzip));
  FontStreamPtr stream = MakeFontStream(source, GzipWriteOut, nullptr, GzipOutputClose);
  if (stream) stream->remaining = FontStreamBlockSize;  // an output block starts all free
  return stream;
}
