#include "pcf/pcf_writer.h"

#include <cerrno>
#include <new>

#include "font/glyph_geometry.h"
#include "pcf/pcf_put.h"
#include "pcf/pcf_tables.h"
#include "platform/failure.h"
#include "platform/format_text.h"

namespace {

void PutPcfAccelerators(ByteWriter& out, const FontInfo& info, PcfFormat format) {
  BytePutByte(out, info.noGlyphOverlap);
  BytePutByte(out, info.uniformMetrics);
  BytePutByte(out, info.terminalCell);
  BytePutByte(out, info.uniformWidth);
  BytePutByte(out, info.inkWithinCell);
  BytePutByte(out, info.hasInkMetrics);
  BytePutByte(out, info.direction);
  BytePutByte(out, 0);
  BytePut32(out, static_cast<uint32_t>(int32_t{info.cellAscent}));
  BytePut32(out, static_cast<uint32_t>(int32_t{info.cellDescent}));
  BytePut32(out, static_cast<uint32_t>(int32_t{info.greatestOverlap}));
  PutPcfMetrics(out, info.minMetrics);
  PutPcfMetrics(out, info.maxMetrics);
  if ((format & PcfFormatKindMask) == PcfAccelWithInkBounds) {
    PutPcfMetrics(out, info.inkMinMetrics);
    PutPcfMetrics(out, info.inkMaxMetrics);
  }
}

void PutProperties(ByteWriter& out, const FontInfo& info, const PcfTableList& list) {
  const uint32_t n = static_cast<uint32_t>(info.propertyCount);
  BytePut32(out, n);
  for (uint32_t i = 0; i < n; ++i) {
    BytePut32(out, list.propertyOffsets[2 * i]);
    BytePutByte(out, info.propertyIsString[i] != 0 ? 1 : 0);
    BytePut32(out, list.propertyOffsets[2 * i + 1]);
  }
  for (uint32_t i = (4 - n % 4) % 4; i > 0; --i) BytePutByte(out, 0);
  BytePut32(out, list.propertyPoolSize);
  for (uint32_t i = 0; i < n; ++i) {
    const FontProperty& p = info.properties[i];
    BytePutBytes(out, reinterpret_cast<const uint8_t*>(AtomName(p.nameAtom)),
                 static_cast<uint32_t>(AtomNameLength(p.nameAtom)) + 1);
    if (info.propertyIsString[i] != 0) {
      Atom value = static_cast<Atom>(p.value);
      BytePutBytes(out, reinterpret_cast<const uint8_t*>(AtomName(value)),
                   static_cast<uint32_t>(AtomNameLength(value)) + 1);
    }
  }
}

template <typename GetMetrics>
void PutMetricsTable(ByteWriter& out, PcfFormat format, int32_t glyphCount, GetMetrics get) {
  const uint32_t count = static_cast<uint32_t>(glyphCount);
  if ((format & PcfFormatKindMask) == PcfCompressedMetrics) {
    BytePut16(out, count);
    BytePutRecords<5>(out, count, [&](uint32_t i, uint8_t* p) {
      StorePcfCompressedMetrics(p, get(static_cast<int32_t>(i)));
    });
  } else {
    BytePut32(out, count);
    BytePutRecords<12>(out, count, [&](uint32_t i, uint8_t* p) {
      StorePcfMetrics(p, get(static_cast<int32_t>(i)), out.msbFirst);
    });
  }
}

bool PutBitmaps(ByteWriter& out, const BitmapFont& bitmapFont, PcfFormat format,
                std::string* reason) {
  const RowPadding pad = RowPaddingOf(GlyphPadChoices[format & PcfGlyphPadMask]);
  const int32_t g = bitmapFont.glyphCount;
  BytePut32(out, static_cast<uint32_t>(g));
  uint32_t offset = 0;
  BytePutRecords<4>(out, static_cast<uint32_t>(g), [&](uint32_t i, uint8_t* p) {
    ByteStore32(p, offset, out.msbFirst);
    offset += static_cast<uint32_t>(GlyphImageBytes(bitmapFont.glyphs[i].glyphMetrics, pad));
  });
  for (int32_t total : bitmapFont.extra->bitmapBytesByPad) {
    BytePut32(out, static_cast<uint32_t>(total));
  }
  // The images are already in the file's layout: copied unchanged. Images that follow
  // each other in memory (a font read in one block) go out as one run.
  const uint8_t* run = nullptr;
  uint32_t runBytes = 0;
  for (int32_t i = 0; i < g; ++i) {
    const Glyph& glyph = bitmapFont.glyphs[static_cast<size_t>(i)];
    const uint32_t bytes = static_cast<uint32_t>(GlyphImageBytes(glyph.glyphMetrics, pad));
    if (bytes == 0) continue;
    if (glyph.bitmap == nullptr) {
      if (reason != nullptr) *reason = "glyph " + std::to_string(i) + " has no image";
      return false;
    }
    if (run != nullptr && glyph.bitmap == run + runBytes) {
      runBytes += bytes;
      continue;
    }
    if (run != nullptr) BytePutBytes(out, run, runBytes);
    run = glyph.bitmap;
    runBytes = bytes;
  }
  if (run != nullptr) BytePutBytes(out, run, runBytes);
  return true;
}

void PutEncodings(ByteWriter& out, const BitmapFont& bitmapFont, const FontInfo& info,
                  uint32_t entryCount) {
  BytePut16(out, info.minColumn);
  BytePut16(out, info.maxColumn);
  BytePut16(out, info.minRow);
  BytePut16(out, info.maxRow);
  BytePut16(out, info.defaultChar);
  // A font without encoded glyphs has no table entries, yet its rectangle still counts
  // 65025 codes: those are written as missing.
  const size_t tableSize = bitmapFont.encodingTable.size();
  BytePutRecords<2>(out, entryCount, [&](uint32_t i, uint8_t* p) {
    const Glyph* glyph = i < tableSize ? bitmapFont.encodingTable[i] : nullptr;
    ByteStore16(p, glyph != nullptr ? static_cast<uint32_t>(GlyphIndex(bitmapFont, glyph)) : 0xFFFF,
                out.msbFirst);
  });
}

void PutScalableWidths(ByteWriter& out, const BitmapFont& bitmapFont) {
  const int32_t g = bitmapFont.glyphCount;
  const std::vector<int32_t>& widths = bitmapFont.extra->scalableWidths;
  BytePut32(out, static_cast<uint32_t>(g));
  BytePutRecords<4>(out, static_cast<uint32_t>(g), [&](uint32_t i, uint8_t* p) {
    ByteStore32(p, static_cast<uint32_t>(widths[i]), out.msbFirst);
  });
}

// The font keeps its names as the table lays them out: the starts are the offsets, and
// the names with their zero bytes the pool.
void PutGlyphNames(ByteWriter& out, const BitmapFont& bitmapFont, uint32_t poolSize) {
  const int32_t g = bitmapFont.glyphCount;
  const GlyphNames& names = bitmapFont.extra->names;
  BytePut32(out, static_cast<uint32_t>(g));
  BytePutRecords<4>(out, static_cast<uint32_t>(g), [&](uint32_t i, uint8_t* p) {
    ByteStore32(p, names.starts[i], out.msbFirst);
  });
  BytePut32(out, poolSize);
  BytePutBytes(out, reinterpret_cast<const uint8_t*>(names.pool.data()), poolSize);
}

StatusCode WriteFailed(std::string* reason) {
  if (reason != nullptr) *reason = WithSystemReason("write failed");
  return StatusFailure;
}

StatusCode WriteTables(const Font& font, FontStream& stream, std::string* reason) {
  PcfTableList list;
  Failure unplanned;
  if (StatusCode planned = PlanPcfTables(font, list, &unplanned); planned != StatusSuccess) {
    if (reason != nullptr) *reason = std::move(unplanned.reason);
    return planned;
  }
  const BitmapFont& bitmapFont = *font.bitmapFont;
  const BitmapFontExtra& extra = *bitmapFont.extra;

  ByteWriter out(stream);
  BytePutLsb32(out, PcfMagic);
  BytePutLsb32(out, static_cast<uint32_t>(list.count));
  for (int32_t i = 0; i < list.count; ++i) {
    const PcfTocEntry& e = list.entries[i];
    BytePutLsb32(out, e.type);
    BytePutLsb32(out, e.format);
    BytePutLsb32(out, e.size);
    BytePutLsb32(out, e.offset);
  }

  for (int32_t i = 0; i < list.count; ++i) {
    const PcfTocEntry& e = list.entries[i];
    if (out.failed) return WriteFailed(reason);
    if (out.position > e.offset) {
      PrintDiagnostic("can't go backwards... %d > %d\n", static_cast<int32_t>(out.position),
                      static_cast<int32_t>(e.offset));
      if (reason != nullptr) {
        *reason = "can't go backwards: table at offset " + std::to_string(e.offset) + " but " +
                  std::to_string(out.position) + " bytes already written";
      }
      return StatusBadFile;
    }
    while (out.position < e.offset) BytePutByte(out, 0);
    BytePutLsb32(out, e.format);
    out.msbFirst = (e.format & PcfByteOrderBit) != 0;
    const int32_t g = bitmapFont.glyphCount;
    switch (e.type) {
      case PcfProperties:
        PutProperties(out, font.fontInfo, list);
        break;
      case PcfAccelerators:
        PutPcfAccelerators(out, extra.allGlyphInfo, e.format);
        break;
      case PcfMetrics:
        PutMetricsTable(out, e.format, g, [&](int32_t k) -> const CharMetrics& {
          return bitmapFont.glyphs[static_cast<size_t>(k)].glyphMetrics;
        });
        break;
      case PcfBitmaps:
        if (!PutBitmaps(out, bitmapFont, e.format, reason)) return StatusFailure;
        break;
      case PcfInkMetrics:
        PutMetricsTable(out, e.format, g, [&](int32_t k) -> const CharMetrics& {
          return bitmapFont.glyphInk[static_cast<size_t>(k)];
        });
        break;
      case PcfBdfEncodings:
        PutEncodings(out, bitmapFont, font.fontInfo, list.encodingCount);
        break;
      case PcfSwidths:
        PutScalableWidths(out, bitmapFont);
        break;
      case PcfGlyphNames:
        PutGlyphNames(out, bitmapFont, list.namePoolSize);
        break;
      case PcfBdfAccelerators:
        PutPcfAccelerators(out, font.fontInfo, e.format);
        break;
    }
  }
  if (out.failed) return WriteFailed(reason);
  return StatusSuccess;
}

}  // namespace

StatusCode WritePcfFont(const Font& font, FontStream& stream, Failure* failure) {
  // The lambda passes the address of a string, so reason is not null anywhere on this path.
  return RunWriterSteps(failure,
                        [&](std::string& reason) { return WriteTables(font, stream, &reason); });
}
