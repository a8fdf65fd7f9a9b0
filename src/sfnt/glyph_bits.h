#pragma once
// Glyph images as the bitmap tables store them: rows top first, the leftmost pixel in a
// byte's high bit, every row following the last without padding ("bit-aligned").
#include <cstdint>
#include <vector>

#include "font/font_model.h"

// Appends the glyph's ceil(width x height / 8) image bytes, the last one zero-padded.
// scratch is working memory kept between calls. An image the font has no bytes for
// (a null bitmap) is blank.
void AppendBitAlignedImage(const Font& font, const Glyph& glyph, std::vector<uint8_t>& out,
                           std::vector<uint8_t>& scratch);
