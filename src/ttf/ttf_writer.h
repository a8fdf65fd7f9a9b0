#pragma once
// Writes fonts as one TrueType font whose outlines are the first font's pixels, every font
// (pixel size) also a strike of its bitmaps, or as the same font in WOFF2 for web pages.
#include <cstdint>
#include <string>
#include <vector>

#include "font/status.h"
#include "otb/otb_source.h"
#include "platform/failure.h"
#include "platform/font_stream.h"

struct TtfWriteOptions {
  const std::string* family = nullptr;  // replaces the fonts' own family name
  std::vector<std::string>* notes = nullptr;
  bool woff2 = false;
  int woff2Quality = 0;  // the Brotli quality of a WOFF2 file, 0 to 11
};

// The whole file in memory. The sources are one family and style, each of its own pixel
// size, as for OTB. 85 on success; 80 with failure filled otherwise.
StatusCode BuildTtfFile(const std::vector<OtbStrikeSource>& sources, const TtfWriteOptions& options,
                        std::vector<uint8_t>& file, Failure* failure = nullptr);

// The same, written to the stream. 80 also when a write failed ("write failed").
StatusCode WriteTtfFont(const std::vector<OtbStrikeSource>& sources, const TtfWriteOptions& options,
                        FontStream& stream, Failure* failure = nullptr);
