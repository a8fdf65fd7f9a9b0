#pragma once
// Font-wide measures in font units that several tables hold: taken from the strike hmtx is
// exact for (the primary one), or from every size's glyph boxes.
#include <cstdint>
#include <string>
#include <vector>

#include "sfnt/sfnt_plan.h"

inline const SfntStrike& SfntPrimary(const SfntPlan& plan) { return plan.strikes[plan.primary]; }

// Pixels of the primary size in font units, which are a multiple of its size, so its pixels
// scale exactly. Every field these go to is 16 bits, and a property may hold any value.
int32_t SfntUnits(const SfntPlan& plan, int32_t pixels);

int16_t SfntClamp16(int32_t v);

struct SfntBox {
  int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  bool any = false;
};

// The union of every size's glyph boxes, in font units.
SfntBox SfntFontBox(const SfntPlan& plan);

// A height property of the primary size (X_HEIGHT), else the ascent of the glyph of
// codePoint, else 0.
int32_t SfntHeightOf(const SfntPlan& plan, const char* property, uint32_t codePoint);

// post's underline, OS/2's strikeout size: from UNDERLINE_POSITION and UNDERLINE_THICKNESS,
// else half the descent below the baseline, one pixel thick.
int32_t SfntUnderlinePosition(const SfntPlan& plan);
int32_t SfntUnderlineThickness(const SfntPlan& plan);

// Whether every glyph of the font advances as far (glyphs of no advance aside).
bool SfntFixedPitch(const SfntPlan& plan);

// The one warning of an sfnt font, added to notes (when given): encoded glyphs kept without
// a code point.
void SfntAddUnmappedWarning(const SfntPlan& plan, std::vector<std::string>* notes);
