// The header fields of head, hhea, OS/2, post and EBLC against what the font says, for
// fonts bold, italic, oblique, with and without an ITALIC_ANGLE or an underline, with a
// glyph reaching left of its origin and one rising above the font's ascent. Each field is
// read back twice: with the table records the writer uses, and by fontTools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bdf/bdf_reader.h"
#include "otb/otb_fonts.h"
#include "otb/otb_writer.h"
#include "platform/memory_stream.h"
#include "sfnt/eblc_table.h"
#include "sfnt/head_table.h"
#include "sfnt/hhea_table.h"
#include "sfnt/os2_table.h"
#include "sfnt/post_table.h"
#include "sfnt/sfnt_directory.h"
#include "support/test_support.h"

namespace otbtest {
namespace {

// The system's python3, which has fontTools (one on PATH may be another installation).
const char* const Python = "/usr/bin/python3";

// Every font is 16 pixels, 12 above the baseline and 4 below.
constexpr int PixelSize = 16, Ascent = 12, Descent = 4;

struct TestGlyph {
  int code;
  int width, height, xOffset, yOffset;  // BBX
  int advance;                          // DWIDTH
};

const TestGlyph Space = {0x20, 0, 0, 0, 0, 8};
const TestGlyph CapitalH = {'H', 6, 10, 1, 0, 8};
const TestGlyph SmallG = {'g', 6, 10, 1, -3, 8};
const TestGlyph SmallX = {'x', 6, 7, 1, 0, 8};
const TestGlyph LeftOfOrigin = {'j', 5, 13, -2, -4, 8};  // 2 pixels left of the origin
const TestGlyph AboveAscent = {0xC5, 6, 14, 1, 0, 8};    // 2 pixels above FONT_ASCENT
const TestGlyph Narrow = {'i', 2, 10, 1, 0, 4};          // makes the font proportional

struct FieldCase {
  const char* name;
  const char* weight;              // WEIGHT_NAME
  const char* slant;               // SLANT
  std::optional<int> italicAngle;  // ITALIC_ANGLE, 1/64 degree from 3 o'clock
  std::optional<int> underlinePosition, underlineThickness;
  std::vector<TestGlyph> extra;  // glyphs besides space, H, g and x
  // Letters named as themselves ("x"), from which the reader takes X_HEIGHT; else "U120".
  bool letterNames = false;
  // Every glyph's box the whole cell in the file, its ink where the letter is.
  bool cellBoxes = false;
};

const FieldCase Cases[] = {
    {"Regular", "Medium", "R", {}, {}, {}, {}},
    {"Bold", "Bold", "R", {}, {}, {}, {}},
    {"ItalicWithoutAngle", "Medium", "I", {}, {}, {}, {}},
    {"ItalicAngle81_25", "Medium", "I", 5200, {}, {}, {}},
    {"Oblique", "Medium", "O", 5120, {}, {}, {}},
    {"BoldItalic", "Bold", "I", 5120, {}, {}, {}},
    {"Underline", "Medium", "R", {}, 3, 2, {}},
    {"LettersNamed", "Medium", "R", {}, {}, {}, {Narrow}, true},
    {"CellBoxesLettersNamed", "Medium", "R", {}, {}, {}, {}, true, true},
    {"GlyphLeftOfOrigin", "Medium", "R", {}, {}, {}, {LeftOfOrigin}},
    {"GlyphAboveAscent", "Medium", "R", {}, {}, {}, {AboveAscent}},
    {"ProportionalWithAll", "Bold", "O", 5120, 1, 1, {Narrow, LeftOfOrigin, AboveAscent}},
};

void PrintTo(const FieldCase& c, std::ostream* out) { *out << c.name; }

// The font's glyphs in code order, as the BDF gives them.
std::vector<TestGlyph> BdfGlyphsOf(const FieldCase& c) {
  std::vector<TestGlyph> glyphs = {Space, CapitalH, SmallG, SmallX};
  glyphs.insert(glyphs.end(), c.extra.begin(), c.extra.end());
  std::sort(glyphs.begin(), glyphs.end(),
            [](const TestGlyph& a, const TestGlyph& b) { return a.code < b.code; });
  return glyphs;
}

// The glyphs as the font read holds them: those of a font of one advance whose glyphs all
// lie in the cell are padded to the whole cell.
std::vector<TestGlyph> GlyphsOf(const FieldCase& c) {
  std::vector<TestGlyph> glyphs = BdfGlyphsOf(c);
  const int advance = glyphs[0].advance;
  const bool inCell = std::all_of(glyphs.begin(), glyphs.end(), [&](const TestGlyph& g) {
    return g.advance == advance && g.xOffset >= 0 && g.xOffset + g.width <= advance &&
           g.yOffset + g.height <= Ascent && -g.yOffset <= Descent;
  });
  if (inCell || c.cellBoxes) {
    for (TestGlyph& g : glyphs) g = {g.code, advance, Ascent + Descent, 0, -Descent, advance};
  }
  return glyphs;
}

std::string BdfOf(const FieldCase& c) {
  const std::vector<TestGlyph> glyphs = BdfGlyphsOf(c);
  std::vector<std::string> properties = {
      "FAMILY_NAME \"Fields\"",
      std::string("WEIGHT_NAME \"") + c.weight + "\"",
      std::string("SLANT \"") + c.slant + "\"",
      "SETWIDTH_NAME \"Normal\"",
      "PIXEL_SIZE " + std::to_string(PixelSize),
      "CHARSET_REGISTRY \"ISO10646\"",
      "CHARSET_ENCODING \"1\"",
      "FONT_ASCENT " + std::to_string(Ascent),
      "FONT_DESCENT " + std::to_string(Descent),
  };
  if (c.italicAngle) properties.push_back("ITALIC_ANGLE " + std::to_string(*c.italicAngle));
  if (c.underlinePosition)
    properties.push_back("UNDERLINE_POSITION " + std::to_string(*c.underlinePosition));
  if (c.underlineThickness)
    properties.push_back("UNDERLINE_THICKNESS " + std::to_string(*c.underlineThickness));
  std::ostringstream text;
  text << "STARTFONT 2.1\nFONT -Test-Fields-" << c.weight << "-" << c.slant
       << "-Normal--16-160-75-75-P-80-ISO10646-1\nSIZE 16 75 75\nFONTBOUNDINGBOX 8 18 -2 -4\n"
       << "STARTPROPERTIES " << properties.size() << "\n";
  for (const std::string& p : properties) text << p << "\n";
  text << "ENDPROPERTIES\nCHARS " << glyphs.size() << "\n";
  for (const TestGlyph& g : glyphs) {
    const bool letter = (g.code >= 'A' && g.code <= 'Z') || (g.code >= 'a' && g.code <= 'z');
    if (c.letterNames && letter) {
      text << "STARTCHAR " << static_cast<char>(g.code);
    } else {
      text << "STARTCHAR U" << g.code;
    }
    text << "\nENCODING " << g.code << "\nSWIDTH 500 0\nDWIDTH " << g.advance << " 0\n";
    char hex[3];
    if (c.cellBoxes) {  // one byte a row: the cell is 8 wide
      text << "BBX " << g.advance << " " << Ascent + Descent << " 0 " << -Descent << "\nBITMAP\n";
      for (int y = Ascent - 1; y >= -Descent; --y) {
        const bool inked = y >= g.yOffset && y < g.yOffset + g.height;
        std::snprintf(hex, sizeof hex, "%02X",
                      inked ? ((0xFF00 >> g.width) & 0xFF) >> g.xOffset : 0);
        text << hex << "\n";
      }
    } else {
      text << "BBX " << g.width << " " << g.height << " " << g.xOffset << " " << g.yOffset
           << "\nBITMAP\n";
      const int rowBytes = (g.width + 7) / 8;
      for (int row = 0; row < g.height; ++row) {
        for (int b = 0; b < rowBytes; ++b) {
          std::snprintf(hex, sizeof hex, "%02X", (0xFF00 >> std::min(8, g.width - 8 * b)) & 0xFF);
          text << hex;
        }
        text << "\n";
      }
    }
    text << "ENDCHAR\n";
  }
  text << "ENDFONT\n";
  return text.str();
}

using Fields = std::map<std::string, double>;

// What the font says each field holds, given the units per em (a multiple of the size).
Fields Expected(const FieldCase& c, int unitsPerEm) {
  const int s = unitsPerEm / PixelSize;  // font units per pixel
  const std::vector<TestGlyph> glyphs = GlyphsOf(c);
  int left = 1000, right = -1000, bottom = 1000, top = -1000, rightSide = 1000;
  int originSb = 1000, advanceSb = 1000, beforeBl = -1000, afterBl = 1000, widthMax = 0;
  int advanceMax = 0, advanceSum = Space.advance;  // glyph 0 is a blank like the space
  bool fixed = true;
  for (const TestGlyph& g : glyphs) {
    advanceMax = std::max(advanceMax, g.advance);
    advanceSum += g.advance;
    fixed = fixed && g.advance == glyphs[0].advance;
    originSb = std::min(originSb, g.xOffset);
    advanceSb = std::min(advanceSb, g.advance - g.xOffset - g.width);
    beforeBl = std::max(beforeBl, g.yOffset + g.height);
    afterBl = std::min(afterBl, g.yOffset);
    widthMax = std::max(widthMax, g.width);
    if (g.width == 0 || g.height == 0) continue;  // no ink: no part of the boxes
    left = std::min(left, g.xOffset);
    right = std::max(right, g.xOffset + g.width);
    bottom = std::min(bottom, g.yOffset);
    top = std::max(top, g.yOffset + g.height);
    rightSide = std::min(rightSide, g.advance - g.xOffset - g.width);
  }
  const bool bold = std::string(c.weight) == "Bold";
  const bool italic = std::string(c.slant) != "R", oblique = std::string(c.slant) == "O";
  const int thickness = c.underlineThickness.value_or(1);
  // The tops of the letters' ink, whatever box the font read gave them.
  const int xHeight = SmallX.yOffset + SmallX.height, capHeight = CapitalH.height;
  const double angle = c.italicAngle ? *c.italicAngle / 64.0 - 90 : 0;
  Fields f;
  f["head.unitsPerEm"] = unitsPerEm;
  f["head.magicNumber"] = 0x5F0F3CF5;
  f["head.flags"] = 0x000B;
  f["head.xMin"] = left * s;
  f["head.yMin"] = bottom * s;
  f["head.xMax"] = right * s;
  f["head.yMax"] = top * s;
  f["head.macStyle"] = (bold ? 1 : 0) | (italic ? 2 : 0);
  f["head.lowestRecPPEM"] = PixelSize;
  f["head.fontDirectionHint"] = 2;
  f["head.indexToLocFormat"] = 0;
  f["head.glyphDataFormat"] = 0;
  f["hhea.ascent"] = Ascent * s;
  f["hhea.descent"] = -Descent * s;
  f["hhea.lineGap"] = 0;
  f["hhea.advanceWidthMax"] = advanceMax * s;
  f["hhea.minLeftSideBearing"] = left * s;
  f["hhea.minRightSideBearing"] = rightSide * s;
  f["hhea.xMaxExtent"] = right * s;
  f["hhea.caretOffset"] = 0;
  f["OS/2.version"] = 4;
  f["OS/2.xAvgCharWidth"] = std::floor(double(advanceSum) * s / double(glyphs.size() + 1) + 0.5);
  f["OS/2.usWeightClass"] = bold ? 700 : 400;
  f["OS/2.usWidthClass"] = 5;
  f["OS/2.fsType"] = 0;
  f["OS/2.fsSelection"] = (italic ? 0x01 : 0) | (bold ? 0x20 : 0) | (!bold && !italic ? 0x40 : 0) |
                          0x80 | (oblique ? 0x200 : 0);
  f["OS/2.yStrikeoutSize"] = thickness * s;
  f["OS/2.yStrikeoutPosition"] = xHeight * s / 2 + thickness * s / 2;
  f["OS/2.sTypoAscender"] = Ascent * s;
  f["OS/2.sTypoDescender"] = -Descent * s;
  f["OS/2.sTypoLineGap"] = 0;
  f["OS/2.usWinAscent"] = std::max(Ascent, top) * s;
  f["OS/2.usWinDescent"] = std::max(Descent, -bottom) * s;
  f["OS/2.sxHeight"] = xHeight * s;
  f["OS/2.sCapHeight"] = capHeight * s;
  f["OS/2.usFirstCharIndex"] = glyphs.front().code;
  f["OS/2.usLastCharIndex"] = glyphs.back().code;
  f["OS/2.usDefaultChar"] = 0;
  f["OS/2.usBreakChar"] = 0x20;
  f["OS/2.usMaxContext"] = 1;
  f["OS/2.panose.bProportion"] = fixed ? 9 : 0;
  f["post.italicAngle"] = angle;
  f["post.underlinePosition"] = -c.underlinePosition.value_or(Descent / 2) * s;
  f["post.underlineThickness"] = thickness * s;
  f["post.isFixedPitch"] = fixed ? 1 : 0;
  f["EBLC.numSizes"] = 1;
  f["EBLC.hori.ascender"] = Ascent;
  f["EBLC.hori.descender"] = -Descent;
  f["EBLC.hori.widthMax"] = widthMax;
  f["EBLC.hori.caretOffset"] = 0;
  f["EBLC.hori.minOriginSB"] = originSb;
  // Raised so that FreeType's largest advance (minOriginSB + widthMax + minAdvanceSB) is the
  // font's, or the farthest reach of a pixel from its origin when that passes the line.
  int reach = 0;
  for (const TestGlyph& g : glyphs) {
    if (g.width == 0 || g.height == 0) continue;
    reach = std::max({reach, g.xOffset + g.width, -g.xOffset, g.yOffset + g.height, -g.yOffset});
  }
  const int span = reach > Ascent + Descent ? std::max(advanceMax, reach) : advanceMax;
  f["EBLC.hori.minAdvanceSB"] = std::max(advanceSb, span - widthMax - originSb);
  f["EBLC.hori.maxBeforeBL"] = beforeBl;
  f["EBLC.hori.minAfterBL"] = afterBl;
  f["EBLC.startGlyphIndex"] = 0;
  f["EBLC.endGlyphIndex"] = double(glyphs.size());  // .notdef besides
  f["EBLC.ppemX"] = PixelSize;
  f["EBLC.ppemY"] = PixelSize;
  f["EBLC.bitDepth"] = 1;
  f["EBLC.flags"] = 1;
  for (const TestGlyph& g : glyphs) {
    const std::string key = "hmtx." + std::to_string(g.code);
    f[key + ".advance"] = g.advance * s;
    f[key + ".lsb"] = g.xOffset * s;
  }
  return f;
}

// EBLC's header and its first size.
struct EblcStart {
  static constexpr SfntTag Tag = EblcHeader::Tag;
  EblcHeader header;
  BitmapSizeRecord size;

  template <typename Self, typename Visit>
  static constexpr void Fields(Self& t, Visit&& visit) {
    visit(t.header, t.size);
  }
};

template <typename R>
bool ReadTable(const std::vector<uint8_t>& file, const SfntDirectory& directory, R& record) {
  const SfntTableRecord* table = FindSfntTable(directory, R::Tag);
  if (table == nullptr) return false;
  ByteReader in = ByteReaderOnBytes(file.data(), file.size());
  in.msbFirst = true;
  in.position = table->offset;
  in.limit = uint64_t{table->offset} + table->length;
  return SfntReadRecord(in, record);
}

// The fields as the writer's own records read them.
Fields OurFields(const std::vector<uint8_t>& file) {
  ByteReader in = ByteReaderOnBytes(file.data(), file.size());
  SfntDirectory directory;
  Failure failure;
  EXPECT_TRUE(ReadSfntDirectory(in, directory, &failure)) << failure.reason;
  HeadTable head;
  HheaTable hhea;
  Os2Table os2;
  PostTable post;
  EblcStart eblc;
  EXPECT_TRUE(ReadTable(file, directory, head) && ReadTable(file, directory, hhea) &&
              ReadTable(file, directory, os2) && ReadTable(file, directory, post) &&
              ReadTable(file, directory, eblc));
  Fields f;
  f["head.unitsPerEm"] = head.unitsPerEm;
  f["head.magicNumber"] = head.magicNumber;
  f["head.flags"] = head.flags;
  f["head.xMin"] = head.xMin;
  f["head.yMin"] = head.yMin;
  f["head.xMax"] = head.xMax;
  f["head.yMax"] = head.yMax;
  f["head.macStyle"] = head.macStyle;
  f["head.lowestRecPPEM"] = head.lowestRecPPEM;
  f["head.fontDirectionHint"] = head.fontDirectionHint;
  f["head.indexToLocFormat"] = head.indexToLocFormat;
  f["head.glyphDataFormat"] = head.glyphDataFormat;
  f["hhea.ascent"] = hhea.ascender;
  f["hhea.descent"] = hhea.descender;
  f["hhea.lineGap"] = hhea.lineGap;
  f["hhea.advanceWidthMax"] = hhea.advanceWidthMax;
  f["hhea.minLeftSideBearing"] = hhea.minLeftSideBearing;
  f["hhea.minRightSideBearing"] = hhea.minRightSideBearing;
  f["hhea.xMaxExtent"] = hhea.xMaxExtent;
  f["hhea.caretSlopeRise"] = hhea.caretSlopeRise;
  f["hhea.caretSlopeRun"] = hhea.caretSlopeRun;
  f["hhea.caretOffset"] = hhea.caretOffset;
  f["OS/2.version"] = os2.version;
  f["OS/2.xAvgCharWidth"] = os2.xAvgCharWidth;
  f["OS/2.usWeightClass"] = os2.usWeightClass;
  f["OS/2.usWidthClass"] = os2.usWidthClass;
  f["OS/2.fsType"] = os2.fsType;
  f["OS/2.fsSelection"] = os2.fsSelection;
  f["OS/2.yStrikeoutSize"] = os2.yStrikeoutSize;
  f["OS/2.yStrikeoutPosition"] = os2.yStrikeoutPosition;
  f["OS/2.sTypoAscender"] = os2.sTypoAscender;
  f["OS/2.sTypoDescender"] = os2.sTypoDescender;
  f["OS/2.sTypoLineGap"] = os2.sTypoLineGap;
  f["OS/2.usWinAscent"] = os2.usWinAscent;
  f["OS/2.usWinDescent"] = os2.usWinDescent;
  f["OS/2.sxHeight"] = os2.sxHeight;
  f["OS/2.sCapHeight"] = os2.sCapHeight;
  f["OS/2.usFirstCharIndex"] = os2.usFirstCharIndex;
  f["OS/2.usLastCharIndex"] = os2.usLastCharIndex;
  f["OS/2.usDefaultChar"] = os2.usDefaultChar;
  f["OS/2.usBreakChar"] = os2.usBreakChar;
  f["OS/2.usMaxContext"] = os2.usMaxContext;
  f["OS/2.panose.bProportion"] = os2.panose[3];
  f["post.italicAngle"] = post.italicAngle / 65536.0;
  f["post.underlinePosition"] = post.underlinePosition;
  f["post.underlineThickness"] = post.underlineThickness;
  f["post.isFixedPitch"] = post.isFixedPitch;
  const BitmapSizeRecord& size = eblc.size;
  f["EBLC.numSizes"] = eblc.header.numSizes;
  f["EBLC.hori.ascender"] = size.hori.ascender;
  f["EBLC.hori.descender"] = size.hori.descender;
  f["EBLC.hori.widthMax"] = size.hori.widthMax;
  f["EBLC.hori.caretSlopeNumerator"] = size.hori.caretSlopeNumerator;
  f["EBLC.hori.caretSlopeDenominator"] = size.hori.caretSlopeDenominator;
  f["EBLC.hori.caretOffset"] = size.hori.caretOffset;
  f["EBLC.hori.minOriginSB"] = size.hori.minOriginSB;
  f["EBLC.hori.minAdvanceSB"] = size.hori.minAdvanceSB;
  f["EBLC.hori.maxBeforeBL"] = size.hori.maxBeforeBL;
  f["EBLC.hori.minAfterBL"] = size.hori.minAfterBL;
  f["EBLC.startGlyphIndex"] = size.startGlyphIndex;
  f["EBLC.endGlyphIndex"] = size.endGlyphIndex;
  f["EBLC.ppemX"] = size.ppemX;
  f["EBLC.ppemY"] = size.ppemY;
  f["EBLC.bitDepth"] = size.bitDepth;
  f["EBLC.flags"] = size.flags;
  return f;
}

// The fields as fontTools reads them (checksums checked); its standard error goes to errors.
Fields FontToolsFields(const std::string& path, std::string& errors) {
  const std::string script =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1], checkChecksums=2)\n"
      "def out(key, value): print(key, float(value))\n"
      "for tag in ('head', 'hhea', 'OS/2', 'post'):\n"
      "  for key, value in vars(f[tag]).items():\n"
      "    if isinstance(value, (int, float)): out(tag + '.' + key, value)\n"
      "out('OS/2.panose.bProportion', f['OS/2'].panose.bProportion)\n"
      "eblc = f['EBLC']\n"
      "out('EBLC.numSizes', len(eblc.strikes))\n"
      "size = eblc.strikes[0].bitmapSizeTable\n"
      "for key, value in vars(size).items():\n"
      "  if isinstance(value, int): out('EBLC.' + key, value)\n"
      "for key, value in vars(size.hori).items(): out('EBLC.hori.' + key, value)\n"
      "for code, glyph in f.getBestCmap().items():\n"
      "  advance, lsb = f['hmtx'][glyph]\n"
      "  out('hmtx.%d.advance' % code, advance)\n"
      "  out('hmtx.%d.lsb' % code, lsb)\n";
  const std::string dir = OtbScratchDir();
  const std::string scriptPath = dir + "/fields.py", errorPath = path + ".stderr";
  testsupport::WriteWholeFile(scriptPath, script);
  std::string out;
  const int status = testsupport::RunCommand(
      std::string(Python) + " " + Quote(scriptPath) + " " + Quote(path) + " 2>" + Quote(errorPath),
      &out);
  errors = testsupport::ReadTextFile(errorPath);
  EXPECT_EQ(status, 0) << errors;
  Fields f;
  std::istringstream lines(out);
  std::string key;
  double value = 0;
  while (lines >> key >> value) f[key] = value;
  return f;
}

class OtbFieldsTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(OtbFieldsTest, HeaderFieldsAreWhatTheFontSays) {
  const FieldCase& c = GetParam();
  const std::string bdf = BdfOf(c);
  FontStreamPtr stream =
      OpenFontStreamOnMemory(reinterpret_cast<const uint8_t*>(bdf.data()), bdf.size());
  Font font;
  Failure failure;
  ASSERT_EQ(ReadBdfFont(font, *stream, HighBitFirst, HighByteFirst, 1, 1, &failure), StatusSuccess)
      << "line " << failure.line << ": " << failure.reason;
  std::vector<uint8_t> file;
  ASSERT_EQ(BuildOtbFile({{&font, c.name}}, file, &failure), StatusSuccess) << failure.reason;
  const Fields ours = OurFields(file);
  const int unitsPerEm = static_cast<int>(ours.at("head.unitsPerEm"));
  ASSERT_EQ(unitsPerEm % PixelSize, 0) << unitsPerEm;
  const Fields expected = Expected(c, unitsPerEm);

  const bool haveFontTools =
      testsupport::RunCommand(std::string(Python) + " -c 'import fontTools' 2>/dev/null") == 0;
  Fields theirs;
  if (haveFontTools) {
    const std::string path = OtbScratchDir() + "/" + c.name + ".otb";
    testsupport::WriteWholeFile(path, file);
    std::string errors;
    theirs = FontToolsFields(path, errors);
    EXPECT_EQ(errors, "");
  }
  for (const auto& [key, value] : expected) {
    if (key.rfind("hmtx.", 0) != 0) {
      ASSERT_TRUE(ours.count(key)) << key;
      EXPECT_EQ(ours.at(key), value) << key;
    }
    if (!haveFontTools) continue;
    auto found = theirs.find(key);
    ASSERT_NE(found, theirs.end()) << key << " (fontTools)";
    EXPECT_EQ(found->second, value) << key << " (fontTools)";
  }

  // The caret leans as the italic angle does: upright without one.
  const double lean = -std::tan(expected.at("post.italicAngle") * std::numbers::pi / 180);
  const Fields* const readings[] = {&ours, &theirs};
  for (const Fields* f : readings) {
    if (f->empty()) continue;
    for (const auto& [rise, run] :
         {std::pair{"hhea.caretSlopeRise", "hhea.caretSlopeRun"},
          {"EBLC.hori.caretSlopeNumerator", "EBLC.hori.caretSlopeDenominator"}}) {
      ASSERT_TRUE(f->count(rise) && f->count(run)) << rise;
      ASSERT_GT(f->at(rise), 0) << rise;
      EXPECT_NEAR(f->at(run) / f->at(rise), lean, 0.01) << run;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, OtbFieldsTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<FieldCase>& test) {
                           return std::string(test.param.name);
                         });

}  // namespace
}  // namespace otbtest
