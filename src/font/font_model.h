#pragma once
// The in-memory form of one bitmap font.
#include <cstdint>
#include <memory>
#include <vector>

#include "font/atom_table.h"
#include "font/glyph_code_lists.h"
#include "font/glyph_format.h"
#include "font/glyph_image_store.h"
#include "font/glyph_names.h"
#include "font/status.h"

// The rounding of image rows to one glyph pad, worked out once for loops over many glyphs:
// a row's bytes rounded up to whole pads, or 0 for a pad that does not exist.
struct RowPadding {
  int32_t round = 0;
  int32_t mask = 0;
};

inline RowPadding RowPaddingOf(int32_t glyphPad) {
  if (glyphPad < 1 || glyphPad > 8 || (glyphPad & (glyphPad - 1)) != 0) return RowPadding{};
  return RowPadding{8 * glyphPad - 1, -glyphPad};
}

inline int32_t PaddedRowBytes(int32_t w, RowPadding padding) {
  return ((w + padding.round) >> 3) & padding.mask;
}

// Byte length of an image row w pixels wide padded to glyphPad bytes (0 for another pad).
inline int32_t PaddedRowBytes(int32_t w, int32_t glyphPad) {
  return PaddedRowBytes(w, RowPaddingOf(glyphPad));
}

struct CharMetrics {
  int16_t leftBearing = 0;
  int16_t rightBearing = 0;
  int16_t advance = 0;
  int16_t ascent = 0;
  int16_t descent = 0;
  uint16_t attributes = 0;
  bool operator==(const CharMetrics&) const = default;
};

constexpr CharMetrics EmptyMinMetrics{32767, 32767, 32767, 32767, 32767, 0xFFFF};
constexpr CharMetrics EmptyMaxMetrics{-32768, -32768, -32768, -32768, -32768, 0};

struct Glyph {
  CharMetrics glyphMetrics;
  uint8_t* bitmap = nullptr;  // in the font's image store; null when the image has no bytes
};

struct FontProperty {
  Atom nameAtom = 0;
  int32_t value = 0;  // integer value, or the Atom of a string value
};

struct FontInfo {
  uint16_t minColumn = 0;
  uint16_t maxColumn = 0;
  uint16_t minRow = 0;
  uint16_t maxRow = 0;
  uint16_t defaultChar = 0;
  bool noGlyphOverlap = false;
  bool terminalCell = false;
  bool uniformMetrics = false;
  bool uniformWidth = false;
  bool inkWithinCell = false;
  bool hasInkMetrics = false;
  bool allEncoded = false;
  uint8_t direction = 0;  // 0 left to right, 1 right to left
  int16_t greatestOverlap = -32768;
  CharMetrics maxMetrics = EmptyMaxMetrics;
  CharMetrics minMetrics = EmptyMinMetrics;
  CharMetrics inkMaxMetrics = EmptyMaxMetrics;
  CharMetrics inkMinMetrics = EmptyMinMetrics;
  int16_t cellAscent = 0;
  int16_t cellDescent = 0;
  int32_t propertyCount = 0;
  std::vector<FontProperty> properties;
  std::vector<uint8_t> propertyIsString;
};

struct BitmapFontExtra {
  GlyphNames names;
  std::vector<int32_t> scalableWidths;
  int32_t bitmapBytesByPad[4] = {0, 0, 0, 0};  // pads 1, 2, 4, 8
  FontInfo allGlyphInfo;
  // Empty unless the font was read from a console font with a Unicode table.
  GlyphCodeLists codeLists;
  // Bytes of font data the font was read from (decompressed): what bounds the images
  // made from it, enlarged ones too (font/image_budget.h).
  int64_t sourceBytes = 0;
  // How many of the properties, the first ones, the source file held; the reader added the
  // rest (FONT, RESOLUTION, ... as a PCF holds them). -1: all came from the file.
  int32_t sourceProperties = -1;
};

struct BitmapFont {
  GlyphImageStore images;  // holds every glyph's bitmap
  int32_t glyphCount = 0;
  std::vector<Glyph> glyphs;
  std::vector<CharMetrics> glyphInk;  // empty when the font has no ink metrics
  std::vector<Glyph*> encodingTable;  // row-major rectangle; entries point into glyphs
  Glyph* defaultGlyph = nullptr;
  std::unique_ptr<BitmapFontExtra> extra;
};

struct Font;

// Code forms for the lookups: 0 and 1 one byte per code, 2 a 16-bit column index,
// 3 two bytes as row and column.
using LookupGlyphsOp = StatusCode (*)(const Font& font, int32_t count, const uint8_t* codes,
                                      int codeForm, int32_t* outCount, const Glyph** outList);
using LookupMetricsOp = StatusCode (*)(const Font& font, int32_t count, const uint8_t* codes,
                                       int codeForm, int32_t* outCount,
                                       const CharMetrics** outList);
using ReleaseFontOp = void (*)(std::unique_ptr<Font> font);

struct Font {
  FontInfo fontInfo;
  GlyphFormat glyphFormat;
  LookupGlyphsOp lookupGlyphs = nullptr;
  LookupMetricsOp lookupMetrics = nullptr;
  ReleaseFontOp release = nullptr;
  std::unique_ptr<BitmapFont> bitmapFont;
};

// A font frees everything it holds when it goes (its arrays and images own their memory);
// this is the release entry of every font the readers make.
inline void ReleaseFont(std::unique_ptr<Font> font) { font.reset(); }

// Index of a glyph of the font's glyph array.
inline int32_t GlyphIndex(const BitmapFont& bitmapFont, const Glyph* glyph) {
  return static_cast<int32_t>(glyph - bitmapFont.glyphs.data());
}
