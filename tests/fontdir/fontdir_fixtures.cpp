/*
 * Puts small one-glyph fonts on disk as PCF or SNF, packs them with outside tools and captures
 * diagnostics for comparison. PCF goes the longer way, from BDF text through the reader and the
 * writer, while SNF bytes are assembled by hand and need neither. Packing removes its source file
 * once it succeeds, so a font has to be written first. Captured text sits in one variable shared
 * by the captures, so only one of them should be alive at a time.
 */
#include "fontdir/fontdir_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "bdf/bdf_reader.h"
#include "pcf/pcf_writer.h"
#include "platform/font_stream.h"
#include "platform/text_stream.h"
#include "support/test_support.h"

namespace fontdirtest {

// The ASSERT macros return from this function only, so the caller runs on after a failure. The
// output is created after the BDF text has been read, so a font that cannot be read creates no
// file.
void WritePcf(const std::string& path, const std::string& fontName) {
  const std::string text = BdfText(fontName);
  FontStreamPtr in =
      OpenFontStreamOnMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  Font font;
  ASSERT_EQ(ReadBdfFont(font, *in, HighBitFirst, HighByteFirst, 1, 1), StatusSuccess);
  FontStreamPtr out = CreateFontFile(path.c_str());
  ASSERT_NE(out, nullptr) << path;
  EXPECT_EQ(WritePcfFont(font, *out), StatusSuccess);
  EXPECT_EQ(CloseFontFile(std::move(out)), 0);
}

namespace {

void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void AppendWord(std::vector<uint8_t>& bytes, uint32_t value) {
  bytes.resize(bytes.size() + 4);
  PutWord(bytes, bytes.size() - 4, value);
}

// False covers both a missing tool and a command that ran and failed.
bool RunTool(const std::string& command, const std::string& tool) {
  if (!testsupport::HaveProgram(tool)) return false;
  return testsupport::RunCommand(command) == 0;
}

}  // namespace

// Header words (all little-endian 32-bit): 0 version, 28..40 the encoding rectangle,
// 44 property count, 48 string bytes, 92 image bytes, 104 version again; then the glyph
// records of 16 bytes, the images, the property records (name offset, value, string
// flag) and the strings.
std::vector<uint8_t> SnfBytes(const std::vector<SnfProperty>& properties) {
  std::vector<uint8_t> bytes(108, 0);
  std::string strings;
  std::vector<uint8_t> records;
  for (const SnfProperty& p : properties) {
    AppendWord(records, static_cast<uint32_t>(strings.size()));
    // Appending the char '\0' stores the NUL, where a "\0" literal would add nothing. For WriteSnf
    // with the name -n-x, FONT lies at 0, its value at 5 and POINT_SIZE at 10.
    strings += p.name + '\0';
    if (p.isString) {
      AppendWord(records, static_cast<uint32_t>(strings.size()));
      strings += p.text + '\0';
    } else {
      AppendWord(records, p.value);
    }
    AppendWord(records, p.isString ? 1 : 0);
  }
  PutWord(bytes, 0, 4);
  // The rows at 36 and 40 stay 0, so the rectangle is one column by one row and calls for exactly
  // one glyph record.
  PutWord(bytes, 28, 'a');
  PutWord(bytes, 32, 'a');
  PutWord(bytes, 44, static_cast<uint32_t>(properties.size()));
  PutWord(bytes, 48, static_cast<uint32_t>(strings.size()));
  PutWord(bytes, 56, 0);  // descent
  PutWord(bytes, 60, 2);  // ascent
  PutWord(bytes, 92, 2);  // two image bytes, padded to a word
  PutWord(bytes, 104, 4);
  std::vector<uint8_t> glyph(16, 0);
  glyph[2] = 2;  // right bearing
  glyph[4] = 2;  // advance
  glyph[6] = 2;  // ascent
  bytes.insert(bytes.end(), glyph.begin(), glyph.end());
  const uint8_t image[4] = {0xC0, 0x40, 0, 0};
  bytes.insert(bytes.end(), image, image + 4);
  bytes.insert(bytes.end(), records.begin(), records.end());
  bytes.insert(bytes.end(), strings.begin(), strings.end());
  return bytes;
}

void WriteSnf(const std::string& path, const std::string& fontName) {
  testsupport::WriteWholeFile(path,
                              SnfBytes({{"FONT", true, fontName}, {"POINT_SIZE", false, "", 80}}));
}

// The shell empties newPath before the tool reads, so the paths must differ, and neither may hold
// a single quote. The && keeps the source when packing fails.
bool Compress(const std::string& path, const std::string& newPath) {
  return RunTool("compress -c '" + path + "' > '" + newPath + "' && rm '" + path + "'", "compress");
}

bool Gzip(const std::string& path, const std::string& newPath) {
  return RunTool("gzip -c '" + path + "' > '" + newPath + "' && rm '" + path + "'", "gzip");
}

namespace {

std::string capturedErrors;

void CaptureErrors(int stream, const char* text, size_t length) {
  if (stream == 2) capturedErrors.append(text, length);
}

}  // namespace

ErrorStreamCapture::ErrorStreamCapture() {
  capturedErrors.clear();
  SetDiagnosticSink(CaptureErrors);
}

// Leaves no sink installed; one set before the capture does not come back.
ErrorStreamCapture::~ErrorStreamCapture() { SetDiagnosticSink(nullptr); }

const std::string& ErrorStreamCapture::Text() const { return capturedErrors; }

// The count line comes first, so an empty table still gives "0\r\n".
std::string FontsDirText(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string text = std::to_string(entries.size()) + "\r\n";
  for (const auto& [file, font] : entries) text += file + " " + font + "\r\n";
  return text;
}

}  // namespace fontdirtest
