// The programs that take only outline fonts read our TrueType and WOFF2 files: FreeType
// draws the BDF's pixels from the outlines at the native size and its multiples and takes
// the strike at the native size, fontconfig lists the font as scalable, HarfBuzz shapes
// with the BDF's advances, Pango draws its pixels, fontTools decompiles every table, the
// OpenType Sanitizer passes both files, woff2_decompress gives the font back, and headless
// Chromium draws the WOFF2 with the BDF's pixels.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "otb/otb_fonts.h"
#include "otb/png_image.h"
#include "support/test_support.h"

namespace otbtest {
namespace {

const char* const Python = "/usr/bin/python3";

// The fonts of the OTB tests that are one size each, and a family of three sizes.
std::vector<std::string> TtfFontNames() {
  return {"Sample6x12", "SampleSans18",  "SampleSymbols", "SansMono12",    "Sans8",
          "Sans16",     "SerifItalic12", "Unifont",       "SansMonoFamily"};
}

// The outlines are the first input's; every input is a strike.
const OtbSize& OutlineSize(const OtbFont& font) {
  for (const OtbSize& s : font.sizes) {
    if (s.bdfPath == font.firstGiven) return s;
  }
  return font.sizes[0];
}

std::string Bdf(const OtbSize& size, const std::string& property) {
  const std::string text = testsupport::ReadTextFile(size.bdfPath);
  const size_t at = text.find("\n" + property + " ");
  if (at == std::string::npos) return {};
  std::string value = text.substr(at + property.size() + 2);
  value = value.substr(0, value.find('\n'));
  if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

class TtfClientTest : public ::testing::TestWithParam<std::string> {
 protected:
  const OtbFont& Ttf() { return PreparedFontAs(GetParam(), "ttf"); }
  const OtbFont& Woff2() { return PreparedFontAs(GetParam(), "woff2"); }
};

TEST_P(TtfClientTest, FreeTypeDrawsTheBdfFromTheOutlinesAtOneTwoAndThreeTimes) {
  const OtbFont& font = Ttf();
  ASSERT_TRUE(font.error.empty()) << font.error;
  const OtbSize& size = OutlineSize(font);
  for (int scale = 1; scale <= 3; ++scale) {
    SCOPED_TRACE(std::to_string(size.pixelSize * scale) + " pixels");
    client::FontView view;
    std::string error;
    ASSERT_TRUE(client::LoadFreeTypeOutlineView(font.otbPath, size.pixelSize * scale, view, &error))
        << error;
    EXPECT_EQ(ViewDifferences(client::EnlargedView(size.view, scale), view), "");
  }
}

TEST_P(TtfClientTest, FreeTypeTakesEachStrikeAtItsSize) {
  const OtbFont& font = Ttf();
  ASSERT_TRUE(font.error.empty()) << font.error;
  std::string error;
  EXPECT_TRUE(client::FreeTypeUsesStrike(font.otbPath, &error)) << error;
  for (size_t s = 0; s < font.sizes.size(); ++s) {
    client::FontView view;
    std::vector<uint32_t> missing;
    ASSERT_TRUE(
        client::LoadFreeTypeStrikeView(font.otbPath, static_cast<int>(s), view, &missing, &error))
        << error;
    client::FontView present;
    for (const client::GlyphView& glyph : view) {
      if (client::FindGlyph(font.sizes[s].view, glyph.code) != nullptr) present.push_back(glyph);
    }
    EXPECT_EQ(ViewDifferences(font.sizes[s].view, present), "") << "strike " << s;
  }
}

TEST_P(TtfClientTest, FcQueryListsAScalableFontOfTheFamilyStyleAndSpacing) {
  if (!testsupport::HaveProgram("fc-query")) GTEST_SKIP() << "fc-query is not installed";
  const OtbFont& font = Ttf();
  ASSERT_TRUE(font.error.empty()) << font.error;
  std::string out;
  ASSERT_EQ(testsupport::RunCommand("fc-query --format='%{fontformat}|%{scalable}|%{family}|"
                                    "%{style}|%{spacing}|%{fullname}' " +
                                        Quote(font.otbPath) + " 2>&1",
                                    &out),
            0)
      << out;
  const OtbSize& size = OutlineSize(font);
  const std::string weight = Bdf(size, "WEIGHT_NAME"), slant = Bdf(size, "SLANT");
  const std::string style = weight == "Bold" ? (slant == "I" ? "Bold Italic" : "Bold")
                                             : (slant == "I" ? "Italic" : "Regular");
  std::set<int> widths;
  for (const client::GlyphView& g : size.view) {
    if (g.advance != 0) widths.insert(g.advance);
  }
  const std::string spacing = widths.size() == 1 ? "100"
                              : widths.size() == 2 && *widths.rbegin() == 2 * *widths.begin() ? "90"
                                                                                              : "";
  const std::string family = Bdf(size, "FAMILY_NAME");
  const std::string full = family + (style == "Regular" ? "" : " " + style) + " " +
                           std::to_string(size.pixelSize) + "px";
  EXPECT_EQ(out, "TrueType|True|" + family + "|" + style + "|" + spacing + "|" + full);
}

TEST_P(TtfClientTest, HbShapeAdvancesAreTheBdfs) {
  if (!testsupport::HaveProgram("hb-shape")) GTEST_SKIP() << "hb-shape is not installed";
  const OtbFont& font = Ttf();
  ASSERT_TRUE(font.error.empty()) << font.error;
  const OtbSize& size = OutlineSize(font);
  const std::vector<uint32_t> text = SampleText(size);
  for (int scale : {1, 3}) {
    std::string out;
    ASSERT_EQ(testsupport::RunCommand("hb-shape --no-glyph-names --no-clusters --font-size=" +
                                          std::to_string(size.pixelSize * scale) + " " +
                                          Quote(font.otbPath) + " " + Quote(Utf8(text)) + " 2>&1",
                                      &out),
              0)
        << out;
    std::vector<int> advances, expected;
    for (size_t at = out.find('+'); at != std::string::npos; at = out.find('+', at + 1))
      advances.push_back(std::atoi(out.c_str() + at + 1));
    for (uint32_t c : text) expected.push_back(client::FindGlyph(size.view, c)->advance * scale);
    EXPECT_EQ(advances, expected) << out;
  }
}

TEST_P(TtfClientTest, PangoViewDrawsTheBdfsPixelsAtTheNativeSize) {
  if (!testsupport::HaveProgram("pango-view")) GTEST_SKIP() << "pango-view is not installed";
  const OtbFont& font = Ttf();
  ASSERT_TRUE(font.error.empty()) << font.error;
  const OtbSize& size = OutlineSize(font);
  const std::string dir = OtbScratchDir() + "/pango-ttf-" + font.name;
  const std::string conf = PrivateFontConfig(dir, font.otbPath);
  ASSERT_FALSE(conf.empty());
  constexpr int Margin = 5;
  const std::vector<uint32_t> text = SampleText(size);
  // Antialiased, as desktops draw: the outlines leave no pixel partly covered.
  for (const char* antialias : {"none", "gray"}) {
    SCOPED_TRACE(antialias);
    const std::string png = dir + "/line-" + antialias + ".png";
    std::string out;
    ASSERT_EQ(testsupport::RunCommand(
                  "FONTCONFIG_FILE=" + Quote(conf) + " pango-view -q --antialias=" + antialias +
                      " --hinting=none --margin=" + std::to_string(Margin) +
                      " --font=" + Quote("Unused " + std::to_string(size.pixelSize) + "px") +
                      " --text=" + Quote(Utf8(text)) + " -o " + Quote(png) + " 2>&1",
                  &out),
              0)
        << out;
    InkImage image;
    std::string error;
    ASSERT_TRUE(ReadPngInk(png, image, &error)) << error;
    EXPECT_EQ(image.partial, 0u);
    const LineMatch match = MatchDrawnLine(image, size, text);
    EXPECT_EQ(match.left, Margin);
    EXPECT_EQ(match.baseline, Margin + size.ascent);
    EXPECT_TRUE(match.same) << match.drawn << " pixels drawn, " << match.expected << " expected";
  }
}

// Every table decompiles and compiles again with the checksums right; the glyphs' outlines
// hold only on-curve points on whole pixels, each glyph's left side bearing is its xMin,
// and the advances are exact.
TEST_P(TtfClientTest, FontToolsDecompilesEveryTable) {
  if (testsupport::RunCommand(std::string(Python) + " -c 'import fontTools' 2>/dev/null") != 0)
    GTEST_SKIP() << "fontTools is not installed";
  const OtbFont& font = Ttf();
  ASSERT_TRUE(font.error.empty()) << font.error;
  const std::string script =
      "import sys, io\n"
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1], checkChecksums=2)\n"
      "tags = sorted(t for t in f.keys() if t != 'GlyphOrder')\n"
      "for t in tags: f[t].__class__\n"
      "f.save(io.BytesIO())\n"
      "print(' '.join(tags))\n"
      "upem = f['head'].unitsPerEm\n"
      "ppem = int(sys.argv[2])\n"
      "print(upem, upem % ppem, f['head'].flags, f['post'].isFixedPitch, "
      "f['OS/2'].panose.bProportion)\n"
      "unit = upem // ppem\n"
      "glyf, hmtx = f['glyf'], f['hmtx']\n"
      "bad = []\n"
      "for name in f.getGlyphOrder():\n"
      "  g = glyf[name]\n"
      "  adv, lsb = hmtx[name]\n"
      "  if adv % unit: bad.append(name + ' advance')\n"
      "  if g.numberOfContours == 0: continue\n"
      "  coords, ends, flags = g.getCoordinates(glyf)\n"
      "  if any(x % unit or y % unit for x, y in coords): bad.append(name + ' off the grid')\n"
      "  if any(not (fl & 1) for fl in flags): bad.append(name + ' off the curve')\n"
      "  if lsb != g.xMin: bad.append(name + ' lsb %d xMin %d' % (lsb, g.xMin))\n"
      "  if g.program.getBytecode(): bad.append(name + ' instructions')\n"
      "for m in ('ascent', 'descent', 'lineGap'):\n"
      "  if getattr(f['hhea'], m) % unit: bad.append('hhea ' + m)\n"
      "os2 = f['OS/2']\n"
      "for m in ('sTypoAscender', 'sTypoDescender', 'usWinAscent', 'usWinDescent'):\n"
      "  if getattr(os2, m) % unit: bad.append('OS/2 ' + m)\n"
      "print(' '.join(bad[:5]) or 'sound')\n";
  const std::string scriptPath = OtbScratchDir() + "/check_ttf_tables.py";
  testsupport::WriteWholeFile(scriptPath, script);
  const OtbSize& size = OutlineSize(font);
  std::string out, errors;
  ASSERT_EQ(testsupport::RunCommand(std::string(Python) + " " + Quote(scriptPath) + " " +
                                        Quote(font.otbPath) + " " + std::to_string(size.pixelSize) +
                                        " 2>" + Quote(scriptPath + ".err"),
                                    &out),
            0)
      << out << testsupport::ReadTextFile(scriptPath + ".err");
  EXPECT_EQ(testsupport::ReadTextFile(scriptPath + ".err"), "");
  std::istringstream lines(out);
  std::string tags;
  std::getline(lines, tags);
  EXPECT_EQ(tags, "EBDT EBLC OS/2 cmap gasp glyf head hhea hmtx loca maxp name post");
  long units = 0, remainder = 0, flags = 0, fixedPitch = 0, proportion = 0;
  lines >> units >> remainder >> flags >> fixedPitch >> proportion;
  EXPECT_EQ(remainder, 0) << units << " units per em";
  const long perPixel = units / size.pixelSize;
  EXPECT_EQ(perPixel & (perPixel - 1), 0) << units << " units per em";
  EXPECT_LE(units, 16384);
  EXPECT_EQ(flags & 0x0B, 0x0B);  // baseline at 0, lsb at x = xMin, whole ppem
  std::set<int> widths;
  for (const client::GlyphView& g : size.view) {
    if (g.advance != 0) widths.insert(g.advance);
  }
  EXPECT_EQ(fixedPitch != 0, widths.size() == 1);
  EXPECT_EQ(proportion == 9, widths.size() == 1);  // PANOSE: monospaced
  std::string verdict;
  lines >> std::ws;
  std::getline(lines, verdict);
  EXPECT_EQ(verdict, "sound");
}

TEST_P(TtfClientTest, TheSanitizerPassesTheTrueTypeAndTheWoff2) {
  if (!testsupport::HaveProgram("ots-sanitize")) GTEST_SKIP() << "ots-sanitize is not installed";
  for (const OtbFont* font : {&Ttf(), &Woff2()}) {
    ASSERT_TRUE(font->error.empty()) << font->error;
    std::string out;
    EXPECT_EQ(testsupport::RunCommand("ots-sanitize " + Quote(font->otbPath) + " " +
                                          Quote(font->otbPath + ".sanitized") + " 2>&1",
                                      &out),
              0)
        << font->otbPath << ": " << out;
  }
}

TEST_P(TtfClientTest, Woff2DecompressGivesBackTheTables) {
  if (!testsupport::HaveProgram("woff2_decompress")) GTEST_SKIP() << "woff2 is not installed";
  const OtbFont& ttf = Ttf();
  const OtbFont& woff2 = Woff2();
  ASSERT_TRUE(ttf.error.empty()) << ttf.error;
  ASSERT_TRUE(woff2.error.empty()) << woff2.error;
  const std::string copy = OtbScratchDir() + "/" + woff2.name + "-copy.woff2";
  std::string out;
  ASSERT_EQ(testsupport::RunCommand("cp " + Quote(woff2.otbPath) + " " + Quote(copy) +
                                        " && woff2_decompress " + Quote(copy) + " 2>&1",
                                    &out),
            0)
      << out;
  const std::string decompressed = copy.substr(0, copy.size() - 6) + ".ttf";
  // The tables byte for byte, glyf and loca too (the decoder rebuilds them from its own
  // encoding of the outlines); in head only the checksum adjustment and the flag saying the
  // file went through a transform may differ.
  const std::string script =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "a, b = TTFont(sys.argv[1]), TTFont(sys.argv[2])\n"
      "print(' '.join(sorted(a.reader.keys())) == ' '.join(sorted(b.reader.keys())))\n"
      "for t in sorted(a.reader.keys()):\n"
      "  x, y = bytearray(a.reader[t]), bytearray(b.reader[t])\n"
      "  if t == 'head':\n"
      "    x[8:12] = y[8:12] = bytes(4)\n"
      "    x[16] &= 0xF7; y[16] &= 0xF7\n"
      "  if x != y: print('differs', t)\n";
  const std::string scriptPath = OtbScratchDir() + "/compare_tables.py";
  testsupport::WriteWholeFile(scriptPath, script);
  ASSERT_EQ(testsupport::RunCommand(std::string(Python) + " " + Quote(scriptPath) + " " +
                                        Quote(ttf.otbPath) + " " + Quote(decompressed) + " 2>&1",
                                    &out),
            0)
      << out;
  EXPECT_EQ(out, "True\n");
  EXPECT_LT(testsupport::ReadWholeFile(woff2.otbPath).size(),
            testsupport::ReadWholeFile(ttf.otbPath).size());
}

// A page that uses the WOFF2 through @font-face at the native size in px, drawn by headless
// Chromium: the screenshot has the BDF's pixels, wholly black on white.
TEST_P(TtfClientTest, ChromiumDrawsTheWoff2WithTheBdfsPixels) {
  if (!testsupport::HaveProgram("chromium")) GTEST_SKIP() << "chromium is not installed";
  const OtbFont& font = Woff2();
  ASSERT_TRUE(font.error.empty()) << font.error;
  const OtbSize& size = OutlineSize(font);
  const std::vector<uint32_t> text = SampleText(size);
  std::string htmlText;
  for (char c : Utf8(text)) {
    htmlText += c == '<'   ? std::string("&lt;")
                : c == '&' ? std::string("&amp;")
                           : std::string(1, c);
  }
  constexpr int Margin = 5;
  const std::string dir = OtbScratchDir() + "/chromium-" + font.name;
  ASSERT_EQ(testsupport::RunCommand("mkdir -p " + Quote(dir + "/profile")), 0);
  testsupport::WriteWholeFile(
      dir + "/page.html",
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>\n"
      "@font-face { font-family: \"Pixels\"; src: url(\"file://" +
          font.otbPath +
          "\") format(\"woff2\"); }\n"
          "html, body { margin: 0; padding: 0; background: #fff; }\n"
          "div { position: absolute; left: " +
          std::to_string(Margin) + "px; top: " + std::to_string(Margin) +
          "px; font-family: \"Pixels\"; font-size: " + std::to_string(size.pixelSize) +
          "px; color: #000; white-space: pre; }\n"
          "</style></head><body><div>" +
          htmlText + "</div></body></html>\n");
  int width = 2 * Margin;
  for (uint32_t c : text) width += client::FindGlyph(size.view, c)->advance;
  const int height = 2 * Margin + 2 * size.pixelSize;
  // A fresh profile; the sandbox needs user namespaces that root does not get.
  std::string command =
      "chromium --headless --disable-gpu --disable-quic --no-first-run"
      " --disable-background-networking --disable-component-update"
      " --disable-sync --user-data-dir=" +
      Quote(dir + "/profile") + " --screenshot=" + Quote(dir + "/shot.png") +
      " --window-size=" + std::to_string(width + 20) + "," + std::to_string(height) + " " +
      Quote("file://" + dir + "/page.html");
  if (::geteuid() == 0) command += " --no-sandbox";
  std::string out;
  ASSERT_EQ(testsupport::RunCommand("timeout 120 " + command + " 2>&1", &out), 0) << out;
  InkImage image;
  std::string error;
  ASSERT_TRUE(ReadPngInk(dir + "/shot.png", image, &error)) << error << "\n" << out;
  EXPECT_EQ(image.partial, 0u);
  const LineMatch match = MatchDrawnLine(image, size, text);
  EXPECT_EQ(match.left, Margin);
  EXPECT_TRUE(match.same) << match.drawn << " pixels drawn, " << match.expected << " expected";
}

// --family renames an OTB and a TrueType font: fontconfig lists them under the new name
// (the TrueType font's full name with its pixel size), the style words kept.
TEST(TtfFamily, FamilyNamesTheOtbAndTheTrueTypeFont) {
  if (!testsupport::HaveProgram("fc-query")) GTEST_SKIP() << "fc-query is not installed";
  const OtbFont& source = PreparedFontAs("SerifItalic12", "ttf");
  ASSERT_TRUE(source.error.empty()) << source.error;
  for (const std::string format : {"otb", "ttf"}) {
    const std::string path = OtbScratchDir() + "/renamed." + format;
    std::string out;
    ASSERT_EQ(RunConverter("--to=" + format + " --family='Pixel Serif' -o " + Quote(path) + " " +
                               Quote(source.sizes[0].bdfPath),
                           &out),
              0)
        << out;
    ASSERT_EQ(
        testsupport::RunCommand(
            "fc-query --format='%{family}|%{style}|%{fullname}' " + Quote(path) + " 2>&1", &out),
        0)
        << out;
    EXPECT_EQ(out, format == "ttf" ? "Pixel Serif|Italic|Pixel Serif Italic 12px"
                                   : "Pixel Serif|Italic|Pixel Serif Italic")
        << format;
  }
}

// A font without ink has no outline, and readers take a TrueType font whose glyf is empty
// for one of bitmaps: refused, the old output kept.
TEST(TtfConvert, AFontWithoutInkIsRefusedWithTheReason) {
  const std::string bdf = OtbScratchDir() + "/blank.bdf", ttf = OtbScratchDir() + "/blank.ttf";
  testsupport::WriteWholeFile(
      bdf,
      "STARTFONT 2.1\nFONT -x-blank-medium-r-normal--8-80-75-75-c-40-iso10646-1\nSIZE 8 75 75\n"
      "FONTBOUNDINGBOX 4 8 0 -2\nSTARTPROPERTIES 2\nFONT_ASCENT 6\nFONT_DESCENT 2\n"
      "ENDPROPERTIES\nCHARS 1\nSTARTCHAR space\nENCODING 32\nSWIDTH 500 0\nDWIDTH 4 0\n"
      "BBX 4 8 0 -2\nBITMAP\n00\n00\n00\n00\n00\n00\n00\n00\nENDCHAR\nENDFONT\n");
  testsupport::WriteWholeFile(ttf, "old");
  std::string out;
  EXPECT_EQ(RunConverter("--to=ttf -o " + Quote(ttf) + " " + Quote(bdf), &out), 1);
  EXPECT_EQ(out, "fonttool-convert: " + bdf + ": cannot write " + ttf +
                     ": no glyph has ink, and a TrueType font needs at least one outline\n");
  EXPECT_EQ(testsupport::ReadTextFile(ttf), "old");
}

INSTANTIATE_TEST_SUITE_P(Fonts, TtfClientTest, ::testing::ValuesIn(TtfFontNames()),
                         [](const ::testing::TestParamInfo<std::string>& test) {
                           return test.param;
                         });

}  // namespace
}  // namespace otbtest
