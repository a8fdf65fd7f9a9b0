#include "sfnt/hhea_table.h"

#include <algorithm>

#include "sfnt/glyf_table.h"
#include "sfnt/sfnt_metrics.h"

namespace {

HheaTable HheaOf(const SfntPlan& plan) {
  int32_t advanceMax = 0, minLeft = 32767, minRight = 32767, maxExtent = -32768;
  const SfntStrike& primary = SfntPrimary(plan);
  for (uint32_t g = 0; g < plan.glyphCount; ++g) {
    advanceMax = std::max<int32_t>(advanceMax, plan.advances[g]);
    int32_t left = 0, right = 0;
    if (plan.outlines != nullptr) {  // the outline's edges
      const GlyfBox& box = plan.outlines->boxes[g];
      if (box == GlyfBox{}) continue;
      left = box.xMin;
      right = box.xMax;
    } else {
      const Glyph* glyph = primary.glyphs[g];
      if (glyph == nullptr || glyph->glyphMetrics.rightBearing <= glyph->glyphMetrics.leftBearing)
        continue;
      left = SfntUnits(plan, glyph->glyphMetrics.leftBearing);
      right = SfntUnits(plan, glyph->glyphMetrics.rightBearing);
    }
    minLeft = std::min(minLeft, left);
    minRight = std::min(minRight, plan.advances[g] - right);
    maxExtent = std::max(maxExtent, right);
  }
  if (maxExtent < minLeft) minLeft = minRight = maxExtent = 0;  // no glyph has ink
  HheaTable hhea;
  hhea.ascender = static_cast<int16_t>(SfntUnits(plan, primary.ascent));
  hhea.descender = static_cast<int16_t>(SfntUnits(plan, primary.descender));
  hhea.advanceWidthMax = static_cast<uint16_t>(advanceMax);
  hhea.minLeftSideBearing = SfntClamp16(minLeft);
  hhea.minRightSideBearing = SfntClamp16(minRight);
  hhea.xMaxExtent = SfntClamp16(maxExtent);
  const SfntCaretSlope caret = SfntCaretSlopeOf(plan, plan.unitsPerEm, 32767);
  hhea.caretSlopeRise = static_cast<int16_t>(caret.rise);
  hhea.caretSlopeRun = static_cast<int16_t>(caret.run);
  // Advances repeated at the end are stored once.
  uint32_t longMetrics = plan.glyphCount;
  while (longMetrics > 1 && plan.advances[longMetrics - 1] == plan.advances[longMetrics - 2])
    --longMetrics;
  hhea.numberOfHMetrics = static_cast<uint16_t>(longMetrics);
  return hhea;
}

}  // namespace

void BuildHheaTable(const SfntPlan& plan, const SfntNeeds&, TableWriter& out) {
  SfntPutRecord(out, HheaOf(plan));
}
