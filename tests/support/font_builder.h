#pragma once
// Fonts built by hand, without the BDF reader, for the tests of the metrics, the glyph
// transforms and the PCF writer.
#include <cstdint>
#include <string>
#include <vector>

#include "font/font_model.h"

namespace testsupport {

CharMetrics M(int lb, int rb, int adv, int asc, int desc, int attr = 0);

struct GlyphPlan {
  int32_t code = -1;  // -1 for an unencoded glyph
  CharMetrics metrics;
  std::vector<uint8_t> image;  // rows x padded row bytes in the font's layout; bytes left out are 0
  std::string name = {};       // the glyph's name; none (atom 0) when empty
  int32_t scalableWidth = 0;
};

struct PropertyPlan {
  std::string name;
  bool isString = false;
  std::string text;   // string value
  int32_t value = 0;  // integer value
};

struct FontPlan {
  GlyphFormat format;
  std::vector<GlyphPlan> glyphs;
  std::vector<PropertyPlan> properties;
  int cellAscent = 0;
  int cellDescent = 0;
  uint16_t defaultChar = 0;
  // Fold the bounds over all glyphs and over the encoded ones, and copy them to the ink
  // bounds, as the metrics steps do for a font without ink metrics.
  bool bounds = false;
  // Ink records equal to the glyph metrics, with hasInkMetrics set in both infos.
  bool ink = false;
};

// A font as the reader hands it to the metrics steps: the glyphs in plan order with an
// image of their box's size, names and widths; the code rectangle (256..0 when nothing is
// encoded) with its row-major table and allEncoded; the image totals per pad; the cell
// and the properties. Bounds and ink only as the plan asks.
Font BuildFont(const FontPlan& plan);

// The bytes of glyph index's image at the font's pad; empty when it has none.
std::vector<uint8_t> ImageOf(const Font& font, size_t index);

}  // namespace testsupport
