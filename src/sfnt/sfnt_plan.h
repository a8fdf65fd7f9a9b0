#pragma once
// What an OpenType font will hold, as its tables are built from it: its glyphs in glyph-id
// order, the Unicode code point of each, the strikes (one per pixel size) with the source
// glyph of every glyph id, the advances of hmtx with the units per em that make them exact,
// and the family and style.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "font/font_model.h"
#include "platform/failure.h"
#include "sfnt/sfnt_style.h"

struct GlyfOutlines;

// Glyph metrics as the bitmap tables store them: every field one byte.
struct SfntGlyphMetrics {
  uint8_t width = 0;
  uint8_t height = 0;
  int8_t bearingX = 0;  // origin to the left column
  int8_t bearingY = 0;  // baseline up to the top row
  uint8_t advance = 0;
  bool operator==(const SfntGlyphMetrics&) const = default;
};

struct SfntStrike {
  const Font* font = nullptr;
  std::string name;  // for messages
  uint8_t ppem = 0;
  int8_t ascent = 0;     // FONT_ASCENT
  int8_t descender = 0;  // -FONT_DESCENT, as the line metrics hold it
  // Per glyph id: the glyph drawn, or null where this size lacks the glyph. Glyph 0 is
  // always there: the default character, else a blank of the size's most common box.
  std::vector<const Glyph*> glyphs;
  std::unique_ptr<Glyph> blank;
};

struct SfntPlan {
  std::vector<SfntStrike> strikes;  // ascending pixel size
  size_t primary = 0;               // the strike whose advances hmtx holds exactly
  bool advancesExact = true;        // hmtx is exact for every strike
  uint32_t glyphCount = 0;
  std::vector<std::pair<uint32_t, uint16_t>> codePoints;  // (code point, glyph id), ascending
  std::vector<uint16_t> advances;                         // hmtx, per glyph id, font units
  std::vector<int16_t> leftBearings;                      // hmtx, per glyph id, font units
  uint16_t unitsPerEm = 0;
  uint32_t unmappedCodes = 0;  // encoded glyphs with no Unicode code point
  SfntStyle style;             // of the smallest size
  // The glyphs' outlines in glyph-id order, hmtx's left side bearings their left edges;
  // none for a font of bitmaps only. The glyf table takes their bytes when it is built:
  // they are made for it alone, and they are the largest part of the file.
  GlyfOutlines* outlines = nullptr;
  // Set while the outlines are still being made: completes them (outlines, left side
  // bearings) before the first table that reads them is built; false with the reason when
  // they cannot be stored.
  std::function<bool(Failure*)> finishOutlines;
  // The pixel size the full name ends in ("Terminus 16px"), 0 for none.
  uint8_t fullNamePixels = 0;
};

// Metrics of a glyph the plan accepted (so every field fits its byte).
inline SfntGlyphMetrics SfntMetricsOf(const Glyph& glyph) {
  const CharMetrics& m = glyph.glyphMetrics;
  SfntGlyphMetrics out;
  out.width = static_cast<uint8_t>(m.rightBearing - m.leftBearing);
  out.height = static_cast<uint8_t>(m.ascent + m.descent);
  out.bearingX = static_cast<int8_t>(m.leftBearing);
  out.bearingY = static_cast<int8_t>(m.ascent);
  out.advance = static_cast<uint8_t>(m.advance);
  return out;
}

// Pixels at a strike's size in font units, rounded to the nearest (halves away from zero).
inline int32_t SfntFontUnits(const SfntPlan& plan, int32_t pixels, uint8_t ppem) {
  const int64_t numerator = int64_t{pixels} * plan.unitsPerEm, half = ppem / 2;
  return static_cast<int32_t>(numerator >= 0 ? (numerator + half) / ppem
                                             : -((-numerator + half) / ppem));
}
