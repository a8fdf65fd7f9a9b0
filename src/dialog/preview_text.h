#pragma once
// A line of text drawn in a previewed font, pixel for pixel: each pixel of the font becomes
// a square of scale × scale, nothing smoothed.
#include <cstdint>
#include <string>
#include <vector>

#include "dialog/font_preview.h"

struct PreviewTextImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t baseline = 0;         // rows above the baseline, scaled
  std::vector<uint8_t> pixels;  // one byte a pixel, 1 set, rows top first
};

// The glyphs side by side from their advances, on the font's common baseline, the image
// as high as the font's box and as wide as the glyphs reach; empty for no glyphs. False
// when memory ran out.
bool DrawPreviewText(const FontPreview& preview, const std::vector<const PreviewGlyph*>& glyphs,
                     int scale, PreviewTextImage& image);
