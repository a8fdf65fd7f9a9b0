#pragma once
// The PCF reader tests: sample fonts as PCF bytes, and reading bytes back.
#include <string>
#include <vector>

#include "font/font_files.h"
#include "pcf/pcf_font_reader.h"
#include "pcf/pcf_writer.h"

namespace pcfread {

inline std::vector<uint8_t> PcfOf(const Font& font) {
  fontfiles::Written written = fontfiles::WriteToBytes(font, WritePcfFont);
  EXPECT_EQ(written.status, StatusSuccess) << written.reason;
  return written.bytes;
}

// The sample BDF converted straight to PCF in the layout.
inline std::vector<uint8_t> SamplePcf(const std::string& bdfPath, const GlyphFormat& layout) {
  Font font;
  if (!fontfiles::ReadBdfFile(bdfPath, layout, font)) return {};
  return PcfOf(font);
}

struct PcfRead {
  StatusCode status = 0;
  std::string reason;
  Font font;
};

inline PcfRead ReadPcf(const std::vector<uint8_t>& bytes, const GlyphFormat& layout) {
  PcfRead read;
  Failure error;
  read.status = ReadPcfFontBytes(read.font, bytes.data(), bytes.size(), layout.bitOrder,
                                 layout.byteOrder, layout.glyphPad, layout.scanUnit, &error);
  read.reason = error.reason;
  return read;
}

}  // namespace pcfread
