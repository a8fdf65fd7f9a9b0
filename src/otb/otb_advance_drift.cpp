#include "otb/otb_advance_drift.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The largest difference, in hundredths of a pixel, between a glyph's own advance and the
// hmtx advance scaled to the strike's size.
int64_t LargestDrift(const SfntPlan& plan, const SfntStrike& strike) {
  int64_t largest = 0;
  for (uint32_t g = 0; g < plan.glyphCount; ++g) {
    const Glyph* glyph = strike.glyphs[g];
    if (glyph == nullptr) continue;
    const int64_t scaled = int64_t{plan.advances[g]} * strike.ppem * 100;
    const int64_t own = int64_t{glyph->glyphMetrics.advance} * plan.unitsPerEm * 100;
    const int64_t drift = (std::llabs(scaled - own) + plan.unitsPerEm / 2) / plan.unitsPerEm;
    if (drift > largest) largest = drift;
  }
  return largest;
}

// "1.5", "3", "0.25".
std::string Pixels(int64_t hundredths) {
  std::string text = std::to_string(hundredths / 100);
  const int64_t part = hundredths % 100;
  if (part != 0) {
    text += '.';
    text += static_cast<char>('0' + part / 10);
    if (part % 10 != 0) text += static_cast<char>('0' + part % 10);
  }
  return text;
}

}  // namespace

std::string OtbAdvanceDriftWarning(const SfntPlan& plan) {
  if (plan.advancesExact) return {};
  std::string sizes;
  for (const SfntStrike& strike : plan.strikes) {
    if (&strike == &plan.strikes[plan.primary]) continue;
    const int64_t drift = LargestDrift(plan, strike);
    if (drift == 0) continue;
    if (!sizes.empty()) sizes += ", ";
    sizes += "up to " + Pixels(drift) + (drift == 100 ? " pixel" : " pixels") + " at " +
             std::to_string(strike.ppem) + " pixels";
  }
  if (sizes.empty()) return {};
  return "the advances do not scale with the " + std::to_string(plan.strikes[plan.primary].ppem) +
         "-pixel size's, so Pango and HarfBuzz will space glyphs off by " + sizes +
         "; -d DIR instead of -o writes one file per size, each spaced exactly";
}
