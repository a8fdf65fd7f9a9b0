#include "platform/gzip_fast.h"

#include "platform/gzip_whole.h"

#if NORVANE_HAVE_ISAL

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <memory>
#include <new>

#include "platform/decoded_stream.h"
#include "platform/file_stream.h"
#include "platform/gzip_stream.h"

namespace {

constexpr uint8_t GzipMagic0 = 0x1F, GzipMagic1 = 0x8B;
// The header check and the reserved flags are left to the block-by-block decoder.
constexpr uint8_t GzipFlagsForTheOtherDecoder = 0x02 | 0xE0;
constexpr int GzipFlagsAt = 3;

struct FastGzipSource : DecoderSource {
  std::unique_ptr<inflate_state> inflater;
  FontStreamPtr other;  // the block-by-block decoder, once the fast one has given up
  bool ended = false;   // the one member and the input have ended cleanly
};

// The fast inflater reads straight from the input stream's block. False when the input
// has ended (cleanly or not).
bool FetchInput(FastGzipSource& g) {
  FontStream& in = *g.input;
  if (in.remaining <= 0) {
    if (in.transferOp(in, -1) < 0) return false;
    --in.cursor;  // the refill handed out the block's first byte: give it back
    ++in.remaining;
  }
  g.inflater->next_in = in.cursor;
  g.inflater->avail_in = static_cast<uint32_t>(in.remaining);
  return true;
}

void ConsumeInput(FastGzipSource& g) {
  FontStream& in = *g.input;
  in.cursor = g.inflater->next_in;
  in.remaining = static_cast<int32_t>(g.inflater->avail_in);
}

// Hands the file to the block-by-block decoder, past the bytes handed out so far: false,
// with the stream's failure set, when that cannot be done or its data end before them.
bool GiveToOtherDecoder(FontStream& stream, FastGzipSource& g) {
  g.inflater.reset();
  if (!RewindRegularFile(*g.input)) {
    stream.failure = g.input->failure != 0 ? g.input->failure : EIO;
    return false;
  }
  g.other = OpenGzipStream(g.input);
  if (!g.other) {
    stream.failure = ENOMEM;
    return false;
  }
  if (g.decodedBytes > 0 && FontStreamSkip(*g.other, static_cast<long>(g.decodedBytes)) < 0) {
    stream.failure = g.other->failure;
    return false;
  }
  return true;
}

int OtherDecoderRefill(FontStream& stream, FastGzipSource& g) {
  FontStream& other = *g.other;
  if (other.remaining <= 0) {
    if (other.transferOp(other, -1) < 0) {
      stream.failure = other.failure;
      return HandOutBlock(stream, 0);
    }
    --other.cursor;
    ++other.remaining;
  }
  const int32_t n = other.remaining;
  std::copy(other.cursor, other.cursor + n, stream.bytes);
  other.cursor += n;
  other.remaining = 0;
  return HandOutBlock(stream, n);
}

// After the member: the input must end here, cleanly, for the fast decode to stand.
bool InputEndsCleanly(FastGzipSource& g) {
  if (g.inflater->avail_in > 0 || FetchInput(g)) return false;
  return g.input->failure == 0;
}

int FastGzipRefill(FontStream& stream, int) {
  auto& g = static_cast<FastGzipSource&>(*stream.source);
  if (g.other) return OtherDecoderRefill(stream, g);
  if (g.ended || stream.failure != 0) return HandOutBlock(stream, 0);
  inflate_state& z = *g.inflater;
  z.next_out = stream.bytes;
  z.avail_out = FontStreamBlockSize;
  bool fast = true;
  while (fast && z.avail_out > 0) {
    if (z.block_state == ISAL_BLOCK_FINISH) {
      fast = InputEndsCleanly(g);
      g.ended = fast;
      break;
    }
    if (z.avail_in == 0 && !FetchInput(g)) {
      fast = false;  // the input ended inside the member, or failed
      break;
    }
    const int result = isal_inflate(&z);
    ConsumeInput(g);
    fast = result == ISAL_DECOMP_OK;
  }
  const auto filled = static_cast<int32_t>(FontStreamBlockSize - z.avail_out);
  // Far below the decode limit the two decoders hand out the same bytes; near it the
  // other decoder's counting of encoded bytes decides.
  if (fast && g.decodedBytes + static_cast<uint64_t>(filled) <= DecodedAllowanceBytes) {
    g.decodedBytes += static_cast<uint64_t>(filled);
    return HandOutBlock(stream, filled);
  }
  if (!GiveToOtherDecoder(stream, g)) return HandOutBlock(stream, 0);
  return OtherDecoderRefill(stream, g);
}

}  // namespace

bool HaveFastGzipStream() { return true; }

FontStreamPtr OpenFastGzipStream(FontStreamPtr& file) {
  if (!file) return nullptr;
  FontStream& f = *file;
  if (FontStreamGetByte(f) != GzipMagic0) return nullptr;
  --f.cursor;  // the magic goes with the data
  ++f.remaining;
  if (f.remaining <= GzipFlagsAt || f.cursor[1] != GzipMagic1 ||
      (f.cursor[GzipFlagsAt] & GzipFlagsForTheOtherDecoder) != 0 || !IsRegularFileInput(f)) {
    return OpenWholeGzipStream(file);
  }
  std::unique_ptr<FastGzipSource> source(new (std::nothrow) FastGzipSource);
  if (!source) return DecoderOutOfMemory(file);
  source->inflater.reset(new (std::nothrow) inflate_state);
  if (!source->inflater) return DecoderOutOfMemory(file);
  isal_inflate_init(source->inflater.get());
  source->inflater->crc_flag = ISAL_GZIP;  // the header read, the check and length verified
  FastGzipSource& g = *source;
  FontStreamPtr stream = MakeDecodedStream(std::move(source), file, FastGzipRefill);
  if (!stream) return DecoderOutOfMemory(file);
  stream->checkedAtEnd = true;
  FetchInput(g);
  return stream;
}

#else

bool HaveFastGzipStream() { return false; }

FontStreamPtr OpenFastGzipStream(FontStreamPtr& file) { return OpenWholeGzipStream(file); }

#endif
