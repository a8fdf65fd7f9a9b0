#pragma once
// Ink metrics: the bounds of each glyph's set pixels, and the ink bounds of the font.
#include "font/font_model.h"

// False when the ink array could not be allocated (the font then has no ink metrics).
bool AddInkMetrics(Font& font);
void ComputeGlyphInk(const Font& font, const Glyph& glyph, CharMetrics& ink);
void ComputeInkBounds(Font& font);
