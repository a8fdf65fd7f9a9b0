#pragma once
// What the decoding input streams (compress, gzip) share: a source that owns the stream
// it decodes, and the making and closing of the decoded stream.
#include <cerrno>
#include <cstdint>
#include <memory>

#include "platform/font_stream_record.h"

struct DecoderSource : FontStreamSource {
  FontStreamPtr input;        // the stream with the encoded bytes
  uint64_t encodedBytes = 0;  // taken from input so far
  uint64_t decodedBytes = 0;  // handed out so far
  bool overLimit = false;     // the decoded bytes outgrew the limit: the data has ended
};

// A small file that inflates to gigabytes must not hold a reader for minutes or fill
// memory: the decoded data may take at most 64 MiB plus 64 bytes for every encoded byte
// read. No real font comes near: the largest decode to a few tens of MiB, and font data
// (glyph rows, hex text, property names) compresses at most about 20 to 1.
constexpr uint64_t DecodedAllowanceBytes = uint64_t{64} << 20;
constexpr uint64_t DecodedBytesPerEncodedByte = 64;

inline bool DecodedBytesAllowed(uint64_t decodedBytes, uint64_t encodedBytes) {
  return decodedBytes <= DecodedAllowanceBytes + DecodedBytesPerEncodedByte * encodedBytes;
}

// The end of a decoder's refill: hands out the filled bytes, or, once they take the data
// past the limit, nothing more (the stream's failure then says why).
inline int HandOutDecodedBlock(FontStream& stream, DecoderSource& source, int32_t filled) {
  if (filled > 0) source.decodedBytes += static_cast<uint64_t>(filled);
  if (!source.overLimit && !DecodedBytesAllowed(source.decodedBytes, source.encodedBytes)) {
    source.overLimit = true;
    stream.failure = FontStreamDecodedTooLarge;
  }
  return HandOutBlock(stream, source.overLimit ? 0 : filled);
}

// The decoded stream over decoder, with refill as its transfer operation; input then belongs
// to the decoder. None when the record cannot be allocated: input stays with the caller.
FontStreamPtr MakeDecodedStream(std::unique_ptr<DecoderSource> decoder, FontStreamPtr& input,
                                FontStreamTransferOp refill);

// A decoder that cannot be set up for want of memory ends the encoded stream with ENOMEM:
// the reader then reports the exhaustion, not the encoded bytes it would read as stored.
inline FontStreamPtr DecoderOutOfMemory(FontStreamPtr& input) {
  input->failure = ENOMEM;
  return nullptr;
}
