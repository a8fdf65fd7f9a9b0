#pragma once
// One table of the file being built: big-endian fields appended to a byte vector, and the
// table checksum of the format (the sum of its 32-bit words, the last one zero-padded).
#include <cstddef>
#include <cstdint>
#include <vector>

struct OtbTable {
  std::vector<uint8_t> bytes;
};

inline void OtbPut8(OtbTable& t, uint32_t v) { t.bytes.push_back(static_cast<uint8_t>(v)); }

inline void OtbPut16(OtbTable& t, uint32_t v) {
  t.bytes.push_back(static_cast<uint8_t>(v >> 8));
  t.bytes.push_back(static_cast<uint8_t>(v));
}

inline void OtbPut32(OtbTable& t, uint32_t v) {
  t.bytes.push_back(static_cast<uint8_t>(v >> 24));
  t.bytes.push_back(static_cast<uint8_t>(v >> 16));
  t.bytes.push_back(static_cast<uint8_t>(v >> 8));
  t.bytes.push_back(static_cast<uint8_t>(v));
}

// Signed fields go in as their two's complement.
inline void OtbPutS16(OtbTable& t, int32_t v) { OtbPut16(t, static_cast<uint32_t>(v) & 0xFFFFu); }
inline void OtbPutS8(OtbTable& t, int32_t v) { OtbPut8(t, static_cast<uint32_t>(v) & 0xFFu); }

// Overwrites a field written earlier.
inline void OtbSet16(OtbTable& t, size_t at, uint32_t v) {
  t.bytes[at] = static_cast<uint8_t>(v >> 8);
  t.bytes[at + 1] = static_cast<uint8_t>(v);
}
inline void OtbSet32(OtbTable& t, size_t at, uint32_t v) {
  t.bytes[at] = static_cast<uint8_t>(v >> 24);
  t.bytes[at + 1] = static_cast<uint8_t>(v >> 16);
  t.bytes[at + 2] = static_cast<uint8_t>(v >> 8);
  t.bytes[at + 3] = static_cast<uint8_t>(v);
}

inline void OtbPadTo4(OtbTable& t) {
  while (t.bytes.size() % 4 != 0) t.bytes.push_back(0);
}

inline uint32_t OtbChecksum(const uint8_t* bytes, size_t length) {
  uint32_t sum = 0;
  size_t i = 0;
  for (; i + 4 <= length; i += 4) {
    sum += static_cast<uint32_t>(bytes[i]) << 24 | static_cast<uint32_t>(bytes[i + 1]) << 16 |
           static_cast<uint32_t>(bytes[i + 2]) << 8 | bytes[i + 3];
  }
  uint32_t last = 0;
  for (size_t k = 0; i + k < length; ++k)
    last |= static_cast<uint32_t>(bytes[i + k]) << (24 - 8 * k);
  return sum + last;
}
