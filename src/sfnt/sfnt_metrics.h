#pragma once
// Font-wide measures in font units that several tables hold: taken from the strike hmtx is
// exact for (the primary one), or from every size's glyph boxes.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "sfnt/sfnt_plan.h"

inline const SfntStrike& SfntPrimary(const SfntPlan& plan) { return plan.strikes[plan.primary]; }

// Pixels of the primary size in font units, which are a multiple of its size, so its pixels
// scale exactly. Every field these go to is 16 bits, and a property may hold any value.
inline int32_t SfntUnits(const SfntPlan& plan, int32_t pixels) {
  const int64_t units = int64_t{pixels} * (plan.unitsPerEm / SfntPrimary(plan).ppem);
  return static_cast<int32_t>(std::clamp<int64_t>(units, -32767, 32767));
}

inline int16_t SfntClamp16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

struct SfntBox {
  int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  bool any = false;
};

// The union of every size's glyph boxes, in font units.
SfntBox SfntFontBox(const SfntPlan& plan);

// A letter's height at the primary size: the top of the ink of the glyph of codePoint
// ('x'), else the height property (X_HEIGHT) when it is above 0, else 0.
int32_t SfntHeightOf(const SfntPlan& plan, const char* property, uint32_t codePoint);

// post's underline, OS/2's strikeout size: from UNDERLINE_POSITION and UNDERLINE_THICKNESS,
// else half the descent below the baseline, one pixel thick.
int32_t SfntUnderlinePosition(const SfntPlan& plan);
int32_t SfntUnderlineThickness(const SfntPlan& plan);

// post's italic angle from ITALIC_ANGLE, in 16.16 degrees from the vertical, negative
// leaning right; 0 without the property.
int32_t SfntItalicAngle(const SfntPlan& plan);

// The caret's slope for the italic angle, as hhea's rise and run or EBLC's numerator and
// denominator: rise as given and the run that leans as the glyphs do, both scaled down
// so that neither passes limit; 1 and 0 (upright) without an angle.
struct SfntCaretSlope {
  int32_t rise = 1;
  int32_t run = 0;
};
SfntCaretSlope SfntCaretSlopeOf(const SfntPlan& plan, int32_t rise, int32_t limit);

// Whether every glyph of the font advances as far (glyphs of no advance aside).
bool SfntFixedPitch(const SfntPlan& plan);

// The one warning of an sfnt font, added to notes (when given): encoded glyphs kept without
// a code point.
void SfntAddUnmappedWarning(const SfntPlan& plan, std::vector<std::string>* notes);
