/*
 * Derives the flags from bounds already stored in the FontInfo, so the min and max metrics,
 * greatest overlap and cell must be set first.
 */
#include "font/info_flags.h"

void ComputeInfoFlags(FontInfo& info) {
  const CharMetrics& mn = info.minMetrics;
  const CharMetrics& mx = info.maxMetrics;
  info.noGlyphOverlap = info.greatestOverlap <= mn.leftBearing;
  info.uniformMetrics = mn == mx;
  info.terminalCell = info.uniformMetrics && mx.leftBearing == 0 && mx.rightBearing == mx.advance &&
                      mx.ascent == info.cellAscent && mx.descent == info.cellDescent;
  info.uniformWidth = mn.advance == mx.advance;
  // A negative ascent is ink wholly below the baseline: with cellDescent 3, -3 still passes and -4
  // does not.
  info.inkWithinCell = mn.leftBearing >= 0 && info.greatestOverlap <= 0 &&
                       mn.ascent >= -int32_t{info.cellDescent} && mx.ascent <= info.cellAscent &&
                       -int32_t{mn.descent} <= info.cellAscent && mx.descent <= info.cellDescent;
}

int32_t ComputeFontWeight(const Font&) { return 10; }
