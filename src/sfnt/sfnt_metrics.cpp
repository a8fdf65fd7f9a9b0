#include "sfnt/sfnt_metrics.h"

#include "font/unicode_map.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "font/font_properties.h"
#include "font/glyph_geometry.h"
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

// Baseline to the top of the glyph's ink; 0 for a blank glyph. Whole padded rows are
// tested, so that any layout of the font's images will do.
int32_t InkTop(const Font& font, const Glyph& glyph) {
  const CharMetrics& m = glyph.glyphMetrics;
  const int32_t height = int32_t{m.ascent} + m.descent;
  if (glyph.bitmap == nullptr || height <= 0 || m.rightBearing <= m.leftBearing) return 0;
  const auto rowBytes = static_cast<size_t>(GlyphRowBytes(m, font.glyphFormat.glyphPad));
  for (int32_t row = 0; row < height; ++row) {
    const uint8_t* line = glyph.bitmap + static_cast<size_t>(row) * rowBytes;
    if (std::any_of(line, line + rowBytes, [](uint8_t b) { return b != 0; })) return m.ascent - row;
  }
  return 0;
}

}  // namespace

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
  // The letter's ink is the height: its box may be the whole cell (a font padded to its
  // cell), and the BDF reader derives an X_HEIGHT the file lacks from boxes, or gives the
  // lowest top of any glyph's ink, often 0 or less, where no glyph is named "x".
  if (const Glyph* glyph = GlyphOf(plan, codePoint)) {
    const int32_t top = InkTop(*SfntPrimary(plan).font, *glyph);
    if (top > 0) return SfntUnits(plan, top);
  }
  if (auto value = FontIntegerProperty(PrimaryInfo(plan), property); value && *value > 0)
    return SfntUnits(plan, *value);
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

int32_t SfntItalicAngle(const SfntPlan& plan) {
  // ITALIC_ANGLE counts 1/64 degrees from the 3 o'clock direction: 90 x 64 is upright.
  // Kept to within 89 degrees of upright; a 64th of a degree is 1024 in 16.16.
  const auto value = FontIntegerProperty(PrimaryInfo(plan), "ITALIC_ANGLE");
  if (!value) return 0;
  const int64_t fromUpright = std::clamp<int64_t>(int64_t{*value} - 90 * 64, -89 * 64, 89 * 64);
  return static_cast<int32_t>(fromUpright * 1024);
}

SfntCaretSlope SfntCaretSlopeOf(const SfntPlan& plan, int32_t rise, int32_t limit) {
  const int32_t angle = SfntItalicAngle(plan);
  if (angle == 0) return {};
  // post's angle is negative leaning right, where the run is positive.
  const double lean = std::tan(-angle / 65536.0 * std::numbers::pi / 180);
  const double run = rise * lean;
  if (std::abs(run) <= limit) return {rise, static_cast<int32_t>(std::lround(run))};
  return {std::max<int32_t>(1, static_cast<int32_t>(std::lround(limit / std::abs(lean)))),
          run < 0 ? -limit : limit};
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
  const FontInfo& info = plan.strikes[0].font->fontInfo;
  const std::string glyphs =
      std::to_string(plan.unmappedCodes) + (plan.unmappedCodes == 1 ? " glyph" : " glyphs");
  if (UnicodeMapForFont(info).kind == UnicodeMap::Kind::None) {
    notes->push_back("warning: charset " + FontCharsetName(info) +
                     " has no known mapping to Unicode: " + glyphs +
                     " kept, reachable by glyph index only");
    return;
  }
  notes->push_back("warning: " + glyphs + (plan.unmappedCodes == 1 ? " has" : " have") +
                   " no Unicode code point in charset " + FontCharsetName(info) +
                   "; kept, reachable by glyph index only");
}
