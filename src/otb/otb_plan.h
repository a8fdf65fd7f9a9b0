#pragma once
// The plan of an OpenType bitmap font: which glyphs the sizes share under which glyph ids,
// the strikes, and the units per em that keep the advances exact.
#include <vector>

#include "otb/otb_source.h"
#include "platform/failure.h"
#include "sfnt/sfnt_plan.h"

// Plans the font; false with failure filled when the glyphs cannot be stored or the sizes
// do not belong in one file.
bool PlanOtbFont(const std::vector<OtbStrikeSource>& sources, SfntPlan& plan, Failure* failure);
