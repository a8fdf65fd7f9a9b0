// Font files of formats no row reads are refused under their own name, not as BDF text
// that lacks STARTFONT.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/convert_action.h"
#include "actions/foreign_formats.h"
#include "support/convert_files.h"
#include "support/test_support.h"

using testsupport::ScratchDir;
using testsupport::WriteWholeFile;

namespace {

// Feeds the opening bytes of many font formats to the recogniser, then converts each recognised
// one to check that the refusal carries the same name and leaves no output. This helper builds the
// Windows cases, writing the offset of a second header at 0x3C, low byte first, so 0x80 is stored
// as 80 00 00 00. The last test reads an installed font, plain and compressed, without converting
// it.
std::string WithNewHeaderAt(std::string stub, size_t at, const char* header) {
  // Zero-fills up to the end of the two-character header, so the replace below stays in range. The
  // offset must lie beyond 0x3F, or the header would overlap the offset field or the resize cut it
  // off.
  stub.resize(at + 2, '\0');
  for (int i = 0; i < 4; ++i)
    stub[0x3C + static_cast<size_t>(i)] = static_cast<char>((at >> (8 * i)) & 0xFF);
  stub.replace(at, 2, header);
  return stub;
}

}  // namespace

TEST(ForeignFonts, EachFormatIsNamedAndRefusedWithTheFormatsRead) {
  const std::string mz(0x40, '\0');
  struct Case {
    std::string bytes;
    const char* what;  // none: read as BDF, whose reader says what it found
  };
  const std::vector<Case> cases = {
      {std::string("\x00\x01\x00\x00\x00\x0f\x00\x80\x00\x03\x00\x70", 12), "a TrueType font"},
      {std::string("true\x00\x0f\x00\x80\x00\x03\x00\x70", 12), "a TrueType font"},
      {std::string("OTTO\x00\x0c\x00\x80\x00\x03\x00\x70", 12), "an OpenType font"},
      {"ttcf\x00\x01\x00\x00", "a TrueType collection"},
      {"wOFF\x00\x01\x00\x00", "a WOFF font"},
      {"wOF2\x00\x01\x00\x00", "a WOFF2 font"},
      {"%!PS-AdobeFont-1.0: Foo 001.000\n", "a Type 1 font"},
      {"%!FontType1-1.0: Foo\n", "a Type 1 font"},
      {std::string("\x80\x01\x10\x00\x00\x00%!PS-AdobeFont-1.0: Foo\n", 30), "a Type 1 font"},
      {WithNewHeaderAt("MZ" + mz, 0x80, "NE"), "a Windows FON font"},
      {WithNewHeaderAt("MZ" + mz, 0x80, "PE"), nullptr},  // a program, not a font resource
      {"MZ", nullptr},
      {"%!PS-Adobe-3.0\n", nullptr},  // PostScript, not a font
      {"true", nullptr},              // too short for a table directory, read as text
      {"true story of a font\n", nullptr},
      {"STARTFONT 2.1\n", nullptr},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what != nullptr ? c.what : c.bytes.substr(0, 4));
    const auto* head = reinterpret_cast<const uint8_t*>(c.bytes.data());
    const char* seen = RecogniseForeignFont(head, c.bytes.size());
    if (c.what == nullptr) {
      EXPECT_EQ(seen, nullptr) << seen;
      continue;
    }
    ASSERT_NE(seen, nullptr);
    EXPECT_STREQ(seen, c.what);
    WriteWholeFile(dir.File("f"), c.bytes);
    ConvertDetail detail;
    EXPECT_EQ(ConvertFontFile(dir.File("f"), dir.File("out"), shelltest::DefaultLayout, &detail),
              ConvertReadFailed);
    EXPECT_EQ(detail.reason, std::string(c.what) + "; only BDF, HEX, OTB, PCF and PSF are read");
    EXPECT_FALSE(testsupport::FileExists(dir.File("out")));
  }
}

// A real TrueType file, also gzip-compressed, through the action the dialog's preview uses.
TEST(ForeignFonts, RealTrueTypeFileIsNamed) {
  const std::string ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!testsupport::FileExists(ttf)) GTEST_SKIP() << "DejaVu fonts not installed";
  ScratchDir dir;
  std::vector<std::string> inputs = {ttf};
  if (testsupport::HaveProgram("gzip")) {
    ASSERT_EQ(testsupport::RunCommand("gzip -c '" + ttf + "' > '" + dir.File("dv.ttf.gz") + "'"),
              0);
    inputs.push_back(dir.File("dv.ttf.gz"));
  }
  for (const std::string& input : inputs) {
    Font font;
    ConvertDetail detail;
    EXPECT_EQ(ReadFontFile(input, shelltest::DefaultLayout, font, &detail), ConvertReadFailed);
    EXPECT_EQ(detail.reason, "a TrueType font; only BDF, HEX, OTB, PCF and PSF are read") << input;
    EXPECT_EQ(detail.line, 0);
  }
}
