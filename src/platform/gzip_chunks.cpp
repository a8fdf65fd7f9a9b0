#include "platform/gzip_chunks.h"

#include <libdeflate.h>
#include <zlib.h>

#include <cerrno>
#include <new>

namespace {

voidpf ZlibAllocate(voidpf, uInt items, uInt size) {
  return ::operator new(static_cast<size_t>(items) * size, std::nothrow);
}
void ZlibFree(voidpf, voidpf address) { ::operator delete(address); }

struct RawInflater {
  z_stream z{};
  bool ready = false;
  RawInflater() {
    z.zalloc = ZlibAllocate;
    z.zfree = ZlibFree;
    ready = inflateInit2(&z, -MAX_WBITS) == Z_OK;
  }
  ~RawInflater() {
    if (ready) inflateEnd(&z);
  }
};

// An empty stored block's length and its complement, after the header bits and the pad.
constexpr uint8_t EmptyStoredLengths[4] = {0x00, 0x00, 0xFF, 0xFF};

}  // namespace

void GzipChunks::CompressorDeleter::operator()(libdeflate_compressor* c) const {
  libdeflate_free_compressor(c);
}

GzipChunks::GzipChunks() = default;
GzipChunks::~GzipChunks() = default;

bool GzipChunks::Start(int level) {
  compressor_.reset(libdeflate_alloc_compressor(level));
  if (compressor_) {
    capacity_ = libdeflate_deflate_compress_bound(compressor_.get(), GzipChunkBytes) + 5;
    packed_.reset(new (std::nothrow) uint8_t[capacity_]);
  }
  if (!compressor_ || !packed_) {
    errno = ENOMEM;
    return false;
  }
  return true;
}

void GzipChunks::Header(uint8_t out[HeaderBytes]) {
  // As libdeflate writes it at the levels between the fastest and the best: no name, no
  // time, the system unknown.
  const uint8_t header[HeaderBytes] = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 0xFF};
  for (size_t i = 0; i < HeaderBytes; ++i) out[i] = header[i];
}

bool GzipChunks::Compress(const uint8_t* plain, size_t n, bool last) {
  if (n > GzipChunkBytes || (!last && n != GzipChunkBytes)) {
    errno = EINVAL;
    return false;
  }
  size_ = libdeflate_deflate_compress(compressor_.get(), plain, n, packed_.get(), capacity_);
  if (size_ != 0 && !last) size_ = ContinueDeflateStream(packed_.get(), size_);
  if (size_ == 0) {
    errno = EINVAL;
    return false;
  }
  crc_ = static_cast<uint32_t>(libdeflate_crc32(crc_, plain, n));
  plainBytes_ += n;
  return true;
}

void GzipChunks::Trailer(uint8_t out[TrailerBytes]) const {
  const uint32_t length = static_cast<uint32_t>(plainBytes_);  // the length modulo 2^32
  for (int i = 0; i < 4; ++i) {
    out[i] = static_cast<uint8_t>(crc_ >> (8 * i));
    out[4 + i] = static_cast<uint8_t>(length >> (8 * i));
  }
}

size_t ContinueDeflateStream(uint8_t* data, size_t n) {
  RawInflater inflater;
  if (!inflater.ready || n == 0) return 0;
  z_stream& z = inflater.z;
  z.next_in = data;
  z.avail_in = static_cast<uInt>(n);
  if (z.avail_in != n) return 0;
  uint8_t scrap[16384];  // the decoded bytes are not needed, only the blocks' bounds
  // Where the header of the block being decoded begins: the final mark is its first bit.
  size_t markAt = 0;
  unsigned markBit = 1;
  for (;;) {
    z.next_out = scrap;
    z.avail_out = sizeof scrap;
    const uInt inBefore = z.avail_in;
    const int result = inflate(&z, Z_BLOCK);
    const bool moved = z.avail_in != inBefore || z.avail_out != sizeof scrap;
    if (result != Z_OK && result != Z_BUF_ERROR) return 0;
    const int unusedBits = z.data_type & 7;
    if ((z.data_type & 128) != 0) {  // just after a block's end
      const size_t used = static_cast<size_t>(z.next_in - data);
      if ((z.data_type & 64) != 0) {
        // The final block ended here: it must be the end of the data.
        if (used != n) return 0;
        data[markAt] = static_cast<uint8_t>(data[markAt] & ~markBit);
        data[n - 1] = static_cast<uint8_t>(data[n - 1] & (0xFFu >> unusedBits));
        size_t length = n;
        if (unusedBits < 3) data[length++] = 0;  // the stored block's three header bits
        for (uint8_t b : EmptyStoredLengths) data[length++] = b;
        return length;
      }
      if (unusedBits != 0) {
        markAt = used - 1;
        markBit = 0x100u >> unusedBits;
      } else {
        markAt = used;
        markBit = 1;
      }
      if (markAt >= n) return 0;
    } else if (!moved) {
      return 0;  // the data ended inside a block
    }
  }
}
