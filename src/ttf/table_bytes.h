#pragma once
// Big-endian fields appended to a table's bytes.
#include <cstdint>
#include <vector>

inline void TablePut16(std::vector<uint8_t>& t, uint32_t v) {
  t.push_back(static_cast<uint8_t>(v >> 8));
  t.push_back(static_cast<uint8_t>(v));
}

inline void TablePut32(std::vector<uint8_t>& t, uint32_t v) {
  TablePut16(t, v >> 16);
  TablePut16(t, v & 0xFFFF);
}

// Signed fields go in as their two's complement.
inline void TablePutS16(std::vector<uint8_t>& t, int32_t v) {
  TablePut16(t, static_cast<uint32_t>(v) & 0xFFFFu);
}
