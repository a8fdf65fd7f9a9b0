#include "platform/lzw_stream.h"

#include <cstring>
#include <new>

#include "platform/decoded_stream.h"

namespace {

constexpr int LzwMagic0 = 0x1F;
constexpr int LzwMagic1 = 0x9D;
constexpr int LzwBitsMask = 0x1F;
constexpr int LzwBlockModeFlag = 0x80;
constexpr int LzwMinMaxBits = 12;
constexpr int LzwMaxMaxBits = 16;
constexpr int LzwInitBits = 9;
constexpr int LzwResetCode = 256;
constexpr int LzwGroupBytes = 16;
constexpr size_t LzwCopySlack = 16;

// Entries of the prefix table for each largest code width (each at least 1 << bits).
int PrefixCountFor(int maxBits) {
  switch (maxBits) {
    case 12:
      return 5003;
    case 13:
      return 9001;
    case 14:
      return 18013;
    case 15:
      return 35023;
    default:
      return 69001;
  }
}

}  // namespace

// The source of a decompressing stream. The output stack grows downwards from
// stackEnd, so the bytes waiting in [stackTop, stackEnd) are already in output order.
struct LzwDecoder : DecoderSource {
  uint8_t* stackTop = nullptr;
  int32_t previousCode = -1;
  uint8_t leadByte = 0;
  int32_t blockMode = 0;
  int32_t maxBits = 0;
  int32_t codeLimit = 0;
  int32_t codeSpace = 0;
  int32_t nextFree = 0;
  int32_t resetPending = 0;
  int32_t codeBits = 0;
  int32_t bitOffset = 0;
  int32_t bitCount = 0;
  // Zeros after the group bytes let a code always be taken with one three-byte load.
  uint8_t group[LzwGroupBytes + 8] = {};
  // One table block: prefixes, then suffixes and the output stack (codeSpace bytes
  // each), then a little slack.
  std::unique_ptr<uint16_t[]> tables;
  uint16_t* prefixes = nullptr;
  uint8_t* suffixes = nullptr;
  uint8_t* stackBase = nullptr;
  uint8_t* stackEnd = nullptr;
};

namespace {

// Starts a new group of codeBits bytes, growing the width or returning to 9 bits first.
// False when the compressed input has ended.
bool ReadCodeGroup(LzwDecoder& d) {
  if (d.nextFree > d.codeLimit) {
    ++d.codeBits;
    d.codeLimit = d.codeBits == d.maxBits ? d.codeSpace : (1 << d.codeBits) - 1;
  }
  if (d.resetPending > 0) {
    d.codeBits = LzwInitBits;
    d.codeLimit = (1 << LzwInitBits) - 1;
    d.resetPending = 0;
  }
  long n = FontStreamRead(*d.input, d.group, d.codeBits);
  if (n <= 0) {
    // The bits left in the last group were given up (a reset or a wider code needs a new
    // group): later calls must not take them after all.
    d.bitOffset = d.bitCount = 0;
    return false;
  }
  d.encodedBytes += static_cast<uint64_t>(n);
  std::memset(d.group + n, 0, sizeof d.group - static_cast<size_t>(n));
  d.bitOffset = 0;
  d.bitCount = static_cast<int32_t>(8 * n) - (d.codeBits - 1);
  return true;
}

// The next code, or -1 when the compressed input has ended.
inline int NextLzwCode(LzwDecoder& d) {
  if (d.resetPending > 0 || d.bitOffset >= d.bitCount || d.nextFree > d.codeLimit) {
    if (!ReadCodeGroup(d)) return -1;
  }
  const uint8_t* p = d.group + (d.bitOffset >> 3);
  uint32_t window = p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16);
  int code = static_cast<int>((window >> (d.bitOffset & 7)) & ((1u << d.codeBits) - 1));
  d.bitOffset += d.codeBits;
  return code;
}

// Corrupt data ends the decoded data where it stands, as the end of the input would.
void EndLzwData(LzwDecoder& d) {
  d.previousCode = -1;
  d.stackTop = d.stackEnd;
}

int LzwRefill(FontStream& stream, int) {
  LzwDecoder& d = static_cast<LzwDecoder&>(*stream.source);
  if (d.overLimit) return HandOutBlock(stream, 0);
  uint8_t* out = stream.bytes;
  uint8_t* const outEnd = stream.bytes + FontStreamBlockSize;
  const uint16_t* const prefixes = d.prefixes;
  const uint8_t* const suffixes = d.suffixes;
  uint8_t* const stackBase = d.stackBase;
  uint8_t* const stackEnd = d.stackEnd;
  uint8_t* sp = d.stackTop;
  for (;;) {
    if (sp != stackEnd) {
      size_t take = static_cast<size_t>(stackEnd - sp);
      size_t room = static_cast<size_t>(outEnd - out);
      if (take > room) take = room;
      // Most strings are short: one fixed-size copy (the table has slack after the stack).
      if (room >= LzwCopySlack && take <= LzwCopySlack) {
        std::memcpy(out, sp, LzwCopySlack);
      } else {
        std::memcpy(out, sp, take);
      }
      out += take;
      sp += take;
      if (out == outEnd) break;
    }
    // The stack is empty from here on, so a whole string of codeSpace bytes fits.
    if (d.previousCode < 0) break;
    int code = NextLzwCode(d);
    if (code < 0) break;
    if (code == LzwResetCode && d.blockMode) {
      std::memset(d.prefixes, 0, 256 * sizeof d.prefixes[0]);
      d.resetPending = 1;
      d.nextFree = 256;
      code = NextLzwCode(d);
      if (code < 0) break;
    }
    const int incoming = code;
    const int nextFree = d.nextFree;
    if (code >= nextFree) {
      if (code > nextFree) {
        EndLzwData(d);
        sp = stackEnd;
        break;
      }
      *--sp = d.leadByte;
      code = d.previousCode;
    }
    // Valid chains fall strictly towards the byte codes; only corrupt data can cycle
    // (through entries left from before a reset), and the stack bound catches that.
    while (code >= 256) {
      if (sp == stackBase) break;
      *--sp = suffixes[code];
      code = prefixes[code];
    }
    if (sp == stackBase) {
      EndLzwData(d);
      sp = stackEnd;
      break;
    }
    const uint8_t lead = suffixes[code];
    *--sp = lead;
    d.leadByte = lead;
    if (nextFree < d.codeSpace) {
      d.prefixes[nextFree] = static_cast<uint16_t>(d.previousCode);
      d.suffixes[nextFree] = lead;
      d.nextFree = nextFree + 1;
    }
    d.previousCode = incoming;
  }
  d.stackTop = sp;
  // The code stream carries no check: only a failed read of the input is a failure.
  stream.failure = d.input->failure;
  const int32_t filled = static_cast<int32_t>(out - stream.bytes);
  return HandOutDecodedBlock(stream, d, filled);
}

}  // namespace

FontStreamPtr OpenLzwStream(FontStreamPtr& file) {
  if (!file) return nullptr;
  if (FontStreamGetByte(*file) != LzwMagic0) return nullptr;
  if (FontStreamGetByte(*file) != LzwMagic1) return nullptr;
  const int flags = FontStreamGetByte(*file);
  if (flags < 0) return nullptr;
  const int maxBits = flags & LzwBitsMask;
  if (maxBits < LzwMinMaxBits || maxBits > LzwMaxMaxBits) return nullptr;

  // Everything is allocated before the first code is read, so a failed attempt has
  // taken only the three header bytes.
  std::unique_ptr<LzwDecoder> d(new (std::nothrow) LzwDecoder);
  if (!d) return DecoderOutOfMemory(file);
  const int codeSpace = 1 << maxBits;
  const int prefixCount = PrefixCountFor(maxBits);
  // codeSpace uint16 entries hold the suffixes and the stack, codeSpace bytes each.
  const size_t tableEntries = static_cast<size_t>(prefixCount + codeSpace) + LzwCopySlack / 2;
  d->tables.reset(new (std::nothrow) uint16_t[tableEntries]());
  if (!d->tables) return DecoderOutOfMemory(file);

  d->prefixes = d->tables.get();
  d->suffixes = reinterpret_cast<uint8_t*>(d->tables.get() + prefixCount);
  d->stackBase = d->suffixes + codeSpace;
  d->stackEnd = d->stackBase + codeSpace;
  d->stackTop = d->stackEnd;
  d->blockMode = flags & LzwBlockModeFlag;
  d->maxBits = maxBits;
  d->codeSpace = codeSpace;
  d->codeBits = LzwInitBits;
  d->codeLimit = (1 << LzwInitBits) - 1;
  for (int c = 0; c < 256; ++c) {
    d->prefixes[c] = 0;
    d->suffixes[c] = static_cast<uint8_t>(c);
  }
  d->encodedBytes = 3;  // the header
  d->nextFree = d->blockMode ? 257 : 256;
  d->resetPending = 0;
  d->bitOffset = 0;
  d->bitCount = 0;
  LzwDecoder& decoder = *d;
  FontStreamPtr stream = MakeDecodedStream(std::move(d), file, LzwRefill);
  if (!stream) return DecoderOutOfMemory(file);

  const int first = NextLzwCode(decoder);
  if (first >= 256) {
    EndLzwData(decoder);  // nothing is defined yet: corrupt from the start
  } else {
    decoder.previousCode = first;
    if (first >= 0) {
      decoder.leadByte = static_cast<uint8_t>(first);
      *--decoder.stackTop = decoder.leadByte;
    }
  }
  return stream;
}
