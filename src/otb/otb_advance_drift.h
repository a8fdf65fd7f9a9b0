#pragma once
// How far off clients that space glyphs by hmtx (Pango, HarfBuzz) will be at the sizes
// whose advances do not scale with those of the size hmtx holds exactly.
#include <string>

#include "sfnt/sfnt_plan.h"

// One line (no line end) naming each size whose glyphs such a client will space off, by
// how many pixels at most, and the way out; empty when every size is spaced exactly.
std::string OtbAdvanceDriftWarning(const SfntPlan& plan);
