// head, hhea, hmtx, maxp, OS/2 and post: font-wide metrics in font units, taken from the
// strike hmtx is exact for, and the style.
#include <algorithm>
#include <optional>

#include "font/font_properties.h"
#include "otb/otb_tables.h"

namespace {

const OtbStrike& Primary(const OtbPlan& plan) { return plan.strikes[plan.primary]; }
const FontInfo& PrimaryInfo(const OtbPlan& plan) { return Primary(plan).font->fontInfo; }

// Units per em are a multiple of the primary size: its pixels scale exactly. Every field
// these go to is 16 bits, and a property may hold any value.
int32_t Units(const OtbPlan& plan, int32_t pixels) {
  const int64_t units = int64_t{pixels} * (plan.unitsPerEm / Primary(plan).ppem);
  return static_cast<int32_t>(std::clamp<int64_t>(units, -32767, 32767));
}

int16_t Clamp16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

struct Box {
  int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  bool any = false;
};

// The union of every size's glyph boxes, in font units.
Box FontBox(const OtbPlan& plan) {
  Box box;
  for (const OtbStrike& s : plan.strikes) {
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
    const int32_t x0 = OtbFontUnits(plan, left, s.ppem), x1 = OtbFontUnits(plan, right, s.ppem);
    const int32_t y0 = OtbFontUnits(plan, bottom, s.ppem), y1 = OtbFontUnits(plan, top, s.ppem);
    if (!box.any) box = {x0, y0, x1, y1, true};
    box = {std::min(box.xMin, x0), std::min(box.yMin, y0), std::max(box.xMax, x1),
           std::max(box.yMax, y1), true};
  }
  return box;
}

// The primary size's glyph of a code point, if the font has one.
const Glyph* GlyphOf(const OtbPlan& plan, uint32_t codePoint) {
  auto found = std::lower_bound(plan.codePoints.begin(), plan.codePoints.end(),
                                std::make_pair(codePoint, uint16_t{0}));
  if (found == plan.codePoints.end() || found->first != codePoint) return nullptr;
  return Primary(plan).glyphs[found->second];
}

// A height property in pixels, else the ascent of a glyph that shows it.
int32_t HeightOf(const OtbPlan& plan, const char* property, uint32_t codePoint) {
  if (auto value = FontIntegerProperty(PrimaryInfo(plan), property)) return Units(plan, *value);
  if (const Glyph* glyph = GlyphOf(plan, codePoint)) return Units(plan, glyph->glyphMetrics.ascent);
  return 0;
}

void PutFixed(OtbTable& t, int32_t whole) { OtbPut32(t, static_cast<uint32_t>(whole) << 16); }

// OS/2 Unicode ranges of the blocks this font is likeliest to cover.
struct UnicodeRange {
  uint32_t first, last;
  uint32_t bit;
};
const UnicodeRange UnicodeRanges[] = {
    {0x0000, 0x007F, 0},  {0x0080, 0x00FF, 1},  {0x0100, 0x017F, 2},  {0x0180, 0x024F, 3},
    {0x0250, 0x02AF, 4},  {0x02B0, 0x02FF, 5},  {0x0300, 0x036F, 6},  {0x0370, 0x03FF, 7},
    {0x0400, 0x052F, 9},  {0x0530, 0x058F, 10}, {0x0590, 0x05FF, 11}, {0x0600, 0x06FF, 13},
    {0x0900, 0x097F, 15}, {0x0E00, 0x0E7F, 24}, {0x10A0, 0x10FF, 26}, {0x1100, 0x11FF, 28},
    {0x1E00, 0x1EFF, 29}, {0x1F00, 0x1FFF, 30}, {0x2000, 0x206F, 31}, {0x2070, 0x209F, 32},
    {0x20A0, 0x20CF, 33}, {0x2100, 0x214F, 35}, {0x2150, 0x218F, 36}, {0x2190, 0x21FF, 37},
    {0x2200, 0x22FF, 38}, {0x2300, 0x23FF, 39}, {0x2400, 0x243F, 40}, {0x2460, 0x24FF, 42},
    {0x2500, 0x257F, 43}, {0x2580, 0x259F, 44}, {0x25A0, 0x25FF, 45}, {0x2600, 0x26FF, 46},
    {0x2700, 0x27BF, 47}, {0x3000, 0x303F, 48}, {0x3040, 0x309F, 49}, {0x30A0, 0x30FF, 50},
    {0x3100, 0x312F, 51}, {0x3130, 0x318F, 52}, {0x3200, 0x32FF, 54}, {0x3300, 0x33FF, 55},
    {0xAC00, 0xD7AF, 56}, {0x4E00, 0x9FFF, 59}, {0xE000, 0xF8FF, 60}, {0xFB00, 0xFB4F, 62},
    {0xFE70, 0xFEFF, 67}, {0xFF00, 0xFFEF, 68}, {0xFFF0, 0xFFFF, 69}, {0x10000, 0x10FFFF, 57},
};

void PutUnicodeRanges(OtbTable& t, const OtbPlan& plan) {
  uint32_t words[4] = {0, 0, 0, 0};
  for (const UnicodeRange& r : UnicodeRanges) {
    auto first = std::lower_bound(plan.codePoints.begin(), plan.codePoints.end(),
                                  std::make_pair(r.first, uint16_t{0}));
    if (first != plan.codePoints.end() && first->first <= r.last)
      words[r.bit / 32] |= 1u << (r.bit % 32);
  }
  for (uint32_t w : words) OtbPut32(t, w);
}

int32_t UnderlinePosition(const OtbPlan& plan) {
  if (auto value = FontIntegerProperty(PrimaryInfo(plan), "UNDERLINE_POSITION"))
    return -Units(plan, *value);
  return -Units(plan, std::max(1, -Primary(plan).descender / 2));
}

int32_t UnderlineThickness(const OtbPlan& plan) {
  if (auto value = FontIntegerProperty(PrimaryInfo(plan), "UNDERLINE_THICKNESS");
      value && *value > 0) {
    return Units(plan, *value);
  }
  return Units(plan, 1);
}

}  // namespace

bool OtbFixedPitch(const OtbPlan& plan) {
  uint16_t width = 0;
  for (uint16_t advance : plan.advances) {
    if (advance == 0) continue;
    if (width != 0 && advance != width) return false;
    width = advance;
  }
  return width != 0;
}

void BuildHeadTable(const OtbPlan& plan, const OtbStyle& style, OtbTable& head) {
  const Box box = FontBox(plan);
  OtbPut32(head, 0x00010000);  // version
  OtbPut32(head, 0x00010000);  // font revision 1.0
  OtbPut32(head, 0);           // checkSumAdjustment, set once the file is whole
  OtbPut32(head, 0x5F0F3CF5);
  OtbPut16(head, 0x000B);  // baseline at y 0, left side bearing at x 0, integer ppem
  OtbPut16(head, plan.unitsPerEm);
  // Created and modified: one fixed date (2000-01-01, in seconds since 1904), so that a
  // font always gives the same bytes.
  for (int i = 0; i < 2; ++i) {
    OtbPut32(head, 0);
    OtbPut32(head, 3029529600u);
  }
  OtbPutS16(head, Clamp16(box.xMin));
  OtbPutS16(head, Clamp16(box.yMin));
  OtbPutS16(head, Clamp16(box.xMax));
  OtbPutS16(head, Clamp16(box.yMax));
  uint32_t macStyle = (style.bold ? 1u : 0u) | (style.italic ? 2u : 0u);
  if (style.widthClass < 5) macStyle |= 0x20;
  if (style.widthClass > 5) macStyle |= 0x40;
  OtbPut16(head, macStyle);
  OtbPut16(head, plan.strikes.front().ppem);  // smallest readable size
  OtbPutS16(head, 2);                         // font direction hint: left to right and neutrals
  OtbPutS16(head, 0);                         // index to location format (no glyph outlines)
  OtbPutS16(head, 0);                         // glyph data format
}

void BuildHheaTable(const OtbPlan& plan, OtbTable& hhea, uint16_t& longMetrics) {
  int32_t advanceMax = 0, minLeft = 32767, minRight = 32767, maxExtent = -32768;
  const OtbStrike& primary = Primary(plan);
  for (uint32_t g = 0; g < plan.glyphCount; ++g) {
    advanceMax = std::max<int32_t>(advanceMax, plan.advances[g]);
    const Glyph* glyph = primary.glyphs[g];
    if (glyph == nullptr || glyph->glyphMetrics.rightBearing <= glyph->glyphMetrics.leftBearing)
      continue;
    const int32_t left = Units(plan, glyph->glyphMetrics.leftBearing);
    const int32_t right = Units(plan, glyph->glyphMetrics.rightBearing);
    minLeft = std::min(minLeft, left);
    minRight = std::min(minRight, plan.advances[g] - right);
    maxExtent = std::max(maxExtent, right);
  }
  if (maxExtent < minLeft) minLeft = minRight = maxExtent = 0;  // no glyph has ink
  // Advances repeated at the end are stored once.
  longMetrics = static_cast<uint16_t>(plan.glyphCount);
  while (longMetrics > 1 && plan.advances[longMetrics - 1] == plan.advances[longMetrics - 2])
    --longMetrics;
  OtbPut32(hhea, 0x00010000);
  OtbPutS16(hhea, Units(plan, primary.ascent));
  OtbPutS16(hhea, Units(plan, primary.descender));
  OtbPutS16(hhea, 0);  // line gap
  OtbPut16(hhea, static_cast<uint32_t>(advanceMax));
  OtbPutS16(hhea, Clamp16(minLeft));
  OtbPutS16(hhea, Clamp16(minRight));
  OtbPutS16(hhea, Clamp16(maxExtent));
  OtbPutS16(hhea, 1);  // caret slope rise
  OtbPutS16(hhea, 0);  // caret slope run
  OtbPutS16(hhea, 0);  // caret offset
  for (int i = 0; i < 4; ++i) OtbPutS16(hhea, 0);
  OtbPutS16(hhea, 0);  // metric data format
  OtbPut16(hhea, longMetrics);
}

void BuildHmtxTable(const OtbPlan& plan, uint16_t longMetrics, OtbTable& hmtx) {
  hmtx.bytes.reserve(size_t{longMetrics} * 4 + (plan.glyphCount - longMetrics) * 2);
  for (uint32_t g = 0; g < plan.glyphCount; ++g) {
    if (g < longMetrics) OtbPut16(hmtx, plan.advances[g]);
    OtbPutS16(hmtx, plan.leftBearings[g]);
  }
}

void BuildMaxpTable(const OtbPlan& plan, OtbTable& maxp) {
  OtbPut32(maxp, 0x00005000);  // version 0.5: no glyph outlines
  OtbPut16(maxp, plan.glyphCount);
}

void BuildOs2Table(const OtbPlan& plan, const OtbStyle& style, OtbTable& os2) {
  const OtbStrike& primary = Primary(plan);
  int64_t total = 0, counted = 0;
  for (uint16_t advance : plan.advances) {
    if (advance == 0) continue;
    total += advance;
    ++counted;
  }
  const int32_t average = counted == 0 ? 0 : static_cast<int32_t>((total + counted / 2) / counted);
  const int32_t em = plan.unitsPerEm;
  const int32_t ascent = Units(plan, primary.ascent), descent = -Units(plan, primary.descender);
  const Box box = FontBox(plan);
  OtbPut16(os2, 4);
  OtbPutS16(os2, Clamp16(average));
  OtbPut16(os2, style.weightClass);
  OtbPut16(os2, style.widthClass);
  OtbPut16(os2, 0);  // fsType: installable
  // Sub- and superscripts at 65 by 60 per cent of the em, the usual proportions.
  OtbPutS16(os2, em * 65 / 100);
  OtbPutS16(os2, em * 60 / 100);
  OtbPutS16(os2, 0);
  OtbPutS16(os2, em * 7 / 100);
  OtbPutS16(os2, em * 65 / 100);
  OtbPutS16(os2, em * 60 / 100);
  OtbPutS16(os2, 0);
  OtbPutS16(os2, em * 35 / 100);
  OtbPutS16(os2, UnderlineThickness(plan));  // strikeout size
  OtbPutS16(os2, HeightOf(plan, "X_HEIGHT", 'x') / 2 + UnderlineThickness(plan) / 2);
  OtbPutS16(os2, 0);  // family class
  const bool fixed = OtbFixedPitch(plan);
  // PANOSE: Latin text, then "monospaced" where the advances say so; the rest any.
  const uint8_t panose[10] = {2, 0, 0, static_cast<uint8_t>(fixed ? 9 : 0), 0, 0, 0, 0, 0, 0};
  for (uint8_t b : panose) OtbPut8(os2, b);
  PutUnicodeRanges(os2, plan);
  for (char c : {'N', 'O', 'N', 'E'}) OtbPut8(os2, static_cast<uint8_t>(c));
  uint32_t selection = 0x80;  // the typographic metrics below are the line metrics
  if (style.italic) selection |= 0x01;
  if (style.bold) selection |= 0x20;
  if (!style.italic && !style.bold) selection |= 0x40;
  if (style.oblique) selection |= 0x200;
  OtbPut16(os2, selection);
  const uint32_t first = plan.codePoints.empty() ? 0 : plan.codePoints.front().first;
  const uint32_t last = plan.codePoints.empty() ? 0 : plan.codePoints.back().first;
  OtbPut16(os2, std::min<uint32_t>(first, 0xFFFF));
  OtbPut16(os2, std::min<uint32_t>(last, 0xFFFF));
  OtbPutS16(os2, Clamp16(ascent));
  OtbPutS16(os2, Clamp16(-descent));
  OtbPutS16(os2, 0);  // typographic line gap
  OtbPut16(os2, static_cast<uint32_t>(std::clamp(std::max(ascent, box.yMax), 0, 0xFFFF)));
  OtbPut16(os2, static_cast<uint32_t>(std::clamp(std::max(descent, -box.yMin), 0, 0xFFFF)));
  OtbPut32(os2, 0);  // code page ranges: fontconfig takes the languages from cmap
  OtbPut32(os2, 0);
  OtbPutS16(os2, Clamp16(HeightOf(plan, "X_HEIGHT", 'x')));
  OtbPutS16(os2, Clamp16(HeightOf(plan, "CAP_HEIGHT", 'H')));
  OtbPut16(os2, 0);   // default character: glyph 0
  OtbPut16(os2, 32);  // break character: space
  OtbPut16(os2, 1);   // context: single glyphs
}

void BuildPostTable(const OtbPlan& plan, OtbTable& post) {
  OtbPut32(post, 0x00030000);  // version 3: no glyph names
  // ITALIC_ANGLE counts 1/64 degrees from the 3 o'clock direction; post counts degrees
  // from the vertical, negative leaning right.
  int32_t angle = 0;
  if (auto value = FontIntegerProperty(PrimaryInfo(plan), "ITALIC_ANGLE")) {
    angle = std::clamp(*value / 64 - 90, -89, 89);
  }
  PutFixed(post, angle);
  OtbPutS16(post, Clamp16(UnderlinePosition(plan)));
  OtbPutS16(post, Clamp16(UnderlineThickness(plan)));
  OtbPut32(post, OtbFixedPitch(plan) ? 1 : 0);
  for (int i = 0; i < 4; ++i) OtbPut32(post, 0);  // memory use: not known
}
