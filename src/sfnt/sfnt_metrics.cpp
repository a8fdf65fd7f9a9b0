#include "sfnt/sfnt_metrics.h"

#include <algorithm>

#include "font/font_properties.h"
#include "sfnt/glyf_table.h"

namespace {

const FontInfo& PrimaryInfo(const SfntPlan& plan) { return SfntPrimary(plan).font->fontInfo; }

// The primary size's glyph of a code point, if the font has one.
const Glyph* GlyphOf(const SfntPlan& plan, uint32_t codePoint) {
  auto found = std::lower_bound(plan.codePoints.begin(), plan.codePoints.end(),
                                std::make_pair(codePoint, uint16_t{0}));
  if (found == plan.codePoints.end() || found->first != codePoint) return nullptr;
  return SfntPrimary(plan).glyphs[found->second];
}

}  // namespace

int32_t SfntUnits(const SfntPlan& plan, int32_t pixels) {
  const int64_t units = int64_t{pixels} * (plan.unitsPerEm / SfntPrimary(plan).ppem);
  return static_cast<int32_t>(std::clamp<int64_t>(units, -32767, 32767));
}

int16_t SfntClamp16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

SfntBox SfntFontBox(const SfntPlan& plan) {
  SfntBox box;
  if (plan.outlines != nullptr) {  // the outlines' boxes, which every size's images share
    for (const GlyfBox& b : plan.outlines->boxes) {
      if (b == GlyfBox{}) continue;
      if (!box.any) box = {b.xMin, b.yMin, b.xMax, b.yMax, true};
      box = {std::min<int32_t>(box.xMin, b.xMin), std::min<int32_t>(box.yMin, b.yMin),
             std::max<int32_t>(box.xMax, b.xMax), std::max<int32_t>(box.yMax, b.yMax), true};
    }
    return box;
  }
  for (const SfntStrike& s : plan.strikes) {
    int32_t left = 32767, bottom = 32767, right = -32768, top = -32768;
    for (const Glyph* glyph : s.glyphs) {
      if (glyph == nullptr) continue;
      const CharMetrics& m = glyph->glyphMetrics;
      if (m.rightBearing <= m.leftBearing || m.ascent + m.descent <= 0) continue;
      left = std::min<int32_t>(left, m.leftBearing);
      right = std::max<int32_t>(right, m.rightBearing);
      bottom = std::min<int32_t>(bottom, -m.descent);
      top = std::max<int32_t>(top, m.ascent);
    }
    if (right < left) continue;  // no ink at this size
    const int32_t x0 = SfntFontUnits(plan, left, s.ppem), x1 = SfntFontUnits(plan, right, s.ppem);
    const int32_t y0 = SfntFontUnits(plan, bottom, s.ppem), y1 = SfntFontUnits(plan, top, s.ppem);
    if (!box.any) box = {x0, y0, x1, y1, true};
    box = {std::min(box.xMin, x0), std::min(box.yMin, y0), std::max(box.xMax, x1),
           std::max(box.yMax, y1), true};
  }
  return box;
}

int32_t SfntHeightOf(const SfntPlan& plan, const char* property, uint32_t codePoint) {
  if (auto value = FontIntegerProperty(PrimaryInfo(plan), property)) return SfntUnits(plan, *value);
  if (const Glyph* glyph = GlyphOf(plan, codePoint))
    return SfntUnits(plan, glyph->glyphMetrics.ascent);
  return 0;
}

int32_t SfntUnderlinePosition(const SfntPlan& plan) {
  if (auto value = FontIntegerProperty(PrimaryInfo(plan), "UNDERLINE_POSITION"))
    return -SfntUnits(plan, *value);
  return -SfntUnits(plan, std::max(1, -SfntPrimary(plan).descender / 2));
}

int32_t SfntUnderlineThickness(const SfntPlan& plan) {
  if (auto value = FontIntegerProperty(PrimaryInfo(plan), "UNDERLINE_THICKNESS");
      value && *value > 0) {
    return SfntUnits(plan, *value);
  }
  return SfntUnits(plan, 1);
}

bool SfntFixedPitch(const SfntPlan& plan) {
  uint16_t width = 0;
  for (uint16_t advance : plan.advances) {
    if (advance == 0) continue;
    if (width != 0 && advance != width) return false;
    width = advance;
  }
  return width != 0;
}

void SfntAddUnmappedWarning(const SfntPlan& plan, std::vector<std::string>* notes) {
  if (plan.unmappedCodes == 0 || notes == nullptr) return;
  notes->push_back("warning: " + std::to_string(plan.unmappedCodes) +
                   (plan.unmappedCodes == 1 ? " glyph has" : " glyphs have") +
                   " no Unicode code point in this charset; kept, reachable by glyph index only");
}
