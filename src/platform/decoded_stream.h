#pragma once
// Pieces shared by the decoding input streams (compress, gzip).
#include "platform/font_stream.h"

// A decoded (or memory) stream cannot seek: skipping refills and drops. -1 as soon as the data
// ends, 0 when all n bytes were passed.
inline int SkipByDecoding(FontStream& stream, long n) {
  while (n > 0) {
    if (stream.remaining <= 0) {
      if (stream.transferOp(stream, -1) < 0) return -1;
      --n;  // the refill handed out the block's first byte
      continue;
    }
    long take = n < stream.remaining ? n : stream.remaining;
    stream.cursor += take;
    stream.remaining -= static_cast<int32_t>(take);
    n -= take;
  }
  return 0;
}

// Closes the stream a decoder read from, passing the close flag on; the record is
// released when input goes out of scope. 0, or the close's -1.
inline int CloseDecoderInput(FontStreamPtr input, int closeFlag) {
  if (!input || input->closed || input->closeOp == nullptr) return 0;
  input->closed = true;
  return input->closeOp(*input, closeFlag);
}
