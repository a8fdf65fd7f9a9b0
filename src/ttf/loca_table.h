#pragma once
// loca: where each glyph of glyf starts. The short form holds offsets halved in 16 bits,
// so it serves only when every offset is even and below 131072.
#include <cstdint>
#include <vector>

struct LocaTable {
  const std::vector<uint32_t>* offsets = nullptr;  // glyf's, one more than the glyphs
  bool longOffsets = false;                        // head's indexToLocFormat 1
};

LocaTable PlanLocaTable(const std::vector<uint32_t>& glyfOffsets);

void WriteLocaTable(const LocaTable& loca, std::vector<uint8_t>& out);
