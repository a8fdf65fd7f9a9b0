#pragma once
// Writes fonts in memory as one bitmap-only OpenType font ("OTB"): one strike per font
// (pixel size), cmap, name, OS/2, hmtx and the rest that FreeType, HarfBuzz and fontconfig
// need, and no outline tables.
#include <cstdint>
#include <string>
#include <vector>

#include "font/status.h"
#include "otb/otb_source.h"
#include "platform/failure.h"
#include "platform/font_stream.h"

// The whole file in memory. Every source must be one family and style (FAMILY_NAME,
// WEIGHT_NAME, SLANT, SETWIDTH_NAME), each of its own pixel size. 85 on success, with
// notes given a warning line for encoded glyphs kept without a Unicode code point and one
// for sizes that clients spacing by hmtx will space off, and sizes the pixel size of each
// strike, ascending; 80 with failure filled otherwise. A family given replaces the fonts' own.
StatusCode BuildOtbFile(const std::vector<OtbStrikeSource>& sources, std::vector<uint8_t>& file,
                        Failure* failure = nullptr, std::vector<std::string>* notes = nullptr,
                        const std::string* family = nullptr, std::vector<uint8_t>* sizes = nullptr);

// The same, written to the stream. 80 also when a write failed ("write failed").
StatusCode WriteOtbFont(const std::vector<OtbStrikeSource>& sources, FontStream& stream,
                        Failure* failure = nullptr, std::vector<std::string>* notes = nullptr,
                        const std::string* family = nullptr, std::vector<uint8_t>* sizes = nullptr);
