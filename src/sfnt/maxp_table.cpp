#include "sfnt/maxp_table.h"

void BuildMaxpTable(const SfntPlan& plan, const SfntNeeds&, TableWriter& out) {
  MaxpTable maxp;
  maxp.numGlyphs = static_cast<uint16_t>(plan.glyphCount);
  SfntPutRecord(out, maxp);
}
