// The programs that use OTB files today read ours: fontconfig lists them, HarfBuzz shapes
// with their advances, Pango draws them, and fontTools decompiles every table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "otb/otb_fonts.h"
#include "otb/png_image.h"
#include "support/test_support.h"

namespace otbtest {
namespace {

// The system's python3, which has fontTools (one on PATH may be another installation).
const char* const Python = "/usr/bin/python3";

class OtbClientTest : public ::testing::TestWithParam<std::string> {};

TEST_P(OtbClientTest, FcQueryListsTheSizesFamilyAndSpacing) {
  if (!testsupport::HaveProgram("fc-query")) GTEST_SKIP() << "fc-query is not installed";
  const OtbFont& font = PreparedOtbFont(GetParam());
  ASSERT_TRUE(font.error.empty()) << font.error;
  std::string out;
  ASSERT_EQ(testsupport::RunCommand(
                "fc-query --format='%{fontformat}|%{scalable}|%{pixelsize}|%{family}|%{style}|"
                "%{spacing}' " +
                    Quote(font.otbPath) + " 2>&1",
                &out),
            0)
      << out;
  std::string sizes;
  for (const OtbSize& s : font.sizes) {
    if (!sizes.empty()) sizes += ',';
    sizes += std::to_string(s.pixelSize);
  }
  const std::string bdf = testsupport::ReadTextFile(font.sizes[0].bdfPath);
  auto property = [&](const std::string& name) {
    const size_t at = bdf.find("\n" + name + " \"");
    if (at == std::string::npos) return std::string();
    const size_t start = at + name.size() + 3;
    return bdf.substr(start, bdf.find('"', start) - start);
  };
  const std::string weight = property("WEIGHT_NAME"), slant = property("SLANT");
  const std::string style = weight == "Bold" ? (slant == "I" ? "Bold Italic" : "Bold")
                                             : (slant == "I" ? "Italic" : "Regular");
  // Mono (100) when every glyph advances as far, dual (90) for two advances one twice the
  // other; fontconfig leaves spacing out otherwise.
  std::set<int> widths;
  for (const client::GlyphView& g : font.sizes[0].view) {
    if (g.advance != 0) widths.insert(g.advance);
  }
  const std::string spacing = widths.size() == 1 ? "100"
                              : widths.size() == 2 && *widths.rbegin() == 2 * *widths.begin() ? "90"
                                                                                              : "";
  EXPECT_EQ(
      out, "TrueType|False|" + sizes + "|" + property("FAMILY_NAME") + "|" + style + "|" + spacing);
}

TEST_P(OtbClientTest, HbShapeAdvancesAreTheBdfs) {
  if (!testsupport::HaveProgram("hb-shape")) GTEST_SKIP() << "hb-shape is not installed";
  const OtbFont& font = PreparedOtbFont(GetParam());
  ASSERT_TRUE(font.error.empty()) << font.error;
  // The advances are exact at the size hmtx serves; in a family of sizes whose advances
  // are not proportional, the others are scaled from it.
  const OtbSize& size = PrimarySize(font);
  const std::vector<uint32_t> text = SampleText(size);
  std::string out;
  ASSERT_EQ(testsupport::RunCommand("hb-shape --no-glyph-names --no-clusters --font-size=" +
                                        std::to_string(size.pixelSize) + " " + Quote(font.otbPath) +
                                        " " + Quote(Utf8(text)) + " 2>&1",
                                    &out),
            0)
      << out;
  std::vector<int> advances;
  for (size_t at = out.find('+'); at != std::string::npos; at = out.find('+', at + 1)) {
    advances.push_back(std::atoi(out.c_str() + at + 1));
  }
  std::vector<int> expected;
  for (uint32_t c : text) expected.push_back(client::FindGlyph(size.view, c)->advance);
  EXPECT_EQ(advances, expected) << out;
}

// pango-view draws one line in the font, found through a fontconfig file of the test's own
// that holds only this font and accepts bitmap fonts. At the size hmtx is exact for, the
// line is the BDF's to the pixel; at the other sizes of a family whose advances are not
// proportional, Pango places the glyphs by the scaled advances and line metrics, so there
// only the glyphs' images are the size's own.
TEST_P(OtbClientTest, PangoViewDrawsTheBdfGlyphs) {
  if (!testsupport::HaveProgram("pango-view")) GTEST_SKIP() << "pango-view is not installed";
  const OtbFont& font = PreparedOtbFont(GetParam());
  ASSERT_TRUE(font.error.empty()) << font.error;
  const std::string dir = OtbScratchDir() + "/pango-" + font.name;
  const std::string config = PrivateFontConfig(dir, font.otbPath);
  ASSERT_FALSE(config.empty());
  constexpr int Margin = 5;
  for (const OtbSize& size : font.sizes) {
    SCOPED_TRACE(font.name + " at " + std::to_string(size.pixelSize) + " pixels");
    const std::vector<uint32_t> text = SampleText(size);
    const std::string png = dir + "/line-" + std::to_string(size.pixelSize) + ".png";
    std::string out;
    ASSERT_EQ(testsupport::RunCommand(
                  "FONTCONFIG_FILE=" + Quote(config) +
                      " pango-view -q --antialias=none"
                      " --hinting=full --margin=" +
                      std::to_string(Margin) +
                      " --font=" + Quote("Unused " + std::to_string(size.pixelSize) + "px") +
                      " --text=" + Quote(Utf8(text)) + " -o " + Quote(png) + " 2>&1",
                  &out),
              0)
        << out;
    InkImage image;
    std::string error;
    ASSERT_TRUE(ReadPngInk(png, image, &error)) << error;
    const LineMatch match = MatchDrawnLine(image, size, text);
    ASSERT_GT(match.drawn, 0u) << "pango-view drew nothing";
    if (&size != &PrimarySize(font)) {
      EXPECT_EQ(match.drawn, match.expected);
      continue;
    }
    EXPECT_EQ(match.left, Margin);
    EXPECT_EQ(match.baseline, Margin + size.ascent);
    EXPECT_TRUE(match.same) << match.drawn << " pixels drawn, " << match.expected << " expected";
    EXPECT_EQ(image.height, static_cast<uint32_t>(2 * Margin + size.ascent + size.descent));
  }
}

// Every table decompiles and compiles again, the checksums are right, there are no outline
// tables, and hmtx holds each advance exactly (for one size: advance x ppem = hmtx x upem).
TEST_P(OtbClientTest, FontToolsDecompilesEveryTable) {
  if (testsupport::RunCommand(std::string(Python) + " -c 'import fontTools' 2>/dev/null") != 0) {
    GTEST_SKIP() << "fontTools is not installed";
  }
  const OtbFont& font = PreparedOtbFont(GetParam());
  ASSERT_TRUE(font.error.empty()) << font.error;
  const std::string script =
      "import sys, io\n"
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1], checkChecksums=2)\n"
      "tags = sorted(t for t in f.keys() if t != 'GlyphOrder')\n"
      "for t in tags: f[t].__class__\n"
      "f.save(io.BytesIO())\n"
      "print(' '.join(tags))\n"
      "print(f['head'].unitsPerEm, ' '.join(str(s.bitmapSizeTable.ppemY) for s in "
      "f['EBLC'].strikes))\n"
      "cmap = f.getBestCmap()\n"
      "for cp in sorted(cmap): print(cp, f['hmtx'][cmap[cp]][0])\n";
  const std::string scriptPath = OtbScratchDir() + "/check_tables.py";
  testsupport::WriteWholeFile(scriptPath, script);
  std::string out;
  ASSERT_EQ(testsupport::RunCommand(
                std::string(Python) + " " + Quote(scriptPath) + " " + Quote(font.otbPath) + " 2>&1",
                &out),
            0)
      << out;
  std::istringstream lines(out);
  std::string tags;
  std::getline(lines, tags);
  EXPECT_EQ(tags, "EBDT EBLC OS/2 cmap head hhea hmtx maxp name post");
  long units = 0;
  lines >> units;
  std::string ppems, sizes;
  std::getline(lines, ppems);
  for (const OtbSize& s : font.sizes) {
    sizes += ' ';
    sizes += std::to_string(s.pixelSize);
  }
  EXPECT_EQ(ppems, sizes);
  EXPECT_GE(units, 16);
  EXPECT_LE(units, 16384);
  const OtbSize& size = font.sizes[0];
  size_t checked = 0;
  long codePoint = 0, advance = 0;
  while (lines >> codePoint >> advance) {
    const client::GlyphView* glyph = client::FindGlyph(size.view, static_cast<uint32_t>(codePoint));
    ASSERT_NE(glyph, nullptr) << "cmap maps U+" << std::hex << codePoint << ", which the BDF lacks";
    if (font.sizes.size() == 1) {
      ASSERT_EQ(advance * size.pixelSize, glyph->advance * units) << "U+" << std::hex << codePoint;
    }
    ++checked;
  }
  EXPECT_EQ(checked, size.view.size());
}

// Checksums as the format defines them: the whole file sums to 0xB1B0AFBA.
TEST_P(OtbClientTest, WholeFileChecksum) {
  const OtbFont& font = PreparedOtbFont(GetParam());
  ASSERT_TRUE(font.error.empty()) << font.error;
  const std::vector<uint8_t> bytes = testsupport::ReadWholeFile(font.otbPath);
  ASSERT_EQ(bytes.size() % 4, 0u);
  uint32_t sum = 0;
  for (size_t i = 0; i < bytes.size(); i += 4) {
    sum += static_cast<uint32_t>(bytes[i]) << 24 | static_cast<uint32_t>(bytes[i + 1]) << 16 |
           static_cast<uint32_t>(bytes[i + 2]) << 8 | bytes[i + 3];
  }
  EXPECT_EQ(sum, 0xB1B0AFBAu);
}

INSTANTIATE_TEST_SUITE_P(Fonts, OtbClientTest, ::testing::ValuesIn(OtbFontNames()),
                         [](const ::testing::TestParamInfo<std::string>& test) {
                           return test.param;
                         });

}  // namespace
}  // namespace otbtest
