#pragma once
// The strikes: EBLC (where each glyph's image lies, with the sizes' line metrics) and
// EBDT (the images), in the index and image formats that suit each run of glyphs.
#include "otb/otb_bytes.h"
#include "otb/otb_plan.h"

void BuildBitmapTables(const OtbPlan& plan, OtbTable& eblc, OtbTable& ebdt);
