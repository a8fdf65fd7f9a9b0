#include "dialog/preview_text.h"

#include <algorithm>
#include <new>

bool DrawPreviewText(const FontPreview& preview, const std::vector<const PreviewGlyph*>& glyphs,
                     int scale, PreviewTextImage& image) {
  image = PreviewTextImage{};
  if (glyphs.empty() || scale < 1) return true;
  // Where the glyphs reach across, from the first one's origin.
  int64_t pen = 0, left = 0, right = 0;
  for (const PreviewGlyph* g : glyphs) {
    left = std::min(left, pen + g->metrics.leftBearing);
    right = std::max(right, std::max(pen + g->metrics.rightBearing, pen + g->metrics.advance));
    pen += g->metrics.advance;
  }
  const int64_t ascent = std::max<int64_t>(0, preview.maxBounds.ascent);
  const int64_t descent = std::max<int64_t>(0, preview.maxBounds.descent);
  const int64_t width = (right - left) * scale;
  const int64_t height = (ascent + descent) * scale;
  if (width <= 0 || height <= 0) return true;
  // A line longer than any screen is cut rather than allocated.
  constexpr int64_t Largest = 1 << 26;
  if (width * height > Largest) return false;
  try {
    image.pixels.assign(static_cast<size_t>(width * height), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  image.width = static_cast<int32_t>(width);
  image.height = static_cast<int32_t>(height);
  image.baseline = static_cast<int32_t>(ascent * scale);
  pen = -left;
  for (const PreviewGlyph* g : glyphs) {
    const int32_t w = PreviewGlyphWidth(*g);
    const int32_t h = PreviewGlyphHeight(*g);
    for (int32_t y = 0; y < h; ++y) {
      const int64_t row = ascent - g->metrics.ascent + y;
      if (row < 0 || row >= ascent + descent) continue;  // beyond the font's box
      for (int32_t x = 0; x < w; ++x) {
        if (!PreviewPixel(preview, *g, x, y)) continue;
        const int64_t column = pen + g->metrics.leftBearing + x;
        for (int64_t dy = 0; dy < scale; ++dy) {
          uint8_t* line = image.pixels.data() + (row * scale + dy) * width;
          std::fill_n(line + column * scale, scale, uint8_t{1});
        }
      }
    }
    pen += g->metrics.advance;
  }
  return true;
}
