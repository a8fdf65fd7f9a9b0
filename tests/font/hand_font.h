#pragma once
// The short forms the metrics and transform tests build their fonts with.
#include <cstdint>
#include <vector>

#include "font/font_model.h"
#include "support/font_builder.h"

namespace handfont {

using testsupport::GlyphPlan;
using testsupport::ImageOf;
using testsupport::M;

// A font as the reader leaves it before the metrics steps (no bounds, no ink).
inline Font MakeFont(const std::vector<GlyphPlan>& plans, GlyphFormat format = {},
                     int cellAscent = 0, int cellDescent = 0) {
  return testsupport::BuildFont({format, plans, {}, cellAscent, cellDescent});
}

inline GlyphFormat Format(uint8_t bitOrder, uint8_t byteOrder, uint8_t pad, uint8_t unit) {
  return GlyphFormat{bitOrder, byteOrder, pad, unit};
}

}  // namespace handfont
