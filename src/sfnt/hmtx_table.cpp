#include "sfnt/hmtx_table.h"

#include "sfnt/hhea_table.h"

void BuildHmtxTable(const SfntPlan& plan, const SfntNeeds& needs, TableWriter& out) {
  const uint32_t longMetrics = SfntNeeded<HheaTable>(needs).numberOfHMetrics;
  out.bytes.reserve(size_t{longMetrics} * 4 + (plan.glyphCount - longMetrics) * 2);
  for (uint32_t g = 0; g < plan.glyphCount; ++g) {
    if (g < longMetrics) {
      SfntPutRecord(out, LongHorMetric{plan.advances[g], plan.leftBearings[g]});
    } else {
      SfntPutField(out, plan.leftBearings[g]);
    }
  }
}
