// A whole PCF read: the file into memory, its table of contents checked, then every
// table into the font model.
#include "pcf/pcf_font_reader.h"

#include <new>
#include <string_view>
#include <vector>

#include "font/font_metrics.h"
#include "pcf/pcf_glyph_tables.h"
#include "pcf/pcf_info_tables.h"
#include "pcf/pcf_file_layout.h"
#include "pcf/pcf_toc_reader.h"
#include "platform/file_stream.h"
#include "platform/memory_stream.h"
#include "platform/whole_stream.h"

namespace {

// The header and table of contents, and every entry inside the file and behind the
// table of contents. A declared size may run past the end of the file: the last table
// is declared 100 bytes long and the file ends after its contents.
bool ReadTableOfContents(PcfFontSource& source, uint64_t fileSize) {
  ByteReader& c = source.cursor;
  uint32_t magic = 0;
  if (!ByteGetLsb32(c, magic) || magic != PcfMagic) return RefusePcf(source, "not a PCF file");
  c.position = 0;
  if (!ReadPcfTableOfContents(c, source.toc)) {
    return RefusePcf(source, "the table of contents runs past the end of the file");
  }
  const uint64_t tocEnd = c.position;
  for (const PcfTocEntry& e : source.toc) {
    const std::string table = std::string("the ") + PcfTableName(e.type) + " table (type " +
                              std::to_string(e.type) + ", offset " + std::to_string(e.offset) + ")";
    if (e.offset < tocEnd) return RefusePcf(source, table + " overlaps the table of contents");
    if (e.offset >= fileSize) {
      return RefusePcf(source,
                       table + " lies outside the file of " + std::to_string(fileSize) + " bytes");
    }
  }
  return true;
}

const PcfTocEntry* RequiredTable(PcfFontSource& source, uint32_t type) {
  const PcfTocEntry* entry = FindPcfTable(source.toc, type);
  if (entry == nullptr)
    RefusePcf(source, std::string("the file has no ") + PcfTableName(type) + " table");
  return entry;
}

// The kind is checked here to name it; the table readers of the font information do
// the rest.
bool ReadProperties(PcfFontSource& source, FontInfo& info) {
  const PcfTocEntry* entry = RequiredTable(source, PcfProperties);
  PcfFormat format = 0;
  if (entry == nullptr ||
      !EnterPcfTable(source, *entry, "properties", format, PcfDefaultFormat, PcfDefaultFormat)) {
    return false;
  }
  if (!ReadPcfProperties(source.cursor, *entry, info)) {
    return RefusePcf(source,
                     "the properties table runs past its end or points outside its string pool");
  }
  return true;
}

bool ReadAccelerators(PcfFontSource& source, const PcfTocEntry& entry, FontInfo& info) {
  PcfFormat format = 0;
  const char* name = PcfTableName(entry.type);
  if (!EnterPcfTable(source, entry, name, format, PcfDefaultFormat, PcfAccelWithInkBounds))
    return false;
  if (!ReadPcfAccelerators(source.cursor, entry, info)) {
    return RefusePcf(source, std::string("the ") + name + " table runs past its end");
  }
  return true;
}

// Information over the encoded glyphs from the BDF accelerators, over all glyphs from the
// plain ones; a file with only one of them gives it to both.
bool ReadBothAccelerators(PcfFontSource& source, FontInfo& encoded, FontInfo& all) {
  const PcfTocEntry* plain = FindPcfTable(source.toc, PcfAccelerators);
  const PcfTocEntry* bdf = FindPcfTable(source.toc, PcfBdfAccelerators);
  if (plain == nullptr && bdf == nullptr)
    return RefusePcf(source, "the file has no accelerators table");
  return ReadAccelerators(source, bdf != nullptr ? *bdf : *plain, encoded) &&
         ReadAccelerators(source, plain != nullptr ? *plain : *bdf, all);
}

bool CheckBoxes(PcfFontSource& source, const BitmapFont& bitmapFont) {
  for (size_t i = 0; i < bitmapFont.glyphs.size(); ++i) {
    const CharMetrics& m = bitmapFont.glyphs[i].glyphMetrics;
    if (m.rightBearing < m.leftBearing || int32_t{m.ascent} + m.descent < 0) {
      return RefusePcf(source, "glyph " + std::to_string(i) + " has a box of negative size");
    }
  }
  return true;
}

// Without a scalable widths table: the widths BDF defines, from the advance at the
// font's point size and resolution, or 0 when the properties do not give them.
void DeriveScalableWidths(const Font& font, std::vector<int32_t>& widths) {
  const FontInfo& info = font.fontInfo;
  int32_t pointSize = 0, xResolution = 0;
  for (int32_t i = 0; i < info.propertyCount; ++i) {
    if (info.propertyIsString[static_cast<size_t>(i)] != 0) continue;
    const FontProperty& p = info.properties[static_cast<size_t>(i)];
    const char* name = AtomName(p.nameAtom);
    if (name == nullptr) continue;
    if (std::string_view(name) == "POINT_SIZE") pointSize = p.value;
    if (std::string_view(name) == "RESOLUTION_X") xResolution = p.value;
  }
  const BitmapFont& bitmapFont = *font.bitmapFont;
  widths.assign(bitmapFont.glyphs.size(), 0);
  if (pointSize <= 0 || xResolution <= 0) return;
  const double scale = 72000.0 * 10.0 / (static_cast<double>(pointSize) * xResolution);
  for (size_t i = 0; i < widths.size(); ++i) {
    widths[i] = static_cast<int32_t>(bitmapFont.glyphs[i].glyphMetrics.advance * scale + 0.5);
  }
}

// The accelerator tables' bounds, overlap, direction and the flags that follow from them
// are claims: a writer that trusted them could pick 5-byte metrics for a glyph that does not
// fit them. They are worked out again from the glyphs, as for a font read from BDF.
void DeriveFontWideFigures(Font& font) {
  ComputeFontBounds(font);
  ComputeInkBounds(font);
  ComputeInfoFlags(font.fontInfo);
  ComputeInfoFlags(font.bitmapFont->extra->allGlyphInfo);
}

bool ReadFont(Font& font, PcfFontSource& source, uint64_t fileSize, const GlyphFormat& layout) {
  if (!ReadTableOfContents(source, fileSize)) return false;
  font.bitmapFont = std::make_unique<BitmapFont>();
  BitmapFont& bitmapFont = *font.bitmapFont;
  bitmapFont.extra = std::make_unique<BitmapFontExtra>();
  BitmapFontExtra& extra = *bitmapFont.extra;
  extra.sourceBytes = static_cast<int64_t>(fileSize);
  FontInfo& info = font.fontInfo;
  font.glyphFormat = layout;

  if (!ReadProperties(source, info) || !ReadBothAccelerators(source, info, extra.allGlyphInfo))
    return false;

  const PcfTocEntry* metrics = RequiredTable(source, PcfMetrics);
  if (metrics == nullptr || !ReadPcfGlyphMetrics(source, *metrics, bitmapFont.glyphs)) return false;
  const size_t glyphCount = bitmapFont.glyphs.size();
  bitmapFont.glyphCount = static_cast<int32_t>(glyphCount);
  if (!CheckBoxes(source, bitmapFont)) return false;

  if (const PcfTocEntry* ink = FindPcfTable(source.toc, PcfInkMetrics)) {
    if (!ReadPcfMetricsTable(source, *ink, "ink metrics", bitmapFont.glyphInk)) return false;
    if (bitmapFont.glyphInk.size() != glyphCount) {
      return RefusePcf(source, "the ink metrics table holds " +
                                   std::to_string(bitmapFont.glyphInk.size()) +
                                   " glyphs, the metrics table " + std::to_string(glyphCount));
    }
  }
  const PcfTocEntry* bitmaps = RequiredTable(source, PcfBitmaps);
  if (bitmaps == nullptr || !ReadPcfBitmaps(source, *bitmaps, layout, bitmapFont)) return false;
  const PcfTocEntry* encodings = RequiredTable(source, PcfBdfEncodings);
  if (encodings == nullptr || !ReadPcfEncodingTable(source, *encodings, info, bitmapFont))
    return false;

  if (const PcfTocEntry* widths = FindPcfTable(source.toc, PcfSwidths)) {
    if (!ReadPcfScalableWidths(source, *widths, bitmapFont.glyphCount, extra.scalableWidths))
      return false;
  } else {
    DeriveScalableWidths(font, extra.scalableWidths);
  }
  if (const PcfTocEntry* names = FindPcfTable(source.toc, PcfGlyphNames)) {
    if (!ReadPcfGlyphNames(source, *names, bitmapFont.glyphCount, extra.names)) return false;
  } else {
    // Glyphs without names keep the empty name.
    for (size_t i = 0; i < glyphCount; ++i) AddGlyphName(extra.names, {});
  }
  DeriveFontWideFigures(font);

  font.lookupGlyphs = LookupGlyphs;
  font.lookupMetrics = LookupMetrics;
  font.release = ReleaseFont;
  return true;
}

StatusCode Finish(Font& font, bool ok, const std::string& why, Failure* failure) {
  if (ok) return StatusSuccess;
  font = Font{};
  if (failure != nullptr) {
    failure->code = StatusFailure;
    try {
      failure->reason = why.empty() ? "malformed font" : why;
    } catch (const std::bad_alloc&) {
      failure->reason.clear();
    }
  }
  return StatusFailure;
}

}  // namespace

StatusCode ReadPcfFontBytes(Font& font, const uint8_t* data, size_t size, uint8_t bitOrder,
                            uint8_t byteOrder, uint8_t glyphPad, uint8_t scanUnit,
                            Failure* failure) {
  font = Font{};
  const GlyphFormat layout{bitOrder, byteOrder, glyphPad, scanUnit};
  if (!IsValidGlyphFormat(layout))
    return Finish(font, false, "the requested glyph layout does not exist", failure);
  PcfFontSource source;
  source.cursor = ByteReaderOnBytes(data, size);
  bool ok = false;
  try {
    ok = ReadFont(font, source, size, layout);
  } catch (const std::bad_alloc&) {
    source.why = "out of memory";
  }
  return Finish(font, ok, source.why, failure);
}

bool ReadWholePcfStream(FontStream& stream, ByteBuffer& bytes, Failure* failure) {
  return ReadStreamPieces(stream, bytes, MaxPcfFileBytes, failure);
}

StatusCode ReadPcfFont(Font& font, FontStream& stream, uint8_t bitOrder, uint8_t byteOrder,
                       uint8_t glyphPad, uint8_t scanUnit, Failure* failure) {
  ByteBuffer bytes;
  Failure read;
  bool ok = false;
  try {
    ok = ReadWholeFontStream(stream, bytes, MaxPcfFileBytes, &read);
  } catch (const std::bad_alloc&) {
    read.reason = "out of memory";
  }
  if (!ok) {
    font = Font{};
    return Finish(font, false, read.reason, failure);
  }
  return ReadPcfFontBytes(font, bytes.data(), bytes.size(), bitOrder, byteOrder, glyphPad, scanUnit,
                          failure);
}
