#pragma once
// What a TrueType font of pixel outlines holds: the plan of an OTB of the same sources
// (glyph ids, strikes, cmap, names), the first source's glyphs traced as outlines, and
// units per em that put every point and metric of that size on whole pixels.
#include <cstdint>
#include <memory>
#include <vector>

#include "otb/otb_source.h"
#include "platform/failure.h"
#include "sfnt/glyf_table.h"
#include "sfnt/sfnt_plan.h"

struct TtfOutlineJob;

struct TtfPlan {
  SfntPlan sfnt;  // its outlines point at the ones below: a plan stays where it is made
  GlyfOutlines outlines;
  int32_t unitsPerPixel = 0;
  uint64_t points = 0;  // the outlines' points in all
  std::unique_ptr<TtfOutlineJob> job;  // the tracing while it runs

  TtfPlan();
  TtfPlan(const TtfPlan&) = delete;
  TtfPlan& operator=(const TtfPlan&) = delete;
  ~TtfPlan();  // stops and waits for a tracing still running
};

// Units per pixel of the outline size: the largest power of two that keeps units per em
// at most preferredUnitsPerEm (and at least 16), fewer when a glyph's extent in pixels
// (any coordinate of its box, or its width or height) or its advance would not fit the
// 16 bits of glyf and hmtx; 0 when not even one unit per pixel fits.
int32_t TtfUnitsPerPixel(int32_t ppem, int32_t preferredUnitsPerEm, int32_t largestExtent,
                         int32_t largestAdvance);

// The units per em a TrueType font is given near, as outline fonts usually have.
constexpr int32_t TtfPreferredUnitsPerEm = 256;

// Plans the font: every source a strike, the first one the outlines, hmtx's advances
// exact for it and each left side bearing its outline's left edge. False with the reason
// when the sources do not make one font or the outlines cannot be stored.
bool PlanTtfFont(const std::vector<OtbStrikeSource>& sources, TtfPlan& plan, Failure* failure);

// The same plan with the outlines still being traced on other threads when it returns:
// plan.sfnt.finishOutlines completes them (and gives the failures that come of them).
bool StartTtfPlan(const std::vector<OtbStrikeSource>& sources, TtfPlan& plan, Failure* failure);
