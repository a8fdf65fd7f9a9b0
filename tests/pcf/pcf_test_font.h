#pragma once
// Hand-built fonts for the PCF writer tests, and a small reader of the written bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "font/font_model.h"
#include "pcf/pcf_format.h"
#include "support/font_builder.h"

namespace pcftest {

using testsupport::GlyphPlan;
using testsupport::PropertyPlan;

// Fills every field the writer reads: the font of the builder with its bounds folded,
// no default character (0xFFFF) and, when withInk, ink records equal to the metrics.
Font BuildFont(const GlyphFormat& format, const std::vector<GlyphPlan>& glyphs,
               const std::vector<PropertyPlan>& properties, bool withInk = false);

// One glyph 3 pixels wide and 2 rows high (rows E0 and 40 with the high bit first), one
// string and one integer property.
Font SmallFont(const GlyphFormat& format);

// Writes the font to a file in a scratch directory and reads the bytes back.
struct WriteOutcome {
  StatusCode status = 0;
  std::string reason;
  int closeResult = 0;
  std::vector<uint8_t> bytes;
};
WriteOutcome WriteToBytes(const Font& font);

struct PcfFile {
  std::vector<uint8_t> bytes;
  std::vector<PcfTocEntry> toc;
  const PcfTocEntry* Find(uint32_t type) const;
  uint32_t Lsb32(uint32_t offset) const;
  // A field in the byte order of the given format word.
  uint32_t U32(uint32_t offset, PcfFormat format) const;
  uint32_t U16(uint32_t offset, PcfFormat format) const;
};
// Reads the header and table of contents; fails the current test when they are broken.
PcfFile ParsePcf(const std::vector<uint8_t>& bytes);

// Every field of every table decoded to its value, plus the raw pools and images, so two
// files can be compared whatever their byte order.
struct DecodedTable {
  uint32_t type = 0;
  PcfFormat format = 0;
  std::vector<int64_t> fields;
  std::vector<uint8_t> raw;
};
std::vector<DecodedTable> DecodePcf(const PcfFile& file);

}  // namespace pcftest
