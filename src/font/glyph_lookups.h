#pragma once
// The code-to-glyph and code-to-metrics lookups a read font carries.
#include <cstdint>

#include "font/font_model.h"

StatusCode LookupGlyphs(const Font& font, int32_t count, const uint8_t* codes, int codeForm,
                        int32_t* outCount, const Glyph** outList);
StatusCode LookupMetrics(const Font& font, int32_t count, const uint8_t* codes, int codeForm,
                         int32_t* outCount, const CharMetrics** outList);
