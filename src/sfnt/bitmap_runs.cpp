#include "sfnt/bitmap_runs.h"

#include <algorithm>

namespace {

// A run of at least this many glyphs of one box is stored with its metrics once (index
// format 2); shorter ones cost more in subtable headers than they save.
constexpr uint32_t MinConstantRun = 8;

}  // namespace

std::vector<SfntIndexRun> SfntIndexRuns(const SfntStrike& strike) {
  std::vector<uint16_t> present;
  for (size_t g = 0; g < strike.glyphs.size(); ++g) {
    if (strike.glyphs[g] != nullptr) present.push_back(static_cast<uint16_t>(g));
  }
  std::vector<SfntGlyphMetrics> metrics;
  metrics.reserve(present.size());
  for (uint16_t g : present) metrics.push_back(SfntMetricsOf(*strike.glyphs[g]));
  std::vector<SfntIndexRun> runs;
  const bool oneBox = std::all_of(metrics.begin(), metrics.end(),
                                  [&](const SfntGlyphMetrics& m) { return m == metrics[0]; });
  if (oneBox && SfntImageBytes(metrics[0]) > 0) {
    const bool gaps = present.back() - present.front() + 1u != present.size();
    runs.push_back({gaps ? SfntRunForm::Sparse : SfntRunForm::Constant, present});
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
      if (same - k >= MinConstantRun && SfntImageBytes(metrics[k]) > 0) {
        if (variedStart < k) {
          runs.push_back({SfntRunForm::Varied,
                          {present.begin() + static_cast<long>(variedStart),
                           present.begin() + static_cast<long>(k)}});
        }
        runs.push_back(
            {SfntRunForm::Constant,
             {present.begin() + static_cast<long>(k), present.begin() + static_cast<long>(same)}});
        variedStart = same;
      }
      k = same;
    }
    if (variedStart < end) {
      runs.push_back({SfntRunForm::Varied,
                      {present.begin() + static_cast<long>(variedStart),
                       present.begin() + static_cast<long>(end)}});
    }
    i = end;
  }
  return runs;
}
