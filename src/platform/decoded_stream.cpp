#include "platform/decoded_stream.h"

namespace {

// Releases the decoder, then closes its input with the same flag. 0, or the input's -1.
int CloseDecodedStream(FontStream& stream, int closeFlag) {
  FontStreamPtr input = std::move(static_cast<DecoderSource&>(*stream.source).input);
  stream.source.reset();
  if (!input || input->closed || input->closeOp == nullptr) return 0;
  input->closed = true;
  return input->closeOp(*input, closeFlag);  // the record goes with input
}

}  // namespace

FontStreamPtr MakeDecodedStream(std::unique_ptr<DecoderSource> decoder, FontStreamPtr& input,
                                FontStreamTransferOp refill) {
  DecoderSource& source = *decoder;
  std::unique_ptr<FontStreamSource> owned = std::move(decoder);
  FontStreamPtr stream = MakeFontStream(owned, refill, SkipByRefilling, CloseDecodedStream);
  if (stream) source.input = std::move(input);
  return stream;
}
