#pragma once
// Small fonts built by hand for the metrics and transform tests, without the BDF reader.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "font/font_model.h"

namespace handfont {

inline CharMetrics M(int lb, int rb, int adv, int asc, int desc, int attr = 0) {
  return CharMetrics{static_cast<int16_t>(lb),  static_cast<int16_t>(rb),
                     static_cast<int16_t>(adv), static_cast<int16_t>(asc),
                     static_cast<int16_t>(desc), static_cast<uint16_t>(attr)};
}

struct GlyphSpec {
  int32_t code;               // -1 for an unencoded glyph
  CharMetrics metrics;
  std::vector<uint8_t> image;  // rows x padded row bytes in the font's format; empty = all zero
};

inline int32_t ImageSize(const CharMetrics& m, int pad) {
  const int32_t rows = m.ascent + m.descent;
  const int32_t rowBytes = PaddedRowBytes(m.rightBearing - m.leftBearing, pad);
  return rows > 0 && rowBytes > 0 ? rows * rowBytes : 0;
}

// A font laid out as the reader leaves it: glyphs in order, the code rectangle, its
// row-major table and allEncoded, the byte totals per pad.
inline Font MakeFont(const std::vector<GlyphSpec>& specs, GlyphFormat format = {},
                     int cellAscent = 0, int cellDescent = 0) {
  Font font;
  font.glyphFormat = format;
  font.fontInfo.cellAscent = static_cast<int16_t>(cellAscent);
  font.fontInfo.cellDescent = static_cast<int16_t>(cellDescent);
  font.bitmapFont = std::make_unique<BitmapFont>();
  BitmapFont& bf = *font.bitmapFont;
  bf.extra = std::make_unique<BitmapFontExtra>();
  bf.extra->allGlyphInfo.cellAscent = font.fontInfo.cellAscent;
  bf.extra->allGlyphInfo.cellDescent = font.fontInfo.cellDescent;
  bf.glyphCount = static_cast<int32_t>(specs.size());
  bf.glyphs.resize(specs.size());
  bf.extra->nameAtoms.assign(specs.size(), 0);
  bf.extra->scalableWidths.assign(specs.size(), 0);

  FontInfo& info = font.fontInfo;
  info.minRow = info.minColumn = 256;
  info.maxRow = info.maxColumn = 0;
  static constexpr int kPads[4] = {1, 2, 4, 8};
  for (size_t i = 0; i < specs.size(); ++i) {
    Glyph& g = bf.glyphs[i];
    g.glyphMetrics = specs[i].metrics;
    const int32_t size = ImageSize(g.glyphMetrics, format.glyphPad);
    if (size > 0) {
      g.bitmap = std::make_unique<uint8_t[]>(static_cast<size_t>(size));
      if (!specs[i].image.empty()) {
        std::memcpy(g.bitmap.get(), specs[i].image.data(),
                    std::min<size_t>(static_cast<size_t>(size), specs[i].image.size()));
      }
    }
    for (int p = 0; p < 4; ++p) bf.extra->bitmapBytesByPad[p] += ImageSize(g.glyphMetrics, kPads[p]);
    const int32_t code = specs[i].code;
    if (code < 0) continue;
    const uint16_t row = static_cast<uint16_t>(code >> 8), column = static_cast<uint16_t>(code & 0xFF);
    info.minRow = std::min(info.minRow, row);
    info.maxRow = std::max(info.maxRow, row);
    info.minColumn = std::min(info.minColumn, column);
    info.maxColumn = std::max(info.maxColumn, column);
  }
  info.allEncoded = true;
  if (info.minRow <= info.maxRow) {
    const int columns = info.maxColumn - info.minColumn + 1;
    bf.encodingTable.assign(static_cast<size_t>((info.maxRow - info.minRow + 1) * columns), nullptr);
    for (size_t i = 0; i < specs.size(); ++i) {
      const int32_t code = specs[i].code;
      if (code < 0) continue;
      bf.encodingTable[static_cast<size_t>(((code >> 8) - info.minRow) * columns +
                                           ((code & 0xFF) - info.minColumn))] = &bf.glyphs[i];
    }
    for (Glyph* g : bf.encodingTable) info.allEncoded = info.allEncoded && g != nullptr;
  }
  return font;
}

inline std::vector<uint8_t> ImageOf(const Font& font, size_t index) {
  const Glyph& g = font.bitmapFont->glyphs[index];
  const int32_t size = ImageSize(g.glyphMetrics, font.glyphFormat.glyphPad);
  if (!g.bitmap || size <= 0) return {};
  return std::vector<uint8_t>(g.bitmap.get(), g.bitmap.get() + size);
}

inline GlyphFormat Format(uint8_t bitOrder, uint8_t byteOrder, uint8_t pad, uint8_t unit) {
  return GlyphFormat{bitOrder, byteOrder, pad, unit};
}

}  // namespace handfont
