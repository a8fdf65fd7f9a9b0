#pragma once
// Font files for the directory tests: BDF text, PCF written by our writer from that text,
// SNF bytes laid out here, and compressed copies made by compress and gzip.
#include <cstdint>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace fontdirtest {

// A one-glyph BDF font whose FONT line gives fontName. Inline, as the shell tests use it
// without the rest of these fixtures.
inline std::string BdfText(const std::string& fontName) {
  return "STARTFONT 2.1\nFONT " + fontName +
         "\nSIZE 8 75 75\nFONTBOUNDINGBOX 2 2 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 2\n"
         "FONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\nSTARTCHAR a\nENCODING 97\nSWIDTH 500 0\n"
         "DWIDTH 2 0\nBBX 2 2 0 0\nBITMAP\nC0\n40\nENDCHAR\nENDFONT\n";
}
inline void WriteBdf(const std::string& path, const std::string& fontName) {
  testsupport::WriteWholeFile(path, BdfText(fontName));
}
// The BDF font of fontName converted by our writer; fails the test when it cannot be.
void WritePcf(const std::string& path, const std::string& fontName);

struct SnfProperty {
  std::string name;
  bool isString = true;
  std::string text;    // string value
  uint32_t value = 0;  // integer value
};
// A version 4 SNF file of one glyph with these properties.
std::vector<uint8_t> SnfBytes(const std::vector<SnfProperty>& properties);
void WriteSnf(const std::string& path, const std::string& fontName);

// Replaces path by its compressed form under newPath; false when the tool is missing.
bool Compress(const std::string& path, const std::string& newPath);
bool Gzip(const std::string& path, const std::string& newPath);

// Collects what is written to the error stream while it lives.
class ErrorStreamCapture {
 public:
  ErrorStreamCapture();
  ~ErrorStreamCapture();
  ErrorStreamCapture(const ErrorStreamCapture&) = delete;
  ErrorStreamCapture& operator=(const ErrorStreamCapture&) = delete;
  const std::string& Text() const;
};
// The fonts.dir lines a table of (file, font) pairs gives.
std::string FontsDirText(const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace fontdirtest
