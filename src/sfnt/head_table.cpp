#include "sfnt/head_table.h"

#include "sfnt/glyf_table.h"
#include "sfnt/loca_table.h"
#include "sfnt/sfnt_metrics.h"

namespace {

HeadTable HeadOf(const SfntPlan& plan) {
  const SfntBox box = SfntFontBox(plan);
  const SfntStyle& style = plan.style;
  HeadTable head;
  head.fontRevision = 0x00010000;  // 1.0
  head.flags = 0x000B;             // baseline at y 0, left side bearing at x 0, integer ppem
  head.unitsPerEm = plan.unitsPerEm;
  // One fixed date (2000-01-01), so that a font always gives the same bytes.
  head.created = head.modified = 3029529600;
  head.xMin = SfntClamp16(box.xMin);
  head.yMin = SfntClamp16(box.yMin);
  head.xMax = SfntClamp16(box.xMax);
  head.yMax = SfntClamp16(box.yMax);
  head.macStyle = static_cast<uint16_t>((style.bold ? 1u : 0u) | (style.italic ? 2u : 0u) |
                                        (style.widthClass < 5 ? 0x20u : 0u) |
                                        (style.widthClass > 5 ? 0x40u : 0u));
  head.lowestRecPPEM = plan.strikes.front().ppem;  // smallest readable size
  head.fontDirectionHint = 2;                      // left to right and neutrals
  head.indexToLocFormat =
      plan.outlines != nullptr && LocaNeedsLongOffsets(plan.outlines->offsets) ? 1 : 0;
  head.glyphDataFormat = 0;
  return head;
}

}  // namespace

void BuildHeadTable(const SfntPlan& plan, const SfntNeeds&, TableWriter& out) {
  SfntPutRecord(out, HeadOf(plan));
}
