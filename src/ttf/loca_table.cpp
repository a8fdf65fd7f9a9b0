#include "ttf/loca_table.h"

#include <algorithm>

#include "ttf/table_bytes.h"

LocaTable PlanLocaTable(const std::vector<uint32_t>& glyfOffsets) {
  LocaTable loca;
  loca.offsets = &glyfOffsets;
  loca.longOffsets = std::any_of(glyfOffsets.begin(), glyfOffsets.end(), [](uint32_t offset) {
    return offset % 2 != 0 || offset >= 131072;
  });
  return loca;
}

void WriteLocaTable(const LocaTable& loca, std::vector<uint8_t>& out) {
  for (uint32_t offset : *loca.offsets) {
    if (loca.longOffsets) {
      TablePut32(out, offset);
    } else {
      TablePut16(out, offset / 2);
    }
  }
}
