#pragma once
// The image budget as the BDF reader applies it: to the images of the glyphs read so far,
// against the font text read so far.
#include "font/image_budget.h"

constexpr const char* ImageBoundFailure =
    "glyph images too large for the font's size (at most 64 MiB plus 64 bytes per byte of input)";
