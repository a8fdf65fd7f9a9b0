#include "bytes/byte_reader.h"

#include <algorithm>
#include <cstring>

namespace {

// Largest piece a block read adds at a time before the data has shown it is there.
constexpr uint64_t BlockStep = 64 * 1024;

}  // namespace

bool ByteSkip(ByteReader& c, uint64_t n) {
  if (!ByteRoomFor(c, n, 1)) return false;
  if (c.data == nullptr && n > 0) {
    // FontStreamSkip takes a long; pass huge skips in pieces it can hold.
    for (uint64_t left = n; left > 0;) {
      const uint64_t piece = std::min<uint64_t>(left, 0x40000000);
      if (FontStreamSkip(*c.stream, static_cast<long>(piece)) < 0) return false;
      left -= piece;
    }
  }
  c.position += n;
  return true;
}

bool ByteGoTo(ByteReader& c, uint64_t offset) {
  c.limit = ByteNoLimit;
  if (c.data != nullptr) {
    if (offset > c.size) return false;
    c.position = offset;
    return true;
  }
  if (offset < c.position) return false;
  return ByteSkip(c, offset - c.position);
}

bool ByteGetBlock(ByteReader& c, uint64_t n, std::vector<uint8_t>& out) {
  if (!ByteRoomFor(c, n, 1)) return false;
  if (c.data != nullptr) {
    out.insert(out.end(), c.data + c.position, c.data + c.position + n);
    c.position += n;
    return true;
  }
  while (n > 0) {
    // Doubling keeps the copies linear; the first step is small.
    const uint64_t step = std::min<uint64_t>(n, std::max<uint64_t>(BlockStep, out.size()));
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(step));
    if (!ByteGetBytes(c, out.data() + at, step)) {
      out.resize(at);
      return false;
    }
    n -= step;
  }
  return true;
}

bool BytePoolText(const uint8_t* pool, uint64_t poolSize, uint64_t offset, const char*& text,
                  int32_t& length) {
  if (offset >= poolSize) return false;
  const uint8_t* start = pool + offset;
  const void* nul = std::memchr(start, 0, static_cast<size_t>(poolSize - offset));
  if (nul == nullptr) return false;
  const size_t n = static_cast<size_t>(static_cast<const uint8_t*>(nul) - start);
  if (n > INT32_MAX) return false;
  text = reinterpret_cast<const char*>(start);
  length = static_cast<int32_t>(n);
  return true;
}
