#include "font/font_bounds.h"

#include <cstdint>

namespace {

// Folds glyph metrics into an info's bounds and the running overlap and direction tallies.
// The running figures are locals, apart from the glyphs, so they stay in registers.
struct BoundsPass {
  FontInfo& info;
  int32_t& negativeAdvancesOut;
  int32_t& otherAdvancesOut;
  CharMetrics lo = EmptyMinMetrics;
  CharMetrics hi = EmptyMaxMetrics;
  int32_t negativeAdvances = negativeAdvancesOut;
  int32_t otherAdvances = otherAdvancesOut;
  int32_t overlap = -32768;

  void Add(const CharMetrics& m) {
    FoldMetrics(lo, hi, m);
    negativeAdvances += m.advance < 0 ? 1 : 0;
    otherAdvances += m.advance < 0 ? 0 : 1;
    overlap = std::max(overlap, int32_t{m.rightBearing} - m.advance);
  }

  void Finish() {
    info.minMetrics = lo;
    info.maxMetrics = hi;
    negativeAdvancesOut = negativeAdvances;
    otherAdvancesOut = otherAdvances;
    info.direction = negativeAdvances > otherAdvances ? 1 : 0;
    info.greatestOverlap = static_cast<int16_t>(overlap);
  }
};

}  // namespace

void ComputeFontBounds(Font& font) {
  if (!font.bitmapFont || !font.bitmapFont->extra) return;
  BitmapFont& bitmapFont = *font.bitmapFont;
  int32_t negativeAdvances = 0;
  int32_t otherAdvances = 0;

  FontInfo& all = bitmapFont.extra->allGlyphInfo;
  BoundsPass allPass{all, negativeAdvances, otherAdvances};
  for (const Glyph& glyph : bitmapFont.glyphs) allPass.Add(glyph.glyphMetrics);
  allPass.Finish();

  // The tallies carry on from the first pass; only the bounds and the overlap restart.
  FontInfo& encoded = font.fontInfo;
  BoundsPass encodedPass{encoded, negativeAdvances, otherAdvances};
  ForEachEncodedGlyph(font, [&](const Glyph& glyph) { encodedPass.Add(glyph.glyphMetrics); });
  encodedPass.Finish();
}
