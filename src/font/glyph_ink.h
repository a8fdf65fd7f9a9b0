#pragma once
// Ink metrics: the bounds of each glyph's set pixels, and the ink bounds of the font.
#include "font/font_model.h"

// False when the ink array could not be allocated (the font then has no ink metrics).
bool AddInkMetrics(Font& font);
void ComputeGlyphInk(const Font& font, const Glyph& glyph, CharMetrics& ink);
void ComputeInkBounds(Font& font);

// After the bounds: the flags of both infos, then ink metrics for a font of uniform metrics
// (none when memory ran out) and the ink bounds. The images must not yet be in scan-unit
// order.
void ComputeFlagsAndInk(Font& font);
