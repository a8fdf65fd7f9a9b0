#pragma once
// The glyphs of a font file, ready to be shown: each image with its code, in one plain
// layout, and the font's name and size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "font/font_model.h"
#include "platform/failure.h"

struct PreviewGlyph {
  uint16_t code = 0;  // row in the high byte, column in the low byte
  CharMetrics metrics;
  size_t imageOffset = 0;  // into FontPreview::images
};

struct FontPreview {
  std::string fontName;     // the FONT property; empty when the font has none
  int32_t pointSize = 0;    // POINT_SIZE in tenths of a point; 0 when unknown
  int32_t pixelSize = 0;    // PIXEL_SIZE, else the cell height
  int32_t resolutionX = 0;  // RESOLUTION_X and RESOLUTION_Y; 0 when unknown
  int32_t resolutionY = 0;
  int32_t glyphCount = 0;  // every glyph of the font, with a code or not
  CharMetrics minBounds;   // the box that holds every glyph
  CharMetrics maxBounds;
  std::vector<PreviewGlyph> glyphs;  // the glyphs that have a code, in code order
  // Image rows of (width + 7) / 8 bytes, leftmost pixel in the high bit, top row first.
  std::vector<uint8_t> images;
};

inline int32_t PreviewGlyphWidth(const PreviewGlyph& g) {
  return int32_t{g.metrics.rightBearing} - g.metrics.leftBearing;
}
inline int32_t PreviewGlyphHeight(const PreviewGlyph& g) {
  return int32_t{g.metrics.ascent} + g.metrics.descent;
}
inline int32_t PreviewRowBytes(const PreviewGlyph& g) {
  const int32_t w = PreviewGlyphWidth(g);
  return w > 0 ? (w + 7) / 8 : 0;
}
// Whether pixel (x, y) of the glyph's box is set; x from the left, y from the top.
inline bool PreviewPixel(const FontPreview& preview, const PreviewGlyph& g, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= PreviewGlyphWidth(g) || y >= PreviewGlyphHeight(g)) return false;
  const uint8_t byte =
      preview
          .images[g.imageOffset + static_cast<size_t>(y) * static_cast<size_t>(PreviewRowBytes(g)) +
                  static_cast<size_t>(x >> 3)];
  return (byte & (0x80 >> (x & 7))) != 0;
}

// Takes the glyphs of a font read in any layout. False when memory ran out.
bool BuildFontPreview(const Font& font, FontPreview& preview);

// Reads a BDF or PCF file, plain or compressed. False, with the reason in failure when given
// ("not a BDF or PCF font", "line 12: expected ENCODING", ...), when it cannot be shown.
bool LoadFontPreview(const std::string& path, FontPreview& preview, Failure* failure);
