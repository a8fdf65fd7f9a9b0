#pragma once
// One gzip member made of pieces that libdeflate compresses whole, one after another, so
// that a file of any size is compressed with a bounded amount of memory. Every piece but
// the last holds exactly GzipChunkBytes of plain bytes, so the same bytes make the same
// member however they arrive.
#include <cstddef>
#include <cstdint>
#include <memory>

struct libdeflate_compressor;

// A megabyte loses under 0.1 % of size to the window each piece starts without, and its
// plain bytes, its compressed form and the compressor's state stay under 3 MiB.
constexpr size_t GzipChunkBytes = size_t{1} << 20;

class GzipChunks {
 public:
  GzipChunks();
  ~GzipChunks();
  GzipChunks(const GzipChunks&) = delete;
  GzipChunks& operator=(const GzipChunks&) = delete;

  // The compressor and the room for one piece; false with errno set when memory ran out.
  bool Start(int level);
  // The member's header.
  static constexpr size_t HeaderBytes = 10;
  static void Header(uint8_t out[HeaderBytes]);
  // Compresses the next piece: GzipChunkBytes bytes, or up to that many for the last. Its
  // compressed bytes are then at Data() for Size() bytes, until the next call. False with
  // errno set on failure.
  bool Compress(const uint8_t* plain, size_t n, bool last);
  const uint8_t* Data() const { return packed_.get(); }
  size_t Size() const { return size_; }
  // The check and length that close the member, after the last piece.
  static constexpr size_t TrailerBytes = 8;
  void Trailer(uint8_t out[TrailerBytes]) const;

 private:
  struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const;
  };
  std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor_;
  std::unique_ptr<uint8_t[]> packed_;
  size_t capacity_ = 0, size_ = 0;
  uint32_t crc_ = 0;
  uint64_t plainBytes_ = 0;
};

// Makes the whole deflate stream in data[0, n) continue: its final block loses the final
// mark and an empty stored block brings it to a byte boundary, so that another stream may
// follow. data needs room for n + 5 bytes. The new length, or 0 when the stream is not one
// whole deflate stream of exactly n bytes.
size_t ContinueDeflateStream(uint8_t* data, size_t n);
