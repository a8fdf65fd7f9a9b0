#pragma once
// The glyphs of a font file, ready to be shown: each image with its code, in one plain
// layout, and the font's name and size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "font/font_model.h"
#include "platform/failure.h"

constexpr uint32_t NoPreviewCodePoint = 0xFFFFFFFFu;

struct PreviewGlyph {
  uint16_t code = 0;  // row in the high byte, column in the low byte
  CharMetrics metrics;
  size_t imageOffset = 0;                   // into FontPreview::images
  uint32_t codePoint = NoPreviewCodePoint;  // the character, where the charset tells one
  // The set pixels' box, in the same terms as metrics; all zero for a blank glyph.
  CharMetrics ink;
  uint32_t nameStart = 0;  // into FontPreview::names; nameLength 0: the glyph has none
  uint32_t nameLength = 0;
};

struct FontPreview {
  std::string fontName;     // the FONT property; empty when the font has none
  int32_t pointSize = 0;    // POINT_SIZE in tenths of a point; 0 when unknown
  int32_t pixelSize = 0;    // PIXEL_SIZE, else the cell height
  int32_t resolutionX = 0;  // RESOLUTION_X and RESOLUTION_Y; 0 when unknown
  int32_t resolutionY = 0;
  int32_t glyphCount = 0;     // every glyph of the font, with a code or not
  int32_t defaultGlyph = -1;  // index into glyphs of the default character; -1: none
  CharMetrics minBounds;      // the box that holds every glyph
  CharMetrics maxBounds;
  std::vector<PreviewGlyph> glyphs;  // the glyphs that have a code, in code order
  // Image rows of (width + 7) / 8 bytes, leftmost pixel in the high bit, top row first.
  std::vector<uint8_t> images;
  std::string names;  // the glyph names one after the other
  // (code point, index into glyphs) sorted by code point: the glyphs text is drawn with.
  std::vector<std::pair<uint32_t, uint32_t>> byCodePoint;
};

inline std::string_view PreviewGlyphName(const FontPreview& preview, const PreviewGlyph& g) {
  return std::string_view(preview.names).substr(g.nameStart, g.nameLength);
}

// The glyph that draws the character; none when the font has no glyph for it.
const PreviewGlyph* FindPreviewGlyph(const FontPreview& preview, uint32_t codePoint);

// What a glyph is, in a line: "U+0041 'A' (code 0x41), name A, advance 8, box 7×10 at
// (0, -2), ink 5×7 at (1, 0)"; a glyph of no character shows its code alone.
std::string DescribePreviewGlyph(const FontPreview& preview, const PreviewGlyph& g);

// The glyphs a line of text is drawn with, one per character; a character the font has no
// glyph for takes the font's default glyph, or is left out when there is none.
std::vector<const PreviewGlyph*> PreviewTextGlyphs(const FontPreview& preview,
                                                   const std::u32string& text);

inline int32_t PreviewGlyphWidth(const PreviewGlyph& g) {
  return int32_t{g.metrics.rightBearing} - g.metrics.leftBearing;
}
inline int32_t PreviewGlyphHeight(const PreviewGlyph& g) {
  return int32_t{g.metrics.ascent} + g.metrics.descent;
}
inline int32_t PreviewRowBytes(const PreviewGlyph& g) {
  const int32_t w = PreviewGlyphWidth(g);
  return w > 0 ? (w + 7) / 8 : 0;
}
// Whether pixel (x, y) of the glyph's box is set; x from the left, y from the top.
inline bool PreviewPixel(const FontPreview& preview, const PreviewGlyph& g, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= PreviewGlyphWidth(g) || y >= PreviewGlyphHeight(g)) return false;
  const uint8_t byte =
      preview
          .images[g.imageOffset + static_cast<size_t>(y) * static_cast<size_t>(PreviewRowBytes(g)) +
                  static_cast<size_t>(x >> 3)];
  return (byte & (0x80 >> (x & 7))) != 0;
}

// Takes the glyphs of a font read in any layout. False when memory ran out.
bool BuildFontPreview(const Font& font, FontPreview& preview);

// Reads a BDF or PCF file, plain or compressed. False, with the reason in failure when given
// ("not a BDF, HEX, OTB, PCF or PSF font", "line 12: expected ENCODING", ...), when it cannot be shown.
bool LoadFontPreview(const std::string& path, FontPreview& preview, Failure* failure);
