#pragma once
// The tables other than the strikes, each built from the plan.
#include "otb/otb_bytes.h"
#include "otb/otb_plan.h"
#include "otb/otb_style.h"

// head; its checkSumAdjustment is left 0 for the file assembly to fill in (at offset 8).
void BuildHeadTable(const OtbPlan& plan, const OtbStyle& style, OtbTable& head);
void BuildHheaTable(const OtbPlan& plan, OtbTable& hhea, uint16_t& longMetrics);
void BuildHmtxTable(const OtbPlan& plan, uint16_t longMetrics, OtbTable& hmtx);
void BuildMaxpTable(const OtbPlan& plan, OtbTable& maxp);
void BuildOs2Table(const OtbPlan& plan, const OtbStyle& style, OtbTable& os2);
void BuildPostTable(const OtbPlan& plan, OtbTable& post);
void BuildCmapTable(const OtbPlan& plan, OtbTable& cmap);
void BuildNameTable(const OtbPlan& plan, const OtbStyle& style, OtbTable& name);

// Whether every glyph of the font advances as far (glyphs of no advance aside).
bool OtbFixedPitch(const OtbPlan& plan);

constexpr size_t HeadChecksumAdjustmentOffset = 8;
