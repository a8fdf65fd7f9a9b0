#pragma once
// Reading and writing whole fonts in the tests: the sample fonts, every layout, and the
// bytes a writer produces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bdf/bdf_reader.h"
#include "platform/font_stream.h"
#include "support/test_support.h"

namespace fontfiles {

// The 48 layouts: bit order, byte order, glyph pad 1, 2, 4, 8, scan unit 1, 2, 4.
inline std::vector<GlyphFormat> AllLayouts() {
  std::vector<GlyphFormat> layouts;
  for (uint8_t bit : {LowBitFirst, HighBitFirst}) {
    for (uint8_t byte : {LowByteFirst, HighByteFirst}) {
      for (uint8_t pad : GlyphPadChoices) {
        for (uint8_t unit : ScanUnitChoices) layouts.push_back(GlyphFormat{bit, byte, pad, unit});
      }
    }
  }
  return layouts;
}

inline std::string LayoutName(const GlyphFormat& f) {
  return std::string(f.bitOrder == HighBitFirst ? "MSBit" : "LSBit") + "/" +
         (f.byteOrder == HighByteFirst ? "MSByte" : "LSByte") + " pad " +
         std::to_string(f.glyphPad) + " unit " + std::to_string(f.scanUnit);
}

inline std::vector<std::string> SampleFonts() {
  const std::string dir = std::string(NORVANE_SOURCE_DIR) + "/examples/";
  return {dir + "norvane6x12.bdf", dir + "norvane-sans-18.bdf", dir + "norvane-symbols.bdf"};
}

inline std::string TextOf(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Reads a BDF font from bytes in memory; fails the test when the read fails.
inline bool ReadBdfBytes(const std::vector<uint8_t>& bytes, const GlyphFormat& format, Font& font) {
  FontStreamPtr stream = OpenFontStreamOnMemory(bytes.data(), bytes.size());
  Failure error;
  StatusCode status = ReadBdfFont(font, *stream, format.bitOrder, format.byteOrder, format.glyphPad,
                                  format.scanUnit, &error);
  EXPECT_EQ(status, StatusSuccess) << "line " << error.line << ": " << error.reason;
  return status == StatusSuccess;
}

inline bool ReadBdfFile(const std::string& path, const GlyphFormat& format, Font& font) {
  return ReadBdfBytes(testsupport::ReadWholeFile(path), format, font);
}

struct Written {
  StatusCode status = 0;
  std::string reason;
  std::vector<uint8_t> bytes;
};

// Runs a writer (font, stream, reason) into a scratch file and reads the file back.
template <typename Writer>
Written WriteToBytes(const Font& font, Writer writer) {
  testsupport::ScratchDir dir;
  const std::string path = dir.File("out");
  Written written;
  FontStreamPtr stream = CreateFontFile(path.c_str());
  EXPECT_NE(stream, nullptr);
  if (stream == nullptr) return written;
  Failure failure;
  written.status = writer(font, *stream, &failure);
  written.reason = failure.reason;
  EXPECT_EQ(CloseFontFile(std::move(stream)), 0);
  written.bytes = testsupport::ReadWholeFile(path);
  return written;
}

}  // namespace fontfiles
