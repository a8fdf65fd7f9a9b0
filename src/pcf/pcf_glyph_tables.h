#pragma once
// The per-glyph tables of a PCF file and its encodings, read with the reason of every
// refusal. Allocation failure comes out as std::bad_alloc, for the reader's entry to
// turn into its status.
#include <cstdint>
#include <string>
#include <vector>

#include "font/font_model.h"
#include "pcf/pcf_cursor.h"
#include "pcf/pcf_format.h"

// One read over a whole file in memory: the cursor, the table of contents and, after a
// refusal, its reason.
struct PcfFontSource {
  ByteReader cursor;
  std::vector<PcfTocEntry> toc;
  std::string why;
};

// Always false, for "return RefusePcf(...)".
inline bool RefusePcf(PcfFontSource& source, std::string why) {
  source.why = std::move(why);
  return false;
}

// Enters the table (reads limited to its declared size, or the file's end when that
// comes first) and takes its format word; false when the kind is not one of the two given.
bool EnterPcfTable(PcfFontSource& source, const PcfTocEntry& entry, const char* name,
                   PcfFormat& format, PcfFormat kind, PcfFormat otherKind);

// The metrics or ink metrics table, full or compressed records; name is for the reasons.
bool ReadPcfMetricsTable(PcfFontSource& source, const PcfTocEntry& entry, const char* name,
                         std::vector<CharMetrics>& metrics);
// The metrics table straight into the glyphs, one a record.
bool ReadPcfGlyphMetrics(PcfFontSource& source, const PcfTocEntry& entry,
                         std::vector<Glyph>& glyphs);

// Images of the glyphs (their metrics already set), re-laid into the target layout, and
// the image totals per pad.
bool ReadPcfBitmaps(PcfFontSource& source, const PcfTocEntry& entry, const GlyphFormat& target,
                    BitmapFont& bitmapFont);

// The rectangle, the default character, the encoding table, the default glyph and
// allEncoded.
bool ReadPcfEncodingTable(PcfFontSource& source, const PcfTocEntry& entry, FontInfo& info,
                          BitmapFont& bitmapFont);

bool ReadPcfScalableWidths(PcfFontSource& source, const PcfTocEntry& entry, int32_t glyphCount,
                           std::vector<int32_t>& widths);

bool ReadPcfGlyphNames(PcfFontSource& source, const PcfTocEntry& entry, int32_t glyphCount,
                       GlyphNames& names);
