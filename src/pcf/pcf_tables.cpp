#include "pcf/pcf_tables.h"

#include <new>

namespace {

bool Fits8(int16_t v) { return v >= -128 && v <= 127; }

// Sums the texts of the property names and string values into the pool and records
// each property's two values.
bool PlanProperties(const FontInfo& info, PcfTableList& list, Failure* failure) {
  if (info.propertyCount < 0 || info.properties.size() < static_cast<size_t>(info.propertyCount) ||
      info.propertyIsString.size() < static_cast<size_t>(info.propertyCount)) {
    return FailWith(failure, "the property arrays do not match the property count");
  }
  const size_t n = static_cast<size_t>(info.propertyCount);
  list.propertyOffsets.assign(2 * n, 0);
  uint64_t pool = 0;
  for (size_t i = 0; i < n; ++i) {
    const FontProperty& p = info.properties[i];
    if (AtomName(p.nameAtom) == nullptr) {
      return FailWith(failure, "property " + std::to_string(i) + " has no name");
    }
    list.propertyOffsets[2 * i] = static_cast<uint32_t>(pool);
    pool += static_cast<uint64_t>(AtomNameLength(p.nameAtom)) + 1;
    if (info.propertyIsString[i] != 0) {
      Atom value = static_cast<Atom>(p.value);
      if (AtomName(value) == nullptr) {
        return FailWith(failure,
                        "property " + std::string(AtomName(p.nameAtom)) + " has no string value");
      }
      list.propertyOffsets[2 * i + 1] = static_cast<uint32_t>(pool);
      pool += static_cast<uint64_t>(AtomNameLength(value)) + 1;
    } else {
      list.propertyOffsets[2 * i + 1] = static_cast<uint32_t>(p.value);
    }
    if (pool > 0x7FFFFFFF) return FailWith(failure, "the property texts are too long");
  }
  list.propertyPoolSize = static_cast<uint32_t>(pool);
  return true;
}

// The pool holds the names of the first glyphCount glyphs: up to the start of the next.
bool PlanGlyphNames(const BitmapFontExtra& extra, int32_t glyphCount, PcfTableList& list,
                    Failure* failure) {
  const GlyphNames& names = extra.names;
  const size_t count = static_cast<size_t>(glyphCount);
  const uint64_t pool = count < GlyphNameCount(names) ? names.starts[count] : names.pool.size();
  if (pool > 0x7FFFFFFF) return FailWith(failure, "the glyph names are too long");
  list.namePoolSize = static_cast<uint32_t>(pool);
  return true;
}

}  // namespace

// Testing the two bounds stands for testing each glyph, provided they really enclose the glyphs. A
// compressed field is stored as value + 128 in one byte: 127 becomes 255, but 128 would wrap to 0.
// Attributes must be zero because the compressed record drops them.
bool PcfMetricsCompressible(const CharMetrics& minimum, const CharMetrics& maximum) {
  for (const CharMetrics* m : {&minimum, &maximum}) {
    if (!Fits8(m->leftBearing) || !Fits8(m->rightBearing) || !Fits8(m->advance) ||
        !Fits8(m->ascent) || !Fits8(m->descent) || m->attributes != 0) {
      return false;
    }
  }
  return true;
}

StatusCode PlanPcfTables(const Font& font, PcfTableList& list, Failure* failure) {
  const BitmapFont* bitmapFont = font.bitmapFont.get();
  if (bitmapFont == nullptr || bitmapFont->extra == nullptr) {
    FailWith(failure, "the font has no glyph data");
    return StatusFailure;
  }
  const BitmapFontExtra& extra = *bitmapFont->extra;
  const FontInfo& info = font.fontInfo;
  const int64_t g = bitmapFont->glyphCount;
  if (g > PcfMaxGlyphs) {
    FailWith(failure,
             "font has " + std::to_string(g) + " glyphs; PCF glyph indices allow at most 65535");
    return StatusFailure;
  }
  const size_t count = static_cast<size_t>(g < 0 ? 0 : g);
  if (g < 0 || bitmapFont->glyphs.size() != count || GlyphNameCount(extra.names) < count ||
      extra.scalableWidths.size() < count ||
      (!bitmapFont->glyphInk.empty() && bitmapFont->glyphInk.size() != count)) {
    FailWith(failure, "the glyph arrays do not match the glyph count");
    return StatusFailure;
  }
  const bool hasInkTable = !bitmapFont->glyphInk.empty();

  try {
    if (!PlanProperties(info, list, failure)) return StatusFailure;
  } catch (const std::bad_alloc&) {
    FailWith(failure, "out of memory");
    return StatusFailure;
  }
  if (!PlanGlyphNames(extra, static_cast<int32_t>(g), list, failure)) return StatusFailure;

  // N wraps in 32 bits as the format defines it: an empty rectangle (256..0) gives 65025.
  uint32_t columns = uint32_t{info.maxColumn} - info.minColumn + 1;
  uint32_t rows = uint32_t{info.maxRow} - info.minRow + 1;
  list.encodingCount = rows * columns;
  if (list.encodingCount > 0x10000) {
    FailWith(failure, "the encoding rectangle is larger than 256 by 256 codes");
    return StatusFailure;
  }

  const PcfFormat f = PcfBaseFormat(font.glyphFormat);
  const PcfFormat fInk = f | PcfAccelWithInkBounds;
  const uint32_t padIndex = f & PcfGlyphPadMask;
  const int64_t imageBytes = extra.bitmapBytesByPad[padIndex];
  if (imageBytes < 0) {
    FailWith(failure, "the font's image size is negative");
    return StatusFailure;
  }
  const uint64_t n = list.propertyOffsets.size() / 2;
  const uint64_t gu = count;
  auto metricsSize = [gu](bool compressed) {
    return compressed ? uint64_t{Pad4(static_cast<uint32_t>(6 + 5 * gu))} : 8 + 12 * gu;
  };
  const bool metricsCompressed =
      PcfMetricsCompressible(extra.allGlyphInfo.minMetrics, extra.allGlyphInfo.maxMetrics);
  const bool inkCompressed =
      PcfMetricsCompressible(extra.allGlyphInfo.inkMinMetrics, extra.allGlyphInfo.inkMaxMetrics);

  struct Planned {
    uint32_t type;
    PcfFormat format;
    uint64_t size;
  };
  Planned planned[9];
  int32_t k = 0;
  planned[k++] = {
      PcfProperties, f,
      Pad4(static_cast<uint32_t>(8 + 9 * n)) + 4 + uint64_t{Pad4(list.propertyPoolSize)}};
  planned[k++] = {PcfAccelerators, extra.allGlyphInfo.hasInkMetrics ? fInk : f, 100};
  planned[k++] = {PcfMetrics, metricsCompressed ? (f | PcfCompressedMetrics) : f,
                  metricsSize(metricsCompressed)};
  planned[k++] = {PcfBitmaps, f,
                  (24 + 4 * gu + static_cast<uint64_t>(imageBytes) + 3) & ~uint64_t{3}};
  if (hasInkTable) {
    planned[k++] = {PcfInkMetrics, inkCompressed ? (f | PcfCompressedMetrics) : f,
                    metricsSize(inkCompressed)};
  }
  planned[k++] = {PcfBdfEncodings, f, Pad4(14 + 2 * list.encodingCount)};
  planned[k++] = {PcfSwidths, f, 8 + 4 * gu};
  planned[k++] = {PcfGlyphNames, f, 12 + 4 * gu + uint64_t{Pad4(list.namePoolSize)}};
  planned[k++] = {PcfBdfAccelerators, info.hasInkMetrics ? fInk : f, 100};

  uint64_t offset = 8 + 16 * static_cast<uint64_t>(k);
  for (int32_t i = 0; i < k; ++i) {
    list.entries[i] = {planned[i].type, planned[i].format, static_cast<uint32_t>(planned[i].size),
                       static_cast<uint32_t>(offset)};
    offset += planned[i].size;
  }
  if (offset > 0xFFFFFFFFu) {
    FailWith(failure, "the font is too large for a PCF file");
    return StatusFailure;
  }
  list.count = k;
  return StatusSuccess;
}
