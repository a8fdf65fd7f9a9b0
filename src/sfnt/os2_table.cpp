#include "sfnt/os2_table.h"

#include <algorithm>

#include "sfnt/sfnt_metrics.h"

namespace {

// The Unicode ranges of the blocks this font is likeliest to cover.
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

std::array<uint32_t, 4> UnicodeRangesOf(const SfntPlan& plan) {
  std::array<uint32_t, 4> words{};
  for (const UnicodeRange& r : UnicodeRanges) {
    auto first = std::lower_bound(plan.codePoints.begin(), plan.codePoints.end(),
                                  std::make_pair(r.first, uint16_t{0}));
    if (first != plan.codePoints.end() && first->first <= r.last)
      words[r.bit / 32] |= 1u << (r.bit % 32);
  }
  return words;
}

int16_t Percent(int32_t em, int32_t percent) { return static_cast<int16_t>(em * percent / 100); }

Os2Table Os2Of(const SfntPlan& plan) {
  const SfntStyle& style = plan.style;
  const SfntStrike& primary = SfntPrimary(plan);
  int64_t total = 0, counted = 0;
  for (uint16_t advance : plan.advances) {
    if (advance == 0) continue;
    total += advance;
    ++counted;
  }
  const int32_t average = counted == 0 ? 0 : static_cast<int32_t>((total + counted / 2) / counted);
  const int32_t em = plan.unitsPerEm;
  const int32_t ascent = SfntUnits(plan, primary.ascent);
  const int32_t descent = -SfntUnits(plan, primary.descender);
  const int32_t thickness = SfntUnderlineThickness(plan);
  const SfntBox box = SfntFontBox(plan);
  Os2Table os2;
  os2.xAvgCharWidth = SfntClamp16(average);
  os2.usWeightClass = style.weightClass;
  os2.usWidthClass = style.widthClass;
  os2.fsType = 0;  // installable
  // Sub- and superscripts at 65 by 60 per cent of the em, the usual proportions.
  os2.ySubscriptXSize = os2.ySuperscriptXSize = Percent(em, 65);
  os2.ySubscriptYSize = os2.ySuperscriptYSize = Percent(em, 60);
  os2.ySubscriptYOffset = Percent(em, 7);
  os2.ySuperscriptYOffset = Percent(em, 35);
  os2.yStrikeoutSize = static_cast<int16_t>(thickness);
  os2.yStrikeoutPosition =
      static_cast<int16_t>(SfntHeightOf(plan, "X_HEIGHT", 'x') / 2 + thickness / 2);
  // PANOSE: Latin text, then "monospaced" where the advances say so; the rest any.
  os2.panose[0] = 2;
  os2.panose[3] = SfntFixedPitch(plan) ? 9 : 0;
  os2.ulUnicodeRange = UnicodeRangesOf(plan);
  os2.achVendID = {'N', 'O', 'N', 'E'};
  uint16_t selection = Os2UseTypoMetrics;  // the typographic metrics below are the line metrics
  if (style.italic) selection |= Os2Italic;
  if (style.bold) selection |= Os2Bold;
  if (!style.italic && !style.bold) selection |= Os2Regular;
  if (style.oblique) selection |= Os2Oblique;
  os2.fsSelection = selection;
  const uint32_t first = plan.codePoints.empty() ? 0 : plan.codePoints.front().first;
  const uint32_t last = plan.codePoints.empty() ? 0 : plan.codePoints.back().first;
  os2.usFirstCharIndex = static_cast<uint16_t>(std::min<uint32_t>(first, 0xFFFF));
  os2.usLastCharIndex = static_cast<uint16_t>(std::min<uint32_t>(last, 0xFFFF));
  os2.sTypoAscender = SfntClamp16(ascent);
  os2.sTypoDescender = SfntClamp16(-descent);
  os2.usWinAscent = static_cast<uint16_t>(std::clamp(std::max(ascent, box.yMax), 0, 0xFFFF));
  os2.usWinDescent = static_cast<uint16_t>(std::clamp(std::max(descent, -box.yMin), 0, 0xFFFF));
  // No code page ranges: fontconfig takes the languages from cmap.
  os2.sxHeight = SfntClamp16(SfntHeightOf(plan, "X_HEIGHT", 'x'));
  os2.sCapHeight = SfntClamp16(SfntHeightOf(plan, "CAP_HEIGHT", 'H'));
  os2.usDefaultChar = 0;  // glyph 0
  os2.usBreakChar = 32;   // space
  os2.usMaxContext = 1;   // single glyphs
  return os2;
}

}  // namespace

void BuildOs2Table(const SfntPlan& plan, const SfntNeeds&, TableWriter& out) {
  SfntPutRecord(out, Os2Of(plan));
}
