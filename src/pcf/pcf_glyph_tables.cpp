#include "pcf/pcf_glyph_tables.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "font/atom_table.h"
#include "font/glyph_relayout.h"
#include "font/glyph_geometry.h"
#include "pcf/pcf_toc_reader.h"
#include "platform/format_text.h"
#include "platform/large_buffer.h"

namespace {

// Six 16-bit fields in a full record; five single bytes, without attributes, in a compressed one.
constexpr uint64_t FullMetricsBytes = 12;
constexpr uint64_t CompressedMetricsBytes = 5;

std::string Hex(uint32_t value) { return FormatAsString("0x%X", value); }

// The count of a per-glyph table must be the metrics table's.
bool SameGlyphCount(PcfFontSource& source, const char* name, uint32_t count, int32_t glyphCount) {
  // Compared as unsigned, so a count above the int32_t range cannot pass as a negative number that
  // happens to match.
  if (count == static_cast<uint32_t>(glyphCount)) return true;
  return RefusePcf(source, std::string("the ") + name + " table holds " + std::to_string(count) +
                               " glyphs, the metrics table " + std::to_string(glyphCount));
}

// what: the records, as in "its 95 records".
bool RoomFor(PcfFontSource& source, uint64_t count, uint64_t recordBytes, const char* table,
             const std::string& what) {
  if (ByteRoomFor(source.cursor, count, recordBytes)) return true;
  return RefusePcf(source, std::string("the ") + table + " table ends before " + what);
}

// The glyph layout of a bitmaps table's format word; false for a scan unit index of 3.
bool LayoutOf(PcfFormat format, GlyphFormat& layout) {
  // Format 0x2E, for example, has scan unit bits 0x20, so index 2 and a unit of 4 bytes; pad bits
  // 2, so rows padded to 4 bytes; and both order bits set, so high byte and high bit first.
  const uint32_t unitIndex = (format & PcfScanUnitMask) >> 4;
  if (unitIndex > 2) return false;
  layout.glyphPad = static_cast<uint8_t>(1u << (format & PcfGlyphPadMask));
  layout.scanUnit = static_cast<uint8_t>(1u << unitIndex);
  layout.byteOrder = (format & PcfByteOrderBit) != 0 ? HighByteFirst : LowByteFirst;
  layout.bitOrder = (format & PcfBitOrderBit) != 0 ? HighBitFirst : LowBitFirst;
  return true;
}

// The records of a metrics table into out, which gets one element a glyph; metricsOf
// gives an element's metrics.
template <typename Element, typename MetricsOf>
bool ReadMetricsRecords(PcfFontSource& source, const PcfTocEntry& entry, const char* name,
                        std::vector<Element>& out, MetricsOf metricsOf) {
  ByteReader& c = source.cursor;
  PcfFormat format = 0;
  if (!EnterPcfTable(source, entry, name, format, PcfDefaultFormat, PcfCompressedMetrics))
    return false;
  const bool compressed = (format & PcfFormatKindMask) == PcfCompressedMetrics;
  uint32_t count = 0;
  uint16_t shortCount = 0;
  if (compressed ? !ByteGet16(c, shortCount) : !ByteGet32(c, count)) {
    return RefusePcf(source, std::string("the ") + name + " table ends before its glyph count");
  }
  if (compressed) count = shortCount;
  if (count > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
    return RefusePcf(source, std::string("the ") + name + " table has a negative glyph count");
  }
  if (!RoomFor(source, count, compressed ? CompressedMetricsBytes : FullMetricsBytes, name,
               "its " + std::to_string(count) + " records")) {
    return false;
  }
  out.reserve(count);
  PrefaultForWriting(out.data(), count * sizeof(Element));
  out.resize(count);
  // The room was checked above: the records are read where they lie.
  const uint8_t* record = c.data + c.position;
  for (Element& e : out) {
    CharMetrics& m = metricsOf(e);
    if (compressed) {
      PcfLoadCompressedMetrics(record, m);
      record += CompressedMetricsBytes;
    } else {
      PcfLoadMetrics(record, c.msbFirst, m);
      record += FullMetricsBytes;
    }
  }
  c.position += uint64_t{count} * (compressed ? CompressedMetricsBytes : FullMetricsBytes);
  return true;
}

}  // namespace

// Leaves the cursor behind the format word, ready for the table's fields. A table with only one
// valid kind passes the same value as kind and otherKind.
bool EnterPcfTable(PcfFontSource& source, const PcfTocEntry& entry, const char* name,
                   PcfFormat& format, PcfFormat kind, PcfFormat otherKind) {
  if (!OpenPcfTable(source.cursor, entry, format)) {
    return RefusePcf(source, std::string("the ") + name + " table ends before its format word");
  }
  // Only the bits above the low eight name the kind; 0x10E and 0x100 are both kind 0x100. The low
  // bits describe byte order and image layout and are not judged here.
  const PcfFormat found = format & PcfFormatKindMask;
  if (found != kind && found != otherKind) {
    return RefusePcf(source,
                     std::string("the ") + name + " table has the unknown format " + Hex(format));
  }
  return true;
}

bool ReadPcfMetricsTable(PcfFontSource& source, const PcfTocEntry& entry, const char* name,
                         std::vector<CharMetrics>& metrics) {
  return ReadMetricsRecords(source, entry, name, metrics,
                            [](CharMetrics& m) -> CharMetrics& { return m; });
}

// Fills only glyphMetrics of each new glyph; the bitmaps are attached later by ReadPcfBitmaps.
bool ReadPcfGlyphMetrics(PcfFontSource& source, const PcfTocEntry& entry,
                         std::vector<Glyph>& glyphs) {
  return ReadMetricsRecords(source, entry, "metrics", glyphs,
                            [](Glyph& g) -> CharMetrics& { return g.glyphMetrics; });
}

bool ReadPcfBitmaps(PcfFontSource& source, const PcfTocEntry& entry, const GlyphFormat& target,
                    BitmapFont& bitmapFont) {
  ByteReader& c = source.cursor;
  PcfFormat format = 0;
  uint32_t count = 0;
  if (!EnterPcfTable(source, entry, "bitmaps", format, PcfDefaultFormat, PcfDefaultFormat))
    return false;
  GlyphFormat layout;
  if (!LayoutOf(format, layout)) {
    return RefusePcf(source,
                     "the bitmaps table has the unknown scan unit of format " + Hex(format));
  }
  if (!ByteGet32(c, count))
    return RefusePcf(source, "the bitmaps table ends before its glyph count");
  if (!SameGlyphCount(source, "bitmaps", count, bitmapFont.glyphCount)) return false;
  if (!RoomFor(source, count, 4, "bitmaps", "its image offsets")) return false;
  // The offsets are taken where they lie when the images are re-laid.
  const uint8_t* offsets = c.data + c.position;
  c.position += uint64_t{count} * 4;
  uint32_t sizes[4];
  for (uint32_t& size : sizes) {
    if (!ByteGet32(c, size))
      return RefusePcf(source, "the bitmaps table ends before its image sizes");
  }
  const uint64_t dataBytes = sizes[format & PcfGlyphPadMask];
  if (!RoomFor(source, dataBytes, 1, "bitmaps",
               "its " + std::to_string(dataBytes) + " bytes of image data")) {
    return false;
  }
  const uint8_t* data = c.data + c.position;

  // Together the images must fit in the bitmap data: otherwise many glyphs could share
  // one large image, and their copies take far more memory than the file fills.
  int64_t totals[4] = {0, 0, 0, 0};
  for (const Glyph& glyph : bitmapFont.glyphs) AddGlyphImageBytesByPad(totals, glyph.glyphMetrics);
  if (static_cast<uint64_t>(totals[format & PcfGlyphPadMask]) > dataBytes) {
    return RefusePcf(source,
                     "the glyph images take " + std::to_string(totals[format & PcfGlyphPadMask]) +
                         " bytes, more than the bitmap data of " + std::to_string(dataBytes));
  }
  // The images take what their metrics say in the target's pad: one block of that, for a
  // font that may hold it.
  const int64_t targetTotal = totals[LayoutChoiceIndex(GlyphPadChoices, target.glyphPad)];
  if (targetTotal <= std::numeric_limits<int32_t>::max() &&
      !ReserveGlyphImages(bitmapFont.images, static_cast<size_t>(targetTotal))) {
    throw std::bad_alloc();
  }
  const GlyphRelayout relayout = PlanGlyphRelayout(layout, target);
  for (uint32_t i = 0; i < count; ++i) {
    Glyph& glyph = bitmapFont.glyphs[i];
    const CharMetrics& m = glyph.glyphMetrics;
    const uint64_t bytes = static_cast<uint64_t>(GlyphImageBytes(m, relayout.fromPadding));
    const uint32_t offset = PcfLoad32(offsets + uint64_t{i} * 4, c.msbFirst);
    if (offset > dataBytes || bytes > dataBytes - offset) {
      return RefusePcf(source, "the image of glyph " + std::to_string(i) + " (offset " +
                                   std::to_string(offset) + ", " + std::to_string(bytes) +
                                   " bytes) lies outside the bitmap data of " +
                                   std::to_string(dataBytes) + " bytes");
    }
    const int64_t targetBytes = GlyphImageBytes(m, relayout.toPadding);
    if (targetBytes <= 0) continue;
    glyph.bitmap = AllocateGlyphImage(bitmapFont.images, static_cast<size_t>(targetBytes));
    if (glyph.bitmap == nullptr) throw std::bad_alloc();
    RelayoutGlyphImage(relayout, data + offset, glyph.bitmap, int32_t{m.rightBearing} - m.leftBearing,
                       int32_t{m.ascent} + m.descent);
  }
  for (int p = 0; p < 4; ++p) {
    if (totals[p] > std::numeric_limits<int32_t>::max()) {
      return RefusePcf(source, "the glyph images take more than 2 GiB");
    }
    bitmapFont.extra->bitmapBytesByPad[p] = static_cast<int32_t>(totals[p]);
  }
  return true;
}

bool ReadPcfEncodingTable(PcfFontSource& source, const PcfTocEntry& entry, FontInfo& info,
                          BitmapFont& bitmapFont) {
  ByteReader& c = source.cursor;
  PcfFormat format = 0;
  if (!EnterPcfTable(source, entry, "encodings", format, PcfDefaultFormat, PcfDefaultFormat))
    return false;
  if (!ByteGet16(c, info.minColumn) || !ByteGet16(c, info.maxColumn) ||
      !ByteGet16(c, info.minRow) || !ByteGet16(c, info.maxRow) || !ByteGet16(c, info.defaultChar)) {
    return RefusePcf(source, "the encodings table ends before its rectangle");
  }
  info.allEncoded = true;
  bitmapFont.encodingTable.clear();
  bitmapFont.defaultGlyph = nullptr;
  if (info.minColumn > info.maxColumn || info.minRow > info.maxRow) {
    // A font without encoded glyphs (256..0 from our writer): the indices the format
    // counts for it, wrapping in 32 bits, must all be missing.
    const uint32_t count =
        (uint32_t{info.maxColumn} - info.minColumn + 1) * (uint32_t{info.maxRow} - info.minRow + 1);
    if (count > 0x10000) return RefusePcf(source, "the encoding rectangle is inside out");
    if (!RoomFor(source, count, 2, "encodings",
                 "its " + std::to_string(count) + " glyph indices")) {
      return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
      uint16_t index = 0;
      ByteGet16(c, index);
      if (index != 0xFFFF)
        return RefusePcf(source, "the encodings table has glyphs in an empty rectangle");
    }
    return true;
  }
  if (info.maxColumn > 0xFF || info.maxRow > 0xFF) {
    return RefusePcf(source, "the encoding rectangle reaches beyond row or column 255");
  }
  const uint32_t columns = EncodingColumns(info);
  const uint32_t count = static_cast<uint32_t>(EncodingTableSize(info));
  if (!RoomFor(source, count, 2, "encodings", "its " + std::to_string(count) + " glyph indices"))
    return false;
  bitmapFont.encodingTable.clear();
  bitmapFont.encodingTable.reserve(count);
  PrefaultForWriting(bitmapFont.encodingTable.data(), count * sizeof(Glyph*));
  bitmapFont.encodingTable.assign(count, nullptr);
  const uint8_t* indices = c.data + c.position;
  c.position += uint64_t{count} * 2;
  for (uint32_t i = 0; i < count; ++i) {
    const uint16_t index = PcfLoad16(indices + uint64_t{i} * 2, c.msbFirst);
    if (index == 0xFFFF) {
      info.allEncoded = false;
      continue;
    }
    if (index >= bitmapFont.glyphCount) {
      const uint32_t code = (info.minRow + i / columns) << 8 | (info.minColumn + i % columns);
      return RefusePcf(source, "code " + Hex(code) + " is encoded as glyph " +
                                   std::to_string(index) + " of a font of " +
                                   std::to_string(bitmapFont.glyphCount));
    }
    bitmapFont.encodingTable[i] = &bitmapFont.glyphs[index];
  }
  if (const int32_t index = EncodingIndexOfCode(info, info.defaultChar); index >= 0) {
    bitmapFont.defaultGlyph = bitmapFont.encodingTable[static_cast<size_t>(index)];
  }
  return true;
}

bool ReadPcfScalableWidths(PcfFontSource& source, const PcfTocEntry& entry, int32_t glyphCount,
                           std::vector<int32_t>& widths) {
  ByteReader& c = source.cursor;
  PcfFormat format = 0;
  uint32_t count = 0;
  if (!EnterPcfTable(source, entry, "scalable widths", format, PcfDefaultFormat,
                     PcfDefaultFormat)) {
    return false;
  }
  if (!ByteGet32(c, count))
    return RefusePcf(source, "the scalable widths table ends before its glyph count");
  if (!SameGlyphCount(source, "scalable widths", count, glyphCount) ||
      !RoomFor(source, count, 4, "scalable widths", "its " + std::to_string(count) + " widths")) {
    return false;
  }
  widths.resize(count);
  const uint8_t* values = c.data + c.position;
  c.position += uint64_t{count} * 4;
  for (size_t i = 0; i < count; ++i)
    widths[i] = static_cast<int32_t>(PcfLoad32(values + i * 4, c.msbFirst));
  return true;
}

namespace {

// A pool that holds the names once each, in glyph order from its start, is already the
// font's own layout: taken in one piece. Those are exactly the pools in which every name
// after the first begins just after a zero byte and the zero bytes up to the last name's
// end are one per name. False, with names unfinished, for any other pool.
bool TakeNamePoolWhole(const ByteReader& offsets, const uint8_t* pool, uint32_t poolSize,
                       uint32_t count, GlyphNames& names) {
  if (count == 0) return false;
  names.starts.resize(count);
  uint32_t previous = 0;
  const uint8_t* offsetBytes = offsets.data + offsets.position;  // the room was checked
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t offset = PcfLoad32(offsetBytes + uint64_t{i} * 4, offsets.msbFirst);
    if (i == 0 ? offset != 0 : offset <= previous || offset > poolSize || pool[offset - 1] != 0)
      return false;
    names.starts[i] = offset;
    previous = offset;
  }
  if (previous >= poolSize) return false;
  const void* lastEnd = std::memchr(pool + previous, 0, poolSize - previous);
  if (lastEnd == nullptr) return false;
  const size_t used = static_cast<size_t>(static_cast<const uint8_t*>(lastEnd) - pool) + 1;
  // Counted in a loop the compiler turns into whole-vector compares.
  size_t zeros = 0;
  for (size_t i = 0; i < used; ++i) zeros += pool[i] == 0 ? 1 : 0;
  if (zeros != count) return false;
  names.pool.assign(pool, pool + used);
  return true;
}

}  // namespace

bool ReadPcfGlyphNames(PcfFontSource& source, const PcfTocEntry& entry, int32_t glyphCount,
                       GlyphNames& names) {
  ByteReader& c = source.cursor;
  PcfFormat format = 0;
  uint32_t count = 0, poolSize = 0;
  if (!EnterPcfTable(source, entry, "glyph names", format, PcfDefaultFormat, PcfDefaultFormat))
    return false;
  if (!ByteGet32(c, count))
    return RefusePcf(source, "the glyph names table ends before its glyph count");
  if (!SameGlyphCount(source, "glyph names", count, glyphCount) ||
      !RoomFor(source, count, 4, "glyph names", "its " + std::to_string(count) + " name offsets")) {
    return false;
  }
  // The offsets and the pool are read where they lie in the file's bytes.
  ByteReader offsets = c;
  c.position += uint64_t{count} * 4;
  if (!ByteGet32(c, poolSize) || !ByteRoomFor(c, poolSize, 1)) {
    return RefusePcf(source, "the glyph names table ends before its name pool");
  }
  const uint8_t* pool = c.data + c.position;
  c.position += poolSize;
  names = GlyphNames{};
  if (TakeNamePoolWhole(offsets, pool, poolSize, count, names)) return true;
  names = GlyphNames{};
  names.starts.reserve(count);
  names.pool.reserve(poolSize);  // the names usually fill the pool once, in glyph order
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t offset = 0;
    ByteGet32(offsets, offset);  // the room was checked above
    const char* text = nullptr;
    int32_t length = 0;
    if (!BytePoolText(pool, poolSize, offset, text, length)) {
      return RefusePcf(source,
                       "the name of glyph " + std::to_string(i) + " lies outside the name pool");
    }
    AddGlyphName(names, std::string_view(text, static_cast<size_t>(length)));
  }
  return true;
}
