#include "platform/gzip_chunks.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "platform/stream_test_util.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Deflate(const Bytes& plain, int level) {
  libdeflate_compressor* c = libdeflate_alloc_compressor(level);
  Bytes out(libdeflate_deflate_compress_bound(c, plain.size()) + 5);
  out.resize(libdeflate_deflate_compress(c, plain.data(), plain.size(), out.data(), out.size()));
  libdeflate_free_compressor(c);
  return out;
}

// zlib's raw inflate of the whole of data; false unless it is one stream ending at its end.
bool Inflate(const Bytes& data, Bytes& plain) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
  plain.clear();
  z.next_in = const_cast<uint8_t*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  int result = Z_OK;
  while (result == Z_OK) {
    uint8_t block[4096];
    z.next_out = block;
    z.avail_out = sizeof block;
    result = inflate(&z, Z_NO_FLUSH);
    plain.insert(plain.end(), block, z.next_out);
  }
  const bool whole = result == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  return whole;
}

// A continued stream followed by any other stream decodes to both contents, whatever the
// block kinds (stored for noise, fixed and dynamic codes) and wherever the last block ends.
TEST(ContinueDeflateStream, FollowedByAnotherStreamDecodesToBoth) {
  const std::vector<Bytes> contents = {{},
                                       {'a'},
                                       Bytes(300000, 0),
                                       streamtest::NoiseContent(70000),
                                       streamtest::VariedContent(400000),
                                       streamtest::VariedContent(5000)};
  const Bytes tail = streamtest::VariedContent(3000);
  for (int level : {1, 6, 12}) {
    for (const Bytes& content : contents) {
      SCOPED_TRACE(std::to_string(level) + " " + std::to_string(content.size()));
      Bytes joined = Deflate(content, level);
      const size_t n = joined.size();
      joined.resize(n + 5);
      const size_t continued = ContinueDeflateStream(joined.data(), n);
      ASSERT_GT(continued, n);
      joined.resize(continued);
      Bytes alone;
      EXPECT_FALSE(Inflate(joined, alone)) << "the stream still ends";
      const Bytes next = Deflate(tail, level);
      joined.insert(joined.end(), next.begin(), next.end());
      Bytes plain;
      ASSERT_TRUE(Inflate(joined, plain));
      Bytes expected = content;
      expected.insert(expected.end(), tail.begin(), tail.end());
      EXPECT_EQ(plain, expected);
    }
  }
}

// Data that is not exactly one whole stream is refused, not patched.
TEST(ContinueDeflateStream, RefusesCutExtendedAndDamagedStreams) {
  const Bytes whole = Deflate(streamtest::VariedContent(200000), 6);
  Bytes cut(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
  Bytes extended = whole;
  extended.push_back(0x55);
  Bytes damaged = whole;
  damaged[0] = 0xFF;  // reserved block type
  for (Bytes data : {cut, extended, damaged, Bytes{}}) {
    const size_t n = data.size();
    data.resize(n + 5);
    EXPECT_EQ(ContinueDeflateStream(data.data(), n), 0u) << n;
  }
}

}  // namespace
