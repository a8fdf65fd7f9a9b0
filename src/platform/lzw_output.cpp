#include "platform/lzw_output.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>

namespace {

constexpr int LzwMaxBits = 16;
constexpr int LzwInitBits = 9;
constexpr int32_t LzwClearCode = 256;
constexpr int32_t LzwFirstFree = 257;
// Open addressing over (prefix, byte): a prime above the 65,536 codes, as compress uses.
constexpr int32_t LzwHashSize = 69001;
// After the table is full, the ratio is looked at again once this many more bytes came in.
constexpr uint64_t LzwCheckGap = 10000;
constexpr size_t LzwOutBytes = 64 * 1024;

struct LzwEncoder : FontStreamSource {
  FileHandle handle = -1;
  int failure = 0;                    // errno of a failed write
  std::unique_ptr<int32_t[]> keys;    // (byte << 16 | prefix) + 1; 0 for a free slot
  std::unique_ptr<uint16_t[]> codes;  // the code of each key
  int32_t prefix = -1;                // the string matched so far; -1 before the first byte
  int32_t nextFree = LzwFirstFree;
  int32_t growAt = 1 << LzwInitBits;  // nextFree past this widens the codes (or ends adding)
  int codeBits = LzwInitBits;
  bool adding = true;  // false once the table is full
  uint64_t bytesIn = 0;
  uint64_t checkpoint = LzwCheckGap;
  uint64_t ratio = 0;
  // Written bits: whole bytes in out (flushed to the handle when full), the rest in bits.
  std::unique_ptr<uint8_t[]> out;
  size_t outUsed = 0;
  uint64_t bytesOut = 0;  // flushed, header included
  uint64_t bits = 0;
  int bitCount = 0;
  uint64_t groupStart = 0;  // the bit where the codes of the present width began
  ~LzwEncoder() override {
    if (handle >= 0) CloseFileHandle(handle);
  }
  uint64_t BitsWritten() const {
    return (bytesOut + outUsed) * 8 + static_cast<uint64_t>(bitCount);
  }
};

LzwEncoder& EncoderOf(FontStream& stream) { return static_cast<LzwEncoder&>(*stream.source); }

bool FlushOut(LzwEncoder& e) {
  size_t done = 0;
  while (done < e.outUsed) {
    const int n =
        WriteFileHandle(e.handle, e.out.get() + done, static_cast<unsigned>(e.outUsed - done));
    if (n <= 0) {
      // Nothing more reaches the file; what is written from here on is dropped.
      if (e.failure == 0) e.failure = errno != 0 ? errno : EIO;
      e.outUsed = 0;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  e.bytesOut += e.outUsed;
  e.outUsed = 0;
  return true;
}

void PutBits(LzwEncoder& e, uint32_t value, int count) {
  e.bits |= uint64_t{value} << e.bitCount;
  e.bitCount += count;
  while (e.bitCount >= 8) {
    if (e.outUsed == LzwOutBytes) FlushOut(e);  // a failure stays in e.failure
    e.out[e.outUsed++] = static_cast<uint8_t>(e.bits);
    e.bits >>= 8;
    e.bitCount -= 8;
  }
}

// The reader takes codes in groups of codeBits bytes and drops the rest of a group when the
// width changes, so the writer fills the group with zero bits.
void EndGroup(LzwEncoder& e) {
  const uint64_t group = static_cast<uint64_t>(e.codeBits) * 8;
  const uint64_t at = e.BitsWritten();
  uint64_t pad = (group - (at - e.groupStart) % group) % group;
  while (pad > 0) {
    const int n = pad > 24 ? 24 : static_cast<int>(pad);
    PutBits(e, 0, n);
    pad -= static_cast<uint64_t>(n);
  }
  e.groupStart = e.BitsWritten();
}

void ClearTable(LzwEncoder& e) { std::fill_n(e.keys.get(), LzwHashSize, 0); }

// After each code: widen the codes when the table has reached the width's end; once the
// table is full, start it again when the data compresses worse than it did.
void AfterCode(LzwEncoder& e) {
  if (e.nextFree > e.growAt) {
    if (e.codeBits < LzwMaxBits) {
      EndGroup(e);
      ++e.codeBits;
      e.growAt = e.codeBits < LzwMaxBits ? 1 << e.codeBits : (1 << LzwMaxBits) - 1;
    } else {
      e.adding = false;
      e.growAt = INT32_MAX;
    }
  }
  if (e.adding || e.bytesIn < e.checkpoint) return;
  e.checkpoint = e.bytesIn + LzwCheckGap;
  // Input over 8 MiB is compared in 256-byte units of output, as compress does.
  const uint64_t written = e.BitsWritten() / 8;
  uint64_t ratio;
  if (e.bytesIn > 0x7FFFFF) {
    ratio = (written >> 8) == 0 ? 0x7FFFFFFF : e.bytesIn / (written >> 8);
  } else {
    ratio = (e.bytesIn << 8) / written;
  }
  if (ratio >= e.ratio) {
    e.ratio = ratio;
    return;
  }
  e.ratio = 0;
  ClearTable(e);
  PutBits(e, LzwClearCode, e.codeBits);
  EndGroup(e);
  e.codeBits = LzwInitBits;
  e.growAt = 1 << LzwInitBits;
  e.nextFree = LzwFirstFree;
  e.adding = true;
}

void EncodeBytes(LzwEncoder& e, const uint8_t* p, size_t n) {
  int32_t* const keys = e.keys.get();
  uint16_t* const codes = e.codes.get();
  for (size_t i = 0; i < n; ++i) {
    const int32_t c = p[i];
    ++e.bytesIn;
    if (e.prefix < 0) {
      e.prefix = c;
      continue;
    }
    const int32_t key = ((c << 16) | e.prefix) + 1;
    int32_t slot = (c << 8) ^ e.prefix;
    const int32_t step = slot == 0 ? 1 : LzwHashSize - slot;
    bool found = false;
    while (keys[slot] != 0) {
      if (keys[slot] == key) {
        found = true;
        break;
      }
      slot -= step;
      if (slot < 0) slot += LzwHashSize;
    }
    if (found) {
      e.prefix = codes[slot];
      continue;
    }
    PutBits(e, static_cast<uint32_t>(e.prefix), e.codeBits);
    if (e.adding) {
      keys[slot] = key;
      codes[slot] = static_cast<uint16_t>(e.nextFree++);
    }
    e.prefix = c;
    AfterCode(e);
  }
}

int LzwBlock(FontStream& stream, int byte) {
  if (byte != -1) *stream.cursor++ = static_cast<uint8_t>(byte);
  LzwEncoder& e = EncoderOf(stream);
  const size_t m = static_cast<size_t>(stream.cursor - stream.bytes);
  stream.cursor = stream.bytes;
  stream.remaining = FontStreamBlockSize;
  if (e.failure != 0) return -1;
  EncodeBytes(e, stream.bytes, m);
  return e.failure != 0 ? -1 : static_cast<int>(m);
}

int LzwClose(FontStream& stream, int closeFlag) {
  LzwEncoder& e = EncoderOf(stream);
  bool ok = stream.cursor == stream.bytes || LzwBlock(stream, -1) >= 0;
  if (ok) {
    if (e.prefix >= 0) PutBits(e, static_cast<uint32_t>(e.prefix), e.codeBits);
    if (e.bitCount > 0) PutBits(e, 0, 8 - e.bitCount);
    ok = e.failure == 0 && FlushOut(e);
  }
  if (!ok) errno = e.failure;
  if (closeFlag && e.handle >= 0) {
    if (CloseFileHandle(e.handle) != 0) ok = false;
    e.handle = -1;
  }
  return ok ? 0 : -1;
}

}  // namespace

FontStreamPtr CreateLzwStreamOnHandle(FileHandle handle) {
  std::unique_ptr<LzwEncoder> e(new (std::nothrow) LzwEncoder);
  if (!e) {
    CloseFileHandle(handle);
    return nullptr;
  }
  e->handle = handle;  // closed by the encoder from here on
  e->keys.reset(new (std::nothrow) int32_t[LzwHashSize]());
  e->codes.reset(new (std::nothrow) uint16_t[LzwHashSize]);
  e->out.reset(new (std::nothrow) uint8_t[LzwOutBytes]);
  if (!e->keys || !e->codes || !e->out) return nullptr;
  // The header: the magic, then block mode and the largest code width.
  e->out[0] = 0x1F;
  e->out[1] = 0x9D;
  e->out[2] = 0x80 | LzwMaxBits;
  e->outUsed = 3;
  e->groupStart = 24;
  std::unique_ptr<FontStreamSource> source(std::move(e));
  FontStreamPtr stream = MakeFontStream(source, LzwBlock, nullptr, LzwClose);
  if (stream) stream->remaining = FontStreamBlockSize;  // an output block starts all free
  return stream;
}
