#pragma once
// Metrics bounds, greatest overlap and drawing direction of a font's two FontInfo records.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "font/font_model.h"
#include "font/glyph_geometry.h"

// Inline: the bounds passes run it once per glyph.
inline void FoldMetrics(CharMetrics& minimum, CharMetrics& maximum, const CharMetrics& m) {
  minimum.leftBearing = std::min(minimum.leftBearing, m.leftBearing);
  minimum.rightBearing = std::min(minimum.rightBearing, m.rightBearing);
  minimum.advance = std::min(minimum.advance, m.advance);
  minimum.ascent = std::min(minimum.ascent, m.ascent);
  minimum.descent = std::min(minimum.descent, m.descent);
  minimum.attributes &= m.attributes;
  maximum.leftBearing = std::max(maximum.leftBearing, m.leftBearing);
  maximum.rightBearing = std::max(maximum.rightBearing, m.rightBearing);
  maximum.advance = std::max(maximum.advance, m.advance);
  maximum.ascent = std::max(maximum.ascent, m.ascent);
  maximum.descent = std::max(maximum.descent, m.descent);
  maximum.attributes |= m.attributes;
}

// Over all glyphs into the extra's allGlyphInfo, then over the encoded ones into fontInfo.
void ComputeFontBounds(Font& font);

// The encoded glyphs in table order (row-major over the code rectangle); null entries skipped.
template <typename Visit>
void ForEachEncodedGlyph(const Font& font, Visit visit) {
  const FontInfo& info = font.fontInfo;
  if (!font.bitmapFont) return;
  const std::vector<Glyph*>& table = font.bitmapFont->encodingTable;
  const size_t n = std::min(EncodingTableSize(info), table.size());
  for (size_t i = 0; i < n; ++i) {
    if (table[i]) visit(*table[i]);
  }
}
