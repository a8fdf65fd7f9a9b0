#include "font/glyph_lookups.h"

#include <vector>

namespace {

// The glyph data of lookups: the glyph of each code, or defaultGlyph, or nothing.
template <typename Emit>
void LookupCodes(const Font& font, int32_t count, const uint8_t* codes, int codeForm,
                 const Glyph* defaultGlyph, Emit emit) {
  if (!font.bitmapFont || count <= 0 || !codes) return;
  const FontInfo& info = font.fontInfo;
  const std::vector<Glyph*>& table = font.bitmapFont->encodingTable;
  const uint32_t columns = info.minColumn <= info.maxColumn ? info.maxColumn - info.minColumn + 1u : 0u;
  const uint32_t rows = info.minRow <= info.maxRow ? info.maxRow - info.minRow + 1u : 0u;
  auto entry = [&](uint32_t index) -> const Glyph* {
    return index < table.size() ? table[index] : nullptr;
  };

  if (codeForm == 3) {
    for (int32_t i = 0; i < count; ++i) {
      const uint32_t row = uint32_t{codes[2 * i]} - info.minRow;
      const uint32_t column = uint32_t{codes[2 * i + 1]} - info.minColumn;
      const Glyph* glyph = row < rows && column < columns ? entry(row * columns + column) : nullptr;
      if (!glyph) glyph = defaultGlyph;
      if (glyph) emit(glyph);
    }
    return;
  }
  if (codeForm != 0 && codeForm != 1 && codeForm != 2) return;
  if (codeForm != 2 && info.minRow != 0) return;

  const bool everyCode = info.allEncoded && defaultGlyph;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t code = codeForm == 2 ? (uint32_t{codes[2 * i]} << 8) | codes[2 * i + 1] : codes[i];
    const uint32_t column = code - info.minColumn;
    const Glyph* glyph = column < columns ? entry(column) : nullptr;
    if (everyCode) {
      emit(glyph ? glyph : defaultGlyph);
      continue;
    }
    if (!glyph) glyph = defaultGlyph;
    if (glyph) emit(glyph);
  }
}

}  // namespace

StatusCode LookupGlyphs(const Font& font, int32_t count, const uint8_t* codes, int codeForm,
                        int32_t* outCount, const Glyph** outList) {
  int32_t n = 0;
  const Glyph* defaultGlyph = font.bitmapFont ? font.bitmapFont->defaultGlyph : nullptr;
  LookupCodes(font, count, codes, codeForm, defaultGlyph, [&](const Glyph* glyph) { outList[n++] = glyph; });
  *outCount = n;
  return StatusSuccess;
}

StatusCode LookupMetrics(const Font& font, int32_t count, const uint8_t* codes, int codeForm,
                         int32_t* outCount, const CharMetrics** outList) {
  // Stands in for every code without a glyph; the font's own default glyph is not used.
  static const Glyph placeholder{};
  int32_t n = 0;
  const BitmapFont* bitmapFont = font.bitmapFont.get();
  const bool ink = bitmapFont && !bitmapFont->glyphInk.empty() &&
                   bitmapFont->glyphInk.size() == bitmapFont->glyphs.size();
  LookupCodes(font, count, codes, codeForm, &placeholder, [&](const Glyph* glyph) {
    if (ink && glyph != &placeholder) {
      outList[n++] = &bitmapFont->glyphInk[static_cast<size_t>(GlyphIndex(*bitmapFont, glyph))];
    } else {
      outList[n++] = &glyph->glyphMetrics;
    }
  });
  *outCount = n;
  return StatusSuccess;
}
