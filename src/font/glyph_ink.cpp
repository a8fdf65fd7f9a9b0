#include "font/glyph_ink.h"

#include <cstring>
#include <new>

#include "font/font_bounds.h"
#include "font/info_flags.h"

namespace {

// Pixels examined in byte column i of a row w pixels wide with dataBytes data bytes.
inline int ExaminedPixels(int32_t i, int32_t w, int32_t dataBytes) {
  // The last byte may be partly used: a row 10 pixels wide has 2 data bytes, and 10 - 8 = 2 pixels
  // count in the second.
  return i == dataBytes - 1 ? static_cast<int>(w - 8 * (dataBytes - 1)) : 8;
}

// Pixel k counts from the left of the byte: k = 2 is 0x20 with the high bit first and 0x04 with
// the low bit first.
inline uint8_t PixelMask(int k, bool highBitFirst) {
  return static_cast<uint8_t>(highBitFirst ? 0x80u >> k : 1u << k);
}

bool RowIsBlank(const uint8_t* row, int32_t dataBytes) {
  for (int32_t i = 0; i < dataBytes; ++i) {
    if (row[i]) return false;
  }
  return true;
}

}  // namespace

bool AddInkMetrics(Font& font) {
  if (!font.bitmapFont) return false;
  BitmapFont& bitmapFont = *font.bitmapFont;
  try {
    bitmapFont.glyphInk.assign(bitmapFont.glyphs.size(), CharMetrics{});
  } catch (const std::bad_alloc&) {
    // The swap leaves the array empty, which is how the bounds and the metrics lookup recognise a
    // font without ink metrics.
    std::vector<CharMetrics>().swap(bitmapFont.glyphInk);
    font.fontInfo.hasInkMetrics = false;
    return false;
  }
  for (size_t i = 0; i < bitmapFont.glyphs.size(); ++i) {
    ComputeGlyphInk(font, bitmapFont.glyphs[i], bitmapFont.glyphInk[i]);
  }
  font.fontInfo.hasInkMetrics = true;
  return true;
}

void ComputeGlyphInk(const Font& font, const Glyph& glyph, CharMetrics& ink) {
  const CharMetrics& m = glyph.glyphMetrics;
  const bool highBitFirst = font.glyphFormat.bitOrder == HighBitFirst;
  const int32_t w = int32_t{m.rightBearing} - m.leftBearing;
  const int32_t h = int32_t{m.ascent} + m.descent;
  const int32_t dataBytes = (w + 7) >> 3;
  const int32_t rowBytes = PaddedRowBytes(w, font.glyphFormat.glyphPad);

  ink.advance = m.advance;
  ink.attributes = m.attributes;
  auto blank = [&] {
    ink.leftBearing = m.leftBearing;
    ink.rightBearing = m.leftBearing;
    ink.ascent = 0;
    ink.descent = 0;
  };
  const uint8_t* image = glyph.bitmap;
  // Boxes of zero or negative size end here, as does an invalid glyph pad, for which the row
  // length is 0. Such a glyph gets zero-width ink at its left bearing.
  if (!image || h <= 0 || dataBytes <= 0 || rowBytes < dataBytes) {
    blank();
    return;
  }
  auto row = [&](int32_t y) { return image + int64_t{y} * rowBytes; };

  int32_t top = 0;
  while (top < h && RowIsBlank(row(top), dataBytes)) ++top;
  if (top == h) {
    blank();
    return;
  }
  // No lower limit is needed in this search, because the row at top is known to have ink.
  int32_t bottom = h - 1;  // the last row with ink
  while (RowIsBlank(row(bottom), dataBytes)) --bottom;

  // OR of each byte column over the rows with ink (blank rows add nothing).
  uint8_t columns[8192];
  // A box is at most 65535 pixels wide, which makes 8192 data bytes, so the array holds any row;
  // only the part in use is cleared.
  std::memset(columns, 0, static_cast<size_t>(dataBytes));
  for (int32_t y = top; y <= bottom; ++y) {
    const uint8_t* r = row(y);
    for (int32_t i = 0; i < dataBytes; ++i) columns[i] |= r[i];
  }

  int32_t left = -1;
  for (int32_t i = 0; i < dataBytes && left < 0; ++i) {
    if (!columns[i]) continue;
    const int examined = ExaminedPixels(i, w, dataBytes);
    for (int k = 0; k < examined; ++k) {
      if (columns[i] & PixelMask(k, highBitFirst)) {
        left = 8 * i + k;
        break;
      }
    }
  }
  int32_t right = -1;
  for (int32_t i = dataBytes - 1; i >= 0 && right < 0; --i) {
    if (!columns[i]) continue;
    for (int k = ExaminedPixels(i, w, dataBytes) - 1; k >= 0; --k) {
      if (columns[i] & PixelMask(k, highBitFirst)) {
        right = 8 * i + k + 1;
        break;
      }
    }
  }
  // Set bits only beyond the box width: nothing to measure.
  if (left < 0 || right < 0) {
    blank();
    return;
  }

  // Blank rows come off both ends. With ascent 7, descent 2, top 1 and bottom 6, h is 9, so the
  // ink ascent is 7 - 1 = 6 and the ink descent is 2 - (8 - 6) = 0.
  ink.ascent = static_cast<int16_t>(m.ascent - top);
  ink.descent = static_cast<int16_t>(m.descent - (h - 1 - bottom));
  ink.leftBearing = static_cast<int16_t>(m.leftBearing + left);
  ink.rightBearing = static_cast<int16_t>(m.leftBearing + right);
}

void ComputeInkBounds(Font& font) {
  if (!font.bitmapFont || !font.bitmapFont->extra) return;
  BitmapFont& bitmapFont = *font.bitmapFont;
  FontInfo& all = bitmapFont.extra->allGlyphInfo;
  FontInfo& encoded = font.fontInfo;
  if (bitmapFont.glyphInk.empty() || bitmapFont.glyphInk.size() != bitmapFont.glyphs.size()) {
    all.inkMinMetrics = all.minMetrics;
    all.inkMaxMetrics = all.maxMetrics;
    encoded.inkMinMetrics = encoded.minMetrics;
    encoded.inkMaxMetrics = encoded.maxMetrics;
    return;
  }
  all.inkMinMetrics = EmptyMinMetrics;
  all.inkMaxMetrics = EmptyMaxMetrics;
  for (const CharMetrics& ink : bitmapFont.glyphInk)
    FoldMetrics(all.inkMinMetrics, all.inkMaxMetrics, ink);
  encoded.inkMinMetrics = EmptyMinMetrics;
  encoded.inkMaxMetrics = EmptyMaxMetrics;
  // A glyph's offset in the glyph array selects its ink, so the encoding table must point into
  // that same array.
  ForEachEncodedGlyph(font, [&](const Glyph& glyph) {
    FoldMetrics(encoded.inkMinMetrics, encoded.inkMaxMetrics,
                bitmapFont.glyphInk[static_cast<size_t>(GlyphIndex(bitmapFont, &glyph))]);
  });
}

void ComputeFlagsAndInk(Font& font) {
  if (!font.bitmapFont || !font.bitmapFont->extra) return;
  FontInfo& info = font.fontInfo;
  FontInfo& all = font.bitmapFont->extra->allGlyphInfo;
  ComputeInfoFlags(info);
  ComputeInfoFlags(all);
  if (info.uniformMetrics) AddInkMetrics(font);
  all.hasInkMetrics = info.hasInkMetrics;
  ComputeInkBounds(font);
}
