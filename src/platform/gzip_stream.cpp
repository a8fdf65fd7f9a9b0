#include "platform/gzip_stream.h"

#include <zlib.h>

#include <cerrno>
#include <new>

#include "platform/decoded_stream.h"

namespace {

constexpr int GzipMagic0 = 0x1F;
constexpr int GzipMagic1 = 0x8B;
constexpr int GzipWindowBits = 16 + MAX_WBITS;  // zlib reads and checks the gzip wrapper

struct GzipSource : DecoderSource {
  z_stream inflater{};
  bool inflating = false;  // inflateInit2 succeeded
  bool ended = false;      // no more data: the input ended, or the stream failed
  ~GzipSource() override {
    if (inflating) inflateEnd(&inflater);
  }
};

// zlib's memory comes from operator new like all the program's other memory, so that one
// replacement of it (a test's failing allocator) governs every allocation.
voidpf GzipAllocate(voidpf, uInt items, uInt size) {
  return ::operator new(static_cast<size_t>(items) * size, std::nothrow);
}
void GzipFree(voidpf, voidpf address) { ::operator delete(address); }

// zlib reads straight from the input stream's block. False when the input has ended.
bool FetchInput(GzipSource& g) {
  FontStream& in = *g.input;
  if (in.remaining <= 0) {
    if (in.transferOp(in, -1) < 0) return false;
    // The refill handed out the block's first byte: give it back to zlib.
    --in.cursor;
    ++in.remaining;
  }
  g.inflater.next_in = in.cursor;
  g.inflater.avail_in = static_cast<uInt>(in.remaining);
  return true;
}

void ConsumeInput(GzipSource& g) {
  FontStream& in = *g.input;
  g.encodedBytes += static_cast<uint64_t>(g.inflater.next_in - in.cursor);
  in.cursor = g.inflater.next_in;
  in.remaining = static_cast<int32_t>(g.inflater.avail_in);
}

// The data ends here; failure says why (0 for a clean end after a whole member).
void EndGzipData(FontStream& stream, GzipSource& g, int failure) {
  g.ended = true;
  stream.failure = failure;
}

// A read failure of the input, or else damage: the input ended inside a member.
int InputEndFailure(const GzipSource& g) {
  return g.input->failure != 0 ? g.input->failure : FontStreamDamagedGzip;
}

enum class AfterMember { End, Member, Damage };

// What follows a member: the end of the input, another member, or damage. Zero bytes up to
// the end are padding (tape blocks, padded images), as gzip itself takes them; zero bytes
// followed by anything else are not.
AfterMember LookAfterMember(GzipSource& g) {
  z_stream& z = g.inflater;
  bool padded = false;
  for (;;) {
    if (z.avail_in == 0 && !FetchInput(g)) return AfterMember::End;
    while (z.avail_in > 0 && *z.next_in == 0) {
      ++z.next_in;
      --z.avail_in;
      padded = true;
    }
    ConsumeInput(g);
    if (z.avail_in > 0) return padded ? AfterMember::Damage : AfterMember::Member;
  }
}

int GzipRefill(FontStream& stream, int) {
  GzipSource& g = static_cast<GzipSource&>(*stream.source);
  if (g.overLimit) return HandOutBlock(stream, 0);
  z_stream& z = g.inflater;
  z.next_out = stream.bytes;
  z.avail_out = FontStreamBlockSize;
  while (z.avail_out > 0 && !g.ended) {
    if (z.avail_in == 0 && !FetchInput(g)) {
      EndGzipData(stream, g, InputEndFailure(g));  // the member's trailer at least is missing
      break;
    }
    int result = inflate(&z, Z_NO_FLUSH);
    ConsumeInput(g);
    if (result == Z_STREAM_END) {
      // Members written one after another (gzip -c a b) read as one stream.
      const AfterMember next = LookAfterMember(g);
      if (next == AfterMember::End) {
        EndGzipData(stream, g, g.input->failure);
      } else if (next == AfterMember::Damage || inflateReset(&z) != Z_OK) {
        EndGzipData(stream, g, FontStreamDamagedGzip);
      }
      continue;
    }
    // A bad check, a bad length, bad codes, or bytes after a member that are no member.
    if (result != Z_OK)
      EndGzipData(stream, g, result == Z_MEM_ERROR ? ENOMEM : FontStreamDamagedGzip);
  }
  const int32_t filled = static_cast<int32_t>(FontStreamBlockSize - z.avail_out);
  return HandOutDecodedBlock(stream, g, filled);
}

}  // namespace

FontStreamPtr OpenGzipStream(FontStreamPtr& file) {
  if (!file) return nullptr;
  if (FontStreamGetByte(*file) != GzipMagic0) return nullptr;
  // Peek at the second byte in the block, so a failed attempt never starts a new block.
  if (file->remaining <= 0 || file->cursor[0] != GzipMagic1) return nullptr;

  std::unique_ptr<GzipSource> source(new (std::nothrow) GzipSource);
  if (!source) return DecoderOutOfMemory(file);
  source->inflater.zalloc = GzipAllocate;
  source->inflater.zfree = GzipFree;
  const int init = inflateInit2(&source->inflater, GzipWindowBits);
  if (init == Z_MEM_ERROR) return DecoderOutOfMemory(file);
  if (init != Z_OK) return nullptr;
  source->inflating = true;
  GzipSource& g = *source;
  FontStreamPtr stream = MakeDecodedStream(std::move(source), file, GzipRefill);
  if (!stream) return DecoderOutOfMemory(file);
  stream->checkedAtEnd = true;

  // zlib checks the whole header itself, the magic included.
  FontStream& in = *g.input;
  --in.cursor;
  ++in.remaining;
  g.inflater.next_in = in.cursor;
  g.inflater.avail_in = static_cast<uInt>(in.remaining);
  return stream;
}
