#pragma once
// One table of an OpenType file being built: big-endian fields appended to a byte vector,
// with the table checksum of the format (the sum of its 32-bit words, the last one
// zero-padded) kept up to date by every put, so that the file assembly never reads a table
// again to sum it.
#include <cstddef>
#include <cstdint>
#include <vector>

struct TableWriter {
  std::vector<uint8_t> bytes;
  uint32_t checksum = 0;
};

// What byte b adds to the checksum at offset at: its place in its 32-bit word.
inline uint32_t TableWordShare(size_t at, uint8_t b) {
  return uint32_t{b} << (24 - 8 * static_cast<uint32_t>(at % 4));
}

inline void TablePut8(TableWriter& t, uint32_t v) {
  const auto b = static_cast<uint8_t>(v);
  t.checksum += TableWordShare(t.bytes.size(), b);
  t.bytes.push_back(b);
}

inline void TablePut16(TableWriter& t, uint32_t v) {
  const size_t at = t.bytes.size();
  const auto hi = static_cast<uint8_t>(v >> 8), lo = static_cast<uint8_t>(v);
  t.checksum += TableWordShare(at, hi) + TableWordShare(at + 1, lo);
  t.bytes.insert(t.bytes.end(), {hi, lo});
}

inline void TablePut32(TableWriter& t, uint32_t v) {
  if (t.bytes.size() % 4 == 0) {  // the usual case: one whole word of the sum
    t.checksum += v;
    t.bytes.insert(t.bytes.end(), {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                                   static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
    return;
  }
  TablePut16(t, v >> 16);
  TablePut16(t, v);
}

// Signed fields go in as their two's complement.
inline void TablePutS8(TableWriter& t, int32_t v) { TablePut8(t, static_cast<uint32_t>(v)); }
inline void TablePutS16(TableWriter& t, int32_t v) { TablePut16(t, static_cast<uint32_t>(v)); }

inline void TableAppend(TableWriter& t, const uint8_t* bytes, size_t n) {
  const size_t start = t.bytes.size();
  t.bytes.insert(t.bytes.end(), bytes, bytes + n);
  for (size_t i = 0; i < n; ++i) t.checksum += TableWordShare(start + i, bytes[i]);
}

// Another table's bytes; on a word boundary its checksum adds as it is.
inline void TableAppend(TableWriter& t, const TableWriter& other) {
  if (t.bytes.size() % 4 != 0) return TableAppend(t, other.bytes.data(), other.bytes.size());
  t.bytes.insert(t.bytes.end(), other.bytes.begin(), other.bytes.end());
  t.checksum += other.checksum;
}

// Adds the bytes from offset from on to the sum: for a caller that drew them into bytes in
// place (a glyph's outline), once it is done; whole words at a time where it can.
inline void TableSumFrom(TableWriter& t, size_t from) {
  size_t i = from;
  for (; i < t.bytes.size() && i % 4 != 0; ++i) t.checksum += TableWordShare(i, t.bytes[i]);
  for (; i + 4 <= t.bytes.size(); i += 4) {
    const uint8_t* w = t.bytes.data() + i;
    t.checksum += uint32_t{w[0]} << 24 | uint32_t{w[1]} << 16 | uint32_t{w[2]} << 8 | w[3];
  }
  for (; i < t.bytes.size(); ++i) t.checksum += TableWordShare(i, t.bytes[i]);
}

// Sums the whole table again: for a table whose bulk a caller drew into bytes in place
// (glyph images), once it is done.
inline void TableSumAgain(TableWriter& t) {
  t.checksum = 0;
  TableSumFrom(t, 0);
}

// Zero bytes, for fields set later (zeros add nothing to the sum).
inline void TablePutZeros(TableWriter& t, size_t n) { t.bytes.resize(t.bytes.size() + n, 0); }

inline void TablePadTo4(TableWriter& t) { TablePutZeros(t, (4 - t.bytes.size() % 4) % 4); }

// Overwrites n bytes written earlier, from at on.
inline void TableSetBytes(TableWriter& t, size_t at, const uint8_t* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    t.checksum -= TableWordShare(at + i, t.bytes[at + i]);
    t.checksum += TableWordShare(at + i, bytes[i]);
    t.bytes[at + i] = bytes[i];
  }
}

inline void TableSet32(TableWriter& t, size_t at, uint32_t v) {
  const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                        static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  TableSetBytes(t, at, b, 4);
}
