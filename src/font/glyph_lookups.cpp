/*
 * Turns runs of character codes into glyph or metrics pointers through the font's encoding table.
 * One shared loop decodes the codes and hands each result to the caller's emitter, which appends
 * it to the output list. The two lookups differ in what replaces a missing glyph: the font's
 * default glyph, if it has one, or an all-zero placeholder.
 */
#include "font/glyph_lookups.h"

#include <vector>

#include "font/glyph_geometry.h"

namespace {

// The glyph data of lookups: the glyph of each code, or defaultGlyph, or nothing.
template <typename Emit>
void LookupCodes(const Font& font, int32_t count, const uint8_t* codes, int codeForm,
                 const Glyph* defaultGlyph, Emit emit) {
  // Nothing is emitted on these inputs, so the callers report success with a count of 0.
  if (!font.bitmapFont || count <= 0 || !codes) return;
  const FontInfo& info = font.fontInfo;
  const std::vector<Glyph*>& table = font.bitmapFont->encodingTable;
  auto entry = [&](int32_t index) -> const Glyph* {
    const size_t i = static_cast<size_t>(index);
    return index >= 0 && i < table.size() ? table[i] : nullptr;
  };

  if (codeForm == 3) {
    for (int32_t i = 0; i < count; ++i) {
      // With minRow and minColumn 32 and 96 columns, the bytes 33, 48 give index 1 * 96 + 16 =
      // 112.
      const Glyph* glyph = entry(EncodingIndex(info, codes[2 * i], codes[2 * i + 1]));
      if (!glyph) glyph = defaultGlyph;
      if (glyph) emit(glyph);
    }
    return;
  }
  if (codeForm != 0 && codeForm != 1 && codeForm != 2) return;
  // One-byte codes carry no row, so they find nothing in a font whose rectangle starts above row
  // 0.
  if (codeForm != 2 && info.minRow != 0) return;

  const bool everyCode = info.allEncoded && defaultGlyph;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t code =
        codeForm == 2 ? (uint32_t{codes[2 * i]} << 8) | codes[2 * i + 1] : codes[i];
    // These code forms index the rectangle's first row, the code taken as its column.
    const Glyph* glyph = entry(EncodingIndex(info, info.minRow, code));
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
  // Codes with no glyph are skipped when there is no default, so outList can be shorter than count
  // and its positions need not match the codes.
  LookupCodes(font, count, codes, codeForm, defaultGlyph,
              [&](const Glyph* glyph) { outList[n++] = glyph; });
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
    // The placeholder lies outside the glyph array, so it must not reach GlyphIndex; its own zero
    // metrics are used.
    if (ink && glyph != &placeholder) {
      outList[n++] = &bitmapFont->glyphInk[static_cast<size_t>(GlyphIndex(*bitmapFont, glyph))];
    } else {
      outList[n++] = &glyph->glyphMetrics;
    }
  });
  *outCount = n;
  return StatusSuccess;
}
