#include "sfnt/ebdt_table.h"

#include <vector>

#include "sfnt/bitmap_runs.h"
#include "sfnt/glyph_bits.h"

namespace {

// An upper bound of EBDT's size, so that it grows once.
size_t ImageDataBound(const SfntPlan& plan) {
  size_t bytes = SfntFirstImageOffset;
  for (const SfntStrike& strike : plan.strikes) {
    for (const Glyph* glyph : strike.glyphs) {
      if (glyph != nullptr) {
        bytes += SfntStoredBytes(SfntRunForm::Varied, SfntMetricsOf(*glyph));
      }
    }
  }
  return bytes;
}

}  // namespace

void BuildEbdtTable(const SfntPlan& plan, const SfntNeeds&, TableWriter& out) {
  std::vector<uint8_t> scratch;
  out.bytes.reserve(ImageDataBound(plan));
  SfntPutRecord(out, EbdtHeader{});
  for (const SfntStrike& strike : plan.strikes) {
    const Font& font = *strike.font;
    for (const SfntIndexRun& run : SfntIndexRuns(strike)) {
      for (uint16_t g : run.glyphs) {
        const Glyph& glyph = *strike.glyphs[g];
        if (run.form == SfntRunForm::Varied) {
          const SfntGlyphMetrics m = SfntMetricsOf(glyph);
          SfntPutRecord(out,
                        SmallGlyphMetrics{m.height, m.width, m.bearingX, m.bearingY, m.advance});
        }
        AppendBitAlignedImage(font, glyph, out.bytes, scratch);
      }
    }
  }
  TableSumAgain(out);  // the images went in unsummed
}
