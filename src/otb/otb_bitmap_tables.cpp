#include "otb/otb_bitmap_tables.h"

#include <algorithm>
#include <cstdlib>

#include "otb/otb_glyph_bits.h"

namespace {

// A run of at least this many glyphs of one box is stored with its metrics once (index
// format 2); shorter ones cost more in subtable headers than they save.
constexpr uint32_t MinConstantRun = 8;
constexpr size_t SizeTableBytes = 48;

enum class RunForm { Constant, Sparse, Varied };

// Glyph ids of one index subtable.
struct IndexRun {
  RunForm form = RunForm::Varied;
  std::vector<uint16_t> glyphs;  // ascending; consecutive unless Sparse
};

uint32_t ImageBytes(const OtbGlyphMetrics& m) { return (uint32_t{m.width} * m.height + 7) / 8; }

void PutSmallMetrics(OtbTable& t, const OtbGlyphMetrics& m) {
  OtbPut8(t, m.height);
  OtbPut8(t, m.width);
  OtbPutS8(t, m.bearingX);
  OtbPutS8(t, m.bearingY);
  OtbPut8(t, m.advance);
}

// Big metrics: the small ones, then vertical ones this font does not use.
void PutBigMetrics(OtbTable& t, const OtbGlyphMetrics& m) {
  PutSmallMetrics(t, m);
  OtbPutS8(t, 0);
  OtbPutS8(t, 0);
  OtbPut8(t, 0);
}

// Splits a size's glyphs into subtables: all of one box in one (sparse when the ids have
// gaps), else consecutive ranges, with long runs of one box each a subtable of their own.
std::vector<IndexRun> PlanRuns(const OtbStrike& strike) {
  std::vector<uint16_t> present;
  for (size_t g = 0; g < strike.glyphs.size(); ++g) {
    if (strike.glyphs[g] != nullptr) present.push_back(static_cast<uint16_t>(g));
  }
  std::vector<OtbGlyphMetrics> metrics;
  metrics.reserve(present.size());
  for (uint16_t g : present) metrics.push_back(OtbMetricsOf(*strike.glyphs[g]));
  std::vector<IndexRun> runs;
  const bool oneBox = std::all_of(metrics.begin(), metrics.end(),
                                  [&](const OtbGlyphMetrics& m) { return m == metrics[0]; });
  if (oneBox && ImageBytes(metrics[0]) > 0) {
    const bool gaps = present.back() - present.front() + 1u != present.size();
    runs.push_back({gaps ? RunForm::Sparse : RunForm::Constant, present});
    return runs;
  }
  size_t i = 0;
  while (i < present.size()) {
    size_t end = i + 1;  // end of the consecutive range
    while (end < present.size() && present[end] == present[end - 1] + 1) ++end;
    size_t variedStart = i;
    for (size_t k = i; k < end;) {
      size_t same = k + 1;
      while (same < end && metrics[same] == metrics[k]) ++same;
      if (same - k >= MinConstantRun && ImageBytes(metrics[k]) > 0) {
        if (variedStart < k) {
          runs.push_back({RunForm::Varied,
                          {present.begin() + static_cast<long>(variedStart),
                           present.begin() + static_cast<long>(k)}});
        }
        runs.push_back(
            {RunForm::Constant,
             {present.begin() + static_cast<long>(k), present.begin() + static_cast<long>(same)}});
        variedStart = same;
      }
      k = same;
    }
    if (variedStart < end) {
      runs.push_back({RunForm::Varied,
                      {present.begin() + static_cast<long>(variedStart),
                       present.begin() + static_cast<long>(end)}});
    }
    i = end;
  }
  return runs;
}

// One subtable and its images; the subtable's body goes to sub, the images to ebdt.
void PutRun(const OtbStrike& strike, const IndexRun& run, OtbTable& sub, OtbTable& ebdt,
            std::vector<uint8_t>& scratch) {
  const Font& font = *strike.font;
  const uint32_t imageStart = static_cast<uint32_t>(ebdt.bytes.size());
  if (run.form != RunForm::Varied) {
    const OtbGlyphMetrics m = OtbMetricsOf(*strike.glyphs[run.glyphs[0]]);
    OtbPut16(sub, run.form == RunForm::Constant ? 2 : 5);  // index format
    OtbPut16(sub, 5);                                      // bit-aligned images, metrics here
    OtbPut32(sub, imageStart);
    OtbPut32(sub, ImageBytes(m));
    PutBigMetrics(sub, m);
    if (run.form == RunForm::Sparse) {
      OtbPut32(sub, static_cast<uint32_t>(run.glyphs.size()));
      for (uint16_t g : run.glyphs) OtbPut16(sub, g);
      OtbPadTo4(sub);
    }
    for (uint16_t g : run.glyphs)
      AppendBitAlignedImage(font, *strike.glyphs[g], ebdt.bytes, scratch);
    return;
  }
  // Small metrics before each bit-aligned image; 16-bit offsets when the run's images allow.
  std::vector<uint32_t> offsets;
  offsets.reserve(run.glyphs.size() + 1);
  for (uint16_t g : run.glyphs) {
    offsets.push_back(static_cast<uint32_t>(ebdt.bytes.size()) - imageStart);
    const Glyph& glyph = *strike.glyphs[g];
    PutSmallMetrics(ebdt, OtbMetricsOf(glyph));
    AppendBitAlignedImage(font, glyph, ebdt.bytes, scratch);
  }
  offsets.push_back(static_cast<uint32_t>(ebdt.bytes.size()) - imageStart);
  const bool shortOffsets = offsets.back() <= 0xFFFF;
  OtbPut16(sub, shortOffsets ? 3 : 1);
  OtbPut16(sub, 2);  // small metrics, bit-aligned image
  OtbPut32(sub, imageStart);
  for (uint32_t offset : offsets) {
    if (shortOffsets) {
      OtbPut16(sub, offset);
    } else {
      OtbPut32(sub, offset);
    }
  }
  OtbPadTo4(sub);
}

struct LineMetrics {
  int32_t widthMax = 0, minOriginSb = 127, minAdvanceSb = 127, maxBeforeBl = -128, minAfterBl = 127;
  int32_t maxAdvance = 0;
  int32_t reach = 0;  // farthest any pixel lies from its glyph's origin, across or up and down
};

LineMetrics MeasureStrike(const OtbStrike& strike) {
  LineMetrics lm;
  for (const Glyph* glyph : strike.glyphs) {
    if (glyph == nullptr) continue;
    const OtbGlyphMetrics m = OtbMetricsOf(*glyph);
    lm.widthMax = std::max<int32_t>(lm.widthMax, m.width);
    lm.minOriginSb = std::min<int32_t>(lm.minOriginSb, m.bearingX);
    lm.minAdvanceSb = std::min<int32_t>(lm.minAdvanceSb, m.advance - (m.bearingX + m.width));
    lm.maxBeforeBl = std::max<int32_t>(lm.maxBeforeBl, m.bearingY);
    lm.minAfterBl = std::min<int32_t>(lm.minAfterBl, m.bearingY - m.height);
    lm.maxAdvance = std::max<int32_t>(lm.maxAdvance, m.advance);
    if (m.width != 0 && m.height != 0) {
      lm.reach = std::max({lm.reach, m.bearingX + m.width, -m.bearingX, int32_t{m.bearingY},
                           m.height - m.bearingY});
    }
  }
  return lm;
}

void PutLineMetrics(OtbTable& t, const OtbStrike& strike) {
  const LineMetrics lm = MeasureStrike(strike);
  // FreeType takes minOriginSB + widthMax + minAdvanceSB for the size's largest advance, and
  // cairo draws a line only that far (or the line height, if more) around its first and last
  // glyph origins. So minAdvanceSB is raised from the least right side bearing until the sum
  // is the largest advance, and beyond it where a glyph reaches past the line height.
  const int32_t minOriginSb = std::clamp(lm.minOriginSb, -128, 127);
  const int32_t lineHeight = strike.ascent + std::abs(int32_t{strike.descender});
  const int32_t span = lm.reach > lineHeight ? std::max(lm.maxAdvance, lm.reach) : lm.maxAdvance;
  const int32_t minAdvanceSb = std::max(lm.minAdvanceSb, span - lm.widthMax - minOriginSb);
  OtbPutS8(t, strike.ascent);
  OtbPutS8(t, strike.descender);
  OtbPut8(t, static_cast<uint32_t>(lm.widthMax));
  OtbPutS8(t, 1);  // caret slope: upright
  OtbPutS8(t, 0);
  OtbPutS8(t, 0);  // caret offset
  OtbPutS8(t, minOriginSb);
  OtbPutS8(t, std::clamp(minAdvanceSb, -128, 127));
  OtbPutS8(t, std::clamp(lm.maxBeforeBl, -128, 127));
  OtbPutS8(t, std::clamp(lm.minAfterBl, -128, 127));
  OtbPut16(t, 0);  // padding
}

// An upper bound of EBDT's size, so that it grows once.
size_t ImageDataBound(const OtbPlan& plan) {
  size_t bytes = 4;
  for (const OtbStrike& strike : plan.strikes) {
    for (const Glyph* glyph : strike.glyphs) {
      if (glyph != nullptr) bytes += 5 + ImageBytes(OtbMetricsOf(*glyph));
    }
  }
  return bytes;
}

}  // namespace

void BuildBitmapTables(const OtbPlan& plan, OtbTable& eblc, OtbTable& ebdt) {
  std::vector<uint8_t> scratch;
  ebdt.bytes.reserve(ImageDataBound(plan));
  OtbPut32(ebdt, 0x00020000);
  OtbPut32(eblc, 0x00020000);
  OtbPut32(eblc, static_cast<uint32_t>(plan.strikes.size()));
  const size_t sizeTables = eblc.bytes.size();
  eblc.bytes.resize(sizeTables + SizeTableBytes * plan.strikes.size(), 0);
  for (size_t s = 0; s < plan.strikes.size(); ++s) {
    const OtbStrike& strike = plan.strikes[s];
    const std::vector<IndexRun> runs = PlanRuns(strike);
    // The array of (first id, last id, offset) entries, then the subtables it points to.
    const size_t arrayStart = eblc.bytes.size();
    OtbTable subtables;
    std::vector<uint32_t> subtableOffsets;
    for (const IndexRun& run : runs) {
      subtableOffsets.push_back(static_cast<uint32_t>(subtables.bytes.size()));
      PutRun(strike, run, subtables, ebdt, scratch);
    }
    const uint32_t arrayBytes = static_cast<uint32_t>(8 * runs.size());
    for (size_t r = 0; r < runs.size(); ++r) {
      OtbPut16(eblc, runs[r].glyphs.front());
      OtbPut16(eblc, runs[r].glyphs.back());
      OtbPut32(eblc, arrayBytes + subtableOffsets[r]);
    }
    eblc.bytes.insert(eblc.bytes.end(), subtables.bytes.begin(), subtables.bytes.end());

    OtbTable size;
    OtbPut32(size, static_cast<uint32_t>(arrayStart));
    OtbPut32(size, static_cast<uint32_t>(eblc.bytes.size() - arrayStart));
    OtbPut32(size, static_cast<uint32_t>(runs.size()));
    OtbPut32(size, 0);  // colorRef
    PutLineMetrics(size, strike);
    size.bytes.resize(size.bytes.size() + 12, 0);  // no vertical line metrics
    OtbPut16(size, runs.front().glyphs.front());
    OtbPut16(size, runs.back().glyphs.back());
    OtbPut8(size, strike.ppem);
    OtbPut8(size, strike.ppem);
    OtbPut8(size, 1);     // bit depth
    OtbPut8(size, 0x01);  // horizontal metrics
    std::copy(size.bytes.begin(), size.bytes.end(),
              eblc.bytes.begin() + static_cast<long>(sizeTables + SizeTableBytes * s));
  }
}
