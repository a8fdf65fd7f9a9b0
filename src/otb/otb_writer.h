#pragma once
// Writes fonts in memory as one bitmap-only OpenType font ("OTB"): one strike per font
// (pixel size), cmap, name, OS/2, hmtx and the rest that FreeType, HarfBuzz and fontconfig
// need, and no outline tables.
#include <cstdint>
#include <string>
#include <vector>

#include "font/font_model.h"
#include "otb/otb_source.h"
#include "platform/font_stream.h"

struct OtbWriteReport {
  std::string reason;          // why the write failed
  uint32_t unmappedCodes = 0;  // encoded glyphs kept without a Unicode code point
  std::string warning;         // one line (no line end) when unmappedCodes > 0
  std::string driftWarning;    // one line when some size will be spaced off (advance drift)
  std::vector<uint8_t> sizes;  // the pixel size of each strike written, ascending
};

// The whole file in memory. Every source must be one family and style (FAMILY_NAME,
// WEIGHT_NAME, SLANT, SETWIDTH_NAME), each of its own pixel size. 85 on success; 80 with
// report->reason otherwise.
StatusCode BuildOtbFile(const std::vector<OtbStrikeSource>& sources, std::vector<uint8_t>& file,
                        OtbWriteReport* report = nullptr);

// The same, written to the stream. 80 also when a write failed ("write failed").
StatusCode WriteOtbFont(const std::vector<OtbStrikeSource>& sources, FontStream& stream,
                        OtbWriteReport* report = nullptr);
