#include "sfnt/eblc_table.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "sfnt/bitmap_runs.h"
#include "sfnt/ebdt_table.h"
#include "sfnt/sfnt_metrics.h"

namespace {

BigGlyphMetrics BigMetricsOf(const SfntGlyphMetrics& m) {
  BigGlyphMetrics big;  // the vertical metrics stay 0: this font has none
  big.height = m.height;
  big.width = m.width;
  big.horiBearingX = m.bearingX;
  big.horiBearingY = m.bearingY;
  big.horiAdvance = m.advance;
  return big;
}

// One run's index subtable; imageStart is where its images begin in EBDT, and it returns
// where the next run's begin.
uint32_t PutIndexSubtable(const SfntStrike& strike, const SfntIndexRun& run, uint32_t imageStart,
                          TableWriter& out) {
  if (run.form != SfntRunForm::Varied) {
    const SfntGlyphMetrics m = SfntMetricsOf(*strike.glyphs[run.glyphs[0]]);
    const bool sparse = run.form == SfntRunForm::Sparse;
    SfntPutRecord(out, IndexSubHeader{static_cast<uint16_t>(sparse ? 5 : 2), 5, imageStart});
    SfntPutField(out, SfntImageBytes(m));
    SfntPutRecord(out, BigMetricsOf(m));
    if (sparse) {
      SfntPutField(out, static_cast<uint32_t>(run.glyphs.size()));
      for (uint16_t g : run.glyphs) SfntPutField(out, g);
      TablePadTo4(out);
    }
    return imageStart + SfntStoredBytes(run.form, m) * static_cast<uint32_t>(run.glyphs.size());
  }
  // An offset per glyph and one past the last; 16 bits each when the run's images allow.
  std::vector<uint32_t> offsets;
  offsets.reserve(run.glyphs.size() + 1);
  uint32_t offset = 0;
  for (uint16_t g : run.glyphs) {
    offsets.push_back(offset);
    offset += SfntStoredBytes(run.form, SfntMetricsOf(*strike.glyphs[g]));
  }
  offsets.push_back(offset);
  const bool shortOffsets = offset <= 0xFFFF;
  SfntPutRecord(out, IndexSubHeader{static_cast<uint16_t>(shortOffsets ? 3 : 1), 2, imageStart});
  for (uint32_t at : offsets) {
    if (shortOffsets) {
      SfntPutField(out, static_cast<uint16_t>(at));
    } else {
      SfntPutField(out, at);
    }
  }
  TablePadTo4(out);
  return imageStart + offset;
}

SbitLineMetrics LineMetricsOf(const SfntStrike& strike, const SfntCaretSlope& caret) {
  int32_t widthMax = 0, minOriginSb = 127, minAdvanceSb = 127, maxBeforeBl = -128, minAfterBl = 127;
  int32_t maxAdvance = 0;
  int32_t reach = 0;  // farthest any pixel lies from its glyph's origin, across or up and down
  for (const Glyph* glyph : strike.glyphs) {
    if (glyph == nullptr) continue;
    const SfntGlyphMetrics m = SfntMetricsOf(*glyph);
    widthMax = std::max<int32_t>(widthMax, m.width);
    minOriginSb = std::min<int32_t>(minOriginSb, m.bearingX);
    minAdvanceSb = std::min<int32_t>(minAdvanceSb, m.advance - (m.bearingX + m.width));
    maxBeforeBl = std::max<int32_t>(maxBeforeBl, m.bearingY);
    minAfterBl = std::min<int32_t>(minAfterBl, m.bearingY - m.height);
    maxAdvance = std::max<int32_t>(maxAdvance, m.advance);
    if (m.width != 0 && m.height != 0) {
      reach = std::max({reach, m.bearingX + m.width, -m.bearingX, int32_t{m.bearingY},
                        m.height - m.bearingY});
    }
  }
  auto byte = [](int32_t v) { return static_cast<int8_t>(std::clamp(v, -128, 127)); };
  // FreeType takes minOriginSB + widthMax + minAdvanceSB for the size's largest advance, and
  // cairo draws a line only that far (or the line height, if more) around its first and last
  // glyph origins. So minAdvanceSB is raised from the least right side bearing until the sum
  // is the largest advance, and beyond it where a glyph reaches past the line height.
  minOriginSb = std::clamp(minOriginSb, -128, 127);
  const int32_t lineHeight = strike.ascent + std::abs(int32_t{strike.descender});
  const int32_t span = reach > lineHeight ? std::max(maxAdvance, reach) : maxAdvance;
  minAdvanceSb = std::max(minAdvanceSb, span - widthMax - minOriginSb);
  SbitLineMetrics lm;
  lm.ascender = strike.ascent;
  lm.descender = strike.descender;
  lm.widthMax = static_cast<uint8_t>(widthMax);
  lm.caretSlopeNumerator = static_cast<int8_t>(caret.rise);
  lm.caretSlopeDenominator = static_cast<int8_t>(caret.run);
  lm.minOriginSB = byte(minOriginSb);
  lm.minAdvanceSB = byte(minAdvanceSb);
  lm.maxBeforeBL = byte(maxBeforeBl);
  lm.minAfterBL = byte(minAfterBl);
  return lm;
}

}  // namespace

void BuildEblcTable(const SfntPlan& plan, const SfntNeeds&, TableWriter& out) {
  // Each strike's array of (first id, last id, offset) entries and the subtables it points
  // to, after the header and every strike's size record.
  const size_t strikes = plan.strikes.size();
  const SfntCaretSlope caret = SfntCaretSlopeOf(plan, 127, 127);
  std::vector<TableWriter> arrays(strikes);
  std::vector<BitmapSizeRecord> sizes(strikes);
  uint32_t imageStart = SfntFirstImageOffset;
  uint32_t arrayStart = static_cast<uint32_t>(SfntRecordBytes<EblcHeader>() +
                                              SfntRecordBytes<BitmapSizeRecord>() * strikes);
  for (size_t s = 0; s < strikes; ++s) {
    const SfntStrike& strike = plan.strikes[s];
    const std::vector<SfntIndexRun> runs = SfntIndexRuns(strike);
    TableWriter subtables;
    std::vector<uint32_t> subtableOffsets;
    for (const SfntIndexRun& run : runs) {
      subtableOffsets.push_back(static_cast<uint32_t>(subtables.bytes.size()));
      imageStart = PutIndexSubtable(strike, run, imageStart, subtables);
    }
    TableWriter& array = arrays[s];
    const uint32_t arrayBytes =
        static_cast<uint32_t>(SfntRecordBytes<IndexSubTableArrayEntry>() * runs.size());
    for (size_t r = 0; r < runs.size(); ++r) {
      SfntPutRecord(array, IndexSubTableArrayEntry{runs[r].glyphs.front(), runs[r].glyphs.back(),
                                                   arrayBytes + subtableOffsets[r]});
    }
    TableAppend(array, subtables);

    BitmapSizeRecord& size = sizes[s];
    size.indexSubTableArrayOffset = arrayStart;
    size.indexTablesSize = static_cast<uint32_t>(array.bytes.size());
    size.numberOfIndexSubTables = static_cast<uint32_t>(runs.size());
    size.hori = LineMetricsOf(strike, caret);
    size.startGlyphIndex = runs.front().glyphs.front();
    size.endGlyphIndex = runs.back().glyphs.back();
    size.ppemX = size.ppemY = strike.ppem;
    size.bitDepth = 1;
    size.flags = BitmapHorizontalMetrics;
    arrayStart += size.indexTablesSize;
  }
  SfntPutRecord(out, EblcHeader{0x00020000, static_cast<uint32_t>(strikes)});
  for (const BitmapSizeRecord& size : sizes) SfntPutRecord(out, size);
  for (const TableWriter& array : arrays) TableAppend(out, array);
}
