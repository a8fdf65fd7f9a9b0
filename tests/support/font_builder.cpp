/*
 * Turns a FontPlan into an in-memory font without parsing anything. BuildFont first appends the
 * glyphs with their images, names and widths; Encode then derives the code rectangle and fills a
 * table of pointers into the glyph array; FoldBounds, when asked for, walks that table to tell
 * encoded glyphs from the rest. The steps depend on this order, and the glyph array must not
 * reallocate once the table exists. ImageOf reads an image back, working out its size from the
 * glyph's metrics and the font's pad.
 */
#include "support/font_builder.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "font/atom_table.h"
#include "font/font_metrics.h"
#include "font/glyph_geometry.h"

namespace testsupport {

// The casts let tests pass plain ints, which the braces would otherwise reject as narrowing;
// values outside 16 bits do not survive.
CharMetrics M(int lb, int rb, int adv, int asc, int desc, int attr) {
  return CharMetrics{static_cast<int16_t>(lb),   static_cast<int16_t>(rb),
                     static_cast<int16_t>(adv),  static_cast<int16_t>(asc),
                     static_cast<int16_t>(desc), static_cast<uint16_t>(attr)};
}

namespace {

void AddGlyph(BitmapFont& bf, const GlyphPlan& plan, int32_t glyphPad, int64_t totals[4]) {
  Glyph& g = bf.glyphs.emplace_back();
  g.glyphMetrics = plan.metrics;
  const int64_t size = GlyphImageBytes(plan.metrics, glyphPad);
  if (size > 0) {
    g.bitmap = AllocateGlyphImage(bf.images, static_cast<size_t>(size));
    std::memset(g.bitmap, 0, static_cast<size_t>(size));
    // A short plan image leaves zeros at the end and a long one is cut: with a size of 4, 2 given
    // bytes fill the first two, and of 6 the last two are dropped.
    const size_t given = std::min(static_cast<size_t>(size), plan.image.size());
    if (given > 0) std::memcpy(g.bitmap, plan.image.data(), given);
  }
  AddGlyphImageBytesByPad(totals, plan.metrics);
  AddGlyphName(bf.extra->names, plan.name);
  bf.extra->scalableWidths.push_back(plan.scalableWidth);
}

// The rectangle over the plan's codes, its table, and allEncoded.
void Encode(BitmapFont& bf, FontInfo& info, const std::vector<GlyphPlan>& glyphs) {
  // 256 lies above any row or column of a 16-bit code, so the first code sets both ends. Codes
  // 0x0041 and 0x0142 give rows 0 to 1 and columns 0x41 to 0x42, which leaves two of the four
  // cells null and allEncoded false.
  info.minRow = info.minColumn = 256;
  info.maxRow = info.maxColumn = 0;
  for (const GlyphPlan& plan : glyphs) {
    if (plan.code < 0) continue;
    const uint16_t row = static_cast<uint16_t>(plan.code >> 8);
    const uint16_t column = static_cast<uint16_t>(plan.code & 0xFF);
    info.minRow = std::min(info.minRow, row);
    info.maxRow = std::max(info.maxRow, row);
    info.minColumn = std::min(info.minColumn, column);
    info.maxColumn = std::max(info.maxColumn, column);
  }
  std::vector<Glyph*>& table = bf.encodingTable;
  table.assign(EncodingTableSize(info), nullptr);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    if (glyphs[i].code < 0) continue;
    const int32_t entry = EncodingIndexOfCode(info, static_cast<uint32_t>(glyphs[i].code));
    // Index i fits both arrays because AddGlyph kept the plan order. When two plans share a code,
    // the later one takes the entry.
    table[static_cast<size_t>(entry)] = &bf.glyphs[i];
  }
  info.allEncoded = std::find(table.begin(), table.end(), nullptr) == table.end();
}

// Bounds over all glyphs into the extra's info, over those the table reaches into the font's.
void FoldBounds(Font& font) {
  FontInfo& all = font.bitmapFont->extra->allGlyphInfo;
  FontInfo& encoded = font.fontInfo;
  for (const Glyph& g : font.bitmapFont->glyphs)
    FoldMetrics(all.minMetrics, all.maxMetrics, g.glyphMetrics);
  for (const Glyph* g : font.bitmapFont->encodingTable) {
    if (g) FoldMetrics(encoded.minMetrics, encoded.maxMetrics, g->glyphMetrics);
  }
  // Has to follow both folds, since it copies their finished results.
  for (FontInfo* info : {&all, &encoded}) {
    info->inkMinMetrics = info->minMetrics;
    info->inkMaxMetrics = info->maxMetrics;
  }
}

}  // namespace

Font BuildFont(const FontPlan& plan) {
  Font font;
  font.glyphFormat = plan.format;
  font.bitmapFont = std::make_unique<BitmapFont>();
  BitmapFont& bf = *font.bitmapFont;
  bf.extra = std::make_unique<BitmapFontExtra>();
  FontInfo& info = font.fontInfo;
  FontInfo& all = bf.extra->allGlyphInfo;

  bf.glyphCount = static_cast<int32_t>(plan.glyphs.size());
  bf.glyphs.reserve(plan.glyphs.size());  // the table points into the array
  int64_t totals[4] = {0, 0, 0, 0};
  for (const GlyphPlan& glyph : plan.glyphs) AddGlyph(bf, glyph, plan.format.glyphPad, totals);
  for (int p = 0; p < 4; ++p) bf.extra->bitmapBytesByPad[p] = static_cast<int32_t>(totals[p]);
  Encode(bf, info, plan.glyphs);
  info.defaultChar = plan.defaultChar;
  info.cellAscent = all.cellAscent = static_cast<int16_t>(plan.cellAscent);
  info.cellDescent = all.cellDescent = static_cast<int16_t>(plan.cellDescent);

  if (plan.bounds) FoldBounds(font);
  if (plan.ink) {
    bf.glyphInk.reserve(bf.glyphs.size());
    for (const Glyph& g : bf.glyphs) bf.glyphInk.push_back(g.glyphMetrics);
    info.hasInkMetrics = all.hasInkMetrics = true;
  }

  for (const PropertyPlan& p : plan.properties) {
    // A string is stored as its atom in the same int32_t slot that holds integers, so
    // propertyIsString must grow in step with properties to tell them apart.
    const Atom value = p.isString ? InternString(p.text.c_str()) : 0;
    const int32_t stored = p.isString ? static_cast<int32_t>(value) : p.value;
    info.properties.push_back({InternString(p.name.c_str()), stored});
    info.propertyIsString.push_back(p.isString ? 1 : 0);
  }
  info.propertyCount = static_cast<int32_t>(plan.properties.size());
  return font;
}

std::vector<uint8_t> ImageOf(const Font& font, size_t index) {
  // at() throws for an index past the last glyph.
  const Glyph& g = font.bitmapFont->glyphs.at(index);
  const int64_t size = GlyphImageBytes(g.glyphMetrics, font.glyphFormat.glyphPad);
  if (!g.bitmap || size <= 0) return {};
  return std::vector<uint8_t>(g.bitmap, g.bitmap + size);
}

}  // namespace testsupport
