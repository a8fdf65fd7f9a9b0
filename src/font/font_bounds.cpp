#include "font/font_bounds.h"

#include <cstdint>

namespace {

// Folds glyph metrics into an info's bounds and the running overlap and direction tallies.
struct BoundsPass {
  FontInfo& info;
  int32_t& negativeAdvances;
  int32_t& otherAdvances;
  int32_t overlap = -32768;

  void Add(const CharMetrics& m) {
    FoldMetrics(info.minMetrics, info.maxMetrics, m);
    if (m.advance < 0) {
      ++negativeAdvances;
    } else {
      ++otherAdvances;
    }
    overlap = std::max(overlap, int32_t{m.rightBearing} - m.advance);
  }

  void Finish() {
    info.direction = negativeAdvances > otherAdvances ? 1 : 0;
    info.greatestOverlap = static_cast<int16_t>(overlap);
  }
};

}  // namespace

void FoldMetrics(CharMetrics& minimum, CharMetrics& maximum, const CharMetrics& m) {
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

void ComputeFontBounds(Font& font) {
  if (!font.bitmapFont || !font.bitmapFont->extra) return;
  BitmapFont& bitmapFont = *font.bitmapFont;
  int32_t negativeAdvances = 0;
  int32_t otherAdvances = 0;

  FontInfo& all = bitmapFont.extra->allGlyphInfo;
  all.minMetrics = EmptyMinMetrics;
  all.maxMetrics = EmptyMaxMetrics;
  BoundsPass allPass{all, negativeAdvances, otherAdvances};
  for (const Glyph& glyph : bitmapFont.glyphs) allPass.Add(glyph.glyphMetrics);
  allPass.Finish();

  // The tallies carry on from the first pass; only the bounds and the overlap restart.
  FontInfo& encoded = font.fontInfo;
  encoded.minMetrics = EmptyMinMetrics;
  encoded.maxMetrics = EmptyMaxMetrics;
  BoundsPass encodedPass{encoded, negativeAdvances, otherAdvances};
  ForEachEncodedGlyph(font, [&](const Glyph& glyph) { encodedPass.Add(glyph.glyphMetrics); });
  encodedPass.Finish();
}
