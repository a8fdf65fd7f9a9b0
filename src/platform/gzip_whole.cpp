#include "platform/gzip_whole.h"

#include <libdeflate.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "platform/buffer_reuse.h"
#include "platform/decoded_stream.h"
#include "platform/file_stream.h"
#include "platform/gzip_stream.h"
#include "platform/memory_stream.h"

namespace {

constexpr uint8_t GzipMagic0 = 0x1F, GzipMagic1 = 0x8B;
constexpr uint8_t GzipHeaderCrcFlag = 0x02;  // libdeflate passes a header check unchecked
// Whole files up to this size are read at once; larger ones (no font) stream.
constexpr uint64_t WholeFileBytes = 64u << 20;
// Deflate expands at most 1032 to 1: a length field claiming more is no guide.
constexpr uint64_t DeflateMaxRatio = 1032;

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

uint32_t LastLength(const ByteBuffer& in) {
  const size_t n = in.size();
  return in[n - 4] | uint32_t{in[n - 3]} << 8 | uint32_t{in[n - 2]} << 16 |
         uint32_t{in[n - 1]} << 24;
}

// Inflates every member of in into out; false unless all of in is members that decode
// cleanly to at most DecodedAllowanceBytes in all.
bool InflateWhole(const ByteBuffer& in, ByteBuffer& out) {
  std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> d(libdeflate_alloc_decompressor());
  if (!d || in.size() < 18) return false;
  // The last member's length is the whole length for a file of one member.
  uint64_t guess = std::min<uint64_t>(LastLength(in), DeflateMaxRatio * in.size());
  out.resize(
      static_cast<size_t>(std::min<uint64_t>(std::max<uint64_t>(guess, 1), DecodedAllowanceBytes)));
  size_t inAt = 0, outAt = 0;
  while (inAt < in.size()) {
    // Zero bytes after the last member are padding, as for the block-by-block decoder.
    if (inAt > 0 && std::all_of(in.begin() + static_cast<std::ptrdiff_t>(inAt), in.end(),
                                [](uint8_t b) { return b == 0; })) {
      break;
    }
    if (in.size() - inAt > 3 && (in[inAt + 3] & GzipHeaderCrcFlag) != 0) return false;
    size_t used = 0, made = 0;
    const libdeflate_result result =
        libdeflate_gzip_decompress_ex(d.get(), in.data() + inAt, in.size() - inAt,
                                      out.data() + outAt, out.size() - outAt, &used, &made);
    if (result == LIBDEFLATE_INSUFFICIENT_SPACE) {
      if (out.size() >= DecodedAllowanceBytes) return false;
      out.resize(
          static_cast<size_t>(std::min<uint64_t>(2 * uint64_t{out.size()}, DecodedAllowanceBytes)));
      continue;
    }
    if (result != LIBDEFLATE_SUCCESS) return false;
    inAt += used;
    outAt += made;
  }
  out.resize(outAt);
  return true;
}

}  // namespace

FontStreamPtr OpenWholeGzipStream(FontStreamPtr& file) {
  if (!file) return nullptr;
  FontStream& f = *file;
  if (FontStreamGetByte(f) != GzipMagic0) return nullptr;
  --f.cursor;  // the magic goes with the data
  ++f.remaining;
  if (f.remaining < 2 || f.cursor[1] != GzipMagic1) return nullptr;
  ByteBuffer encoded = TakeReusedBuffer(0);
  try {
    if (!TakeRestOfRegularFile(f, encoded, WholeFileBytes)) {
      return OpenGzipStream(file);
    }
  } catch (const std::bad_alloc&) {
    return DecoderOutOfMemory(file);
  }
  const int readFailure = f.failure;
  try {
    ByteBuffer decoded = TakeReusedBuffer(encoded.size() * 4);
    if (readFailure == 0 && InflateWhole(encoded, decoded)) {
      GiveBackBuffer(encoded);  // done with as soon as the data is decoded
      FontStreamPtr whole = OpenFontStreamOnOwnedBytes(decoded, 0);
      if (!whole) return DecoderOutOfMemory(file);
      CloseFontFile(std::move(file));
      return whole;
    }
    GiveBackBuffer(decoded);
  } catch (const std::bad_alloc&) {
    return DecoderOutOfMemory(file);
  }
  // The bytes read, then the read error if there was one, for the block-by-block decoder.
  FontStreamPtr bytes = OpenFontStreamOnOwnedBytes(encoded, readFailure);
  if (!bytes) return DecoderOutOfMemory(file);
  FontStreamPtr decoder = OpenGzipStream(bytes);
  if (!decoder) {
    f.failure = ENOMEM;  // with the magic there, only exhaustion stops the decoder
    return nullptr;
  }
  CloseFontFile(std::move(file));
  return decoder;
}
