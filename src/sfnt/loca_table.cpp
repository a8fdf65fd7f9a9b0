#include "sfnt/loca_table.h"

#include <algorithm>

#include "sfnt/glyf_table.h"

bool LocaNeedsLongOffsets(const std::vector<uint32_t>& glyfOffsets) {
  return std::any_of(glyfOffsets.begin(), glyfOffsets.end(),
                     [](uint32_t offset) { return offset % 2 != 0 || offset >= 131072; });
}

void PutLocaOffsets(const std::vector<uint32_t>& glyfOffsets, TableWriter& out) {
  const bool longOffsets = LocaNeedsLongOffsets(glyfOffsets);
  out.bytes.reserve(glyfOffsets.size() * (longOffsets ? 4 : 2));
  for (uint32_t offset : glyfOffsets) {
    if (longOffsets) {
      TablePut32(out, offset);
    } else {
      TablePut16(out, offset / 2);
    }
  }
}

void BuildLocaTable(const SfntPlan& plan, const SfntNeeds&, TableWriter& out) {
  if (plan.outlines != nullptr) PutLocaOffsets(plan.outlines->offsets, out);
}
