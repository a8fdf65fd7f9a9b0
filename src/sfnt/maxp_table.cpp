#include "sfnt/maxp_table.h"

#include "sfnt/glyf_table.h"

void BuildMaxpTable(const SfntPlan& plan, const SfntNeeds&, TableWriter& out) {
  if (plan.outlines == nullptr) {
    MaxpTable maxp;
    maxp.numGlyphs = static_cast<uint16_t>(plan.glyphCount);
    SfntPutRecord(out, maxp);
    return;
  }
  MaxpTrueTypeTable maxp;
  maxp.numGlyphs = static_cast<uint16_t>(plan.glyphCount);
  maxp.maxPoints = plan.outlines->maxPoints;
  maxp.maxContours = plan.outlines->maxContours;
  SfntPutRecord(out, maxp);
}
