#pragma once
// What the decoding input streams (compress, gzip) share: a source that owns the stream
// it decodes, and the making and closing of the decoded stream.
#include <cerrno>
#include <memory>

#include "platform/font_stream_record.h"

struct DecoderSource : FontStreamSource {
  FontStreamPtr input;  // the stream with the encoded bytes
};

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
