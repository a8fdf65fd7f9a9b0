// Converting to OTB from the command line: codes of other charsets, glyphs without a
// code point, families of sizes and what is refused, each with a small font of its own.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "client/client_fonts.h"
#include "otb/otb_fonts.h"
#include "support/test_support.h"

namespace otbtest {
namespace {

struct TinyGlyph {
  std::string name;
  int code;                       // -1: unencoded
  int width;                      // box width and advance
  std::vector<std::string> rows;  // hex rows, top first; the box is this many rows high
};

// A cell font of 8 pixels (6 above the baseline) in the charset given.
std::string TinyBdf(const std::string& registry, const std::string& encoding,
                    const std::vector<TinyGlyph>& glyphs, const std::string& weight = "Medium",
                    int pixelSize = 8) {
  std::string text = "STARTFONT 2.1\nFONT -Test-Tiny-" + weight + "-R-Normal--" +
                     std::to_string(pixelSize) + "-80-75-75-C-60-" + registry + "-" + encoding +
                     "\nSIZE 8 75 75\nFONTBOUNDINGBOX 6 8 0 -2\n"
                     "STARTPROPERTIES 10\nFAMILY_NAME \"Tiny\"\nWEIGHT_NAME \"" +
                     weight +
                     "\"\nSLANT \"R\"\n"
                     "SETWIDTH_NAME \"Normal\"\nPIXEL_SIZE " +
                     std::to_string(pixelSize) + "\nCHARSET_REGISTRY \"" + registry +
                     "\"\nCHARSET_ENCODING \"" + encoding +
                     "\"\nSPACING \"C\"\nFONT_ASCENT 6\n"
                     "FONT_DESCENT 2\nENDPROPERTIES\nCHARS " +
                     std::to_string(glyphs.size()) + "\n";
  for (const TinyGlyph& g : glyphs) {
    text += "STARTCHAR " + g.name + "\nENCODING " + std::to_string(g.code) +
            "\nSWIDTH 480 0\nDWIDTH " + std::to_string(g.width) + " 0\nBBX " +
            std::to_string(g.width) + " " + std::to_string(g.rows.size()) + " 0 -2\nBITMAP\n";
    for (const std::string& row : g.rows) text += row + "\n";
    text += "ENDCHAR\n";
  }
  return text + "ENDFONT\n";
}

const std::vector<std::string> Block = {"FC", "84", "84", "84", "84", "84", "84", "FC"};
const std::vector<std::string> Bar = {"20", "20", "20", "20", "20", "20", "20", "20"};
const std::vector<std::string> Dot = {"00", "00", "00", "30", "30", "00", "00", "00"};

using FaceHandle = std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)>;

class OtbConvertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    library_.reset(library);
  }
  std::string Write(const std::string& name, const std::string& text) {
    testsupport::WriteWholeFile(dir_.File(name), text);
    return dir_.File(name);
  }
  FaceHandle Open(const std::string& path) {
    FT_Face face = nullptr;
    EXPECT_EQ(FT_New_Face(library_.get(), path.c_str(), 0, &face), 0) << path;
    return FaceHandle(face, &FT_Done_Face);
  }
  // The glyph's ink pixel count at the face's first size, or -1 when it has no image there.
  static int Ink(FT_Face face, FT_UInt index) {
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME) != 0) return -1;
    int ink = 0;
    const FT_Bitmap& b = face->glyph->bitmap;
    for (unsigned r = 0; r < b.rows; ++r) {
      for (unsigned c = 0; c < b.width; ++c)
        ink += (b.buffer[r * static_cast<unsigned>(b.pitch) + c / 8] >> (7 - c % 8)) & 1;
    }
    return ink;
  }

  testsupport::ScratchDir dir_;
  std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> library_{nullptr, &FT_Done_FreeType};
};

// KOI8-R codes reach the cmap as Cyrillic code points, ASCII as it is; the unencoded
// glyph stays in the font.
TEST_F(OtbConvertTest, OtherCharsetMapsThroughIconv) {
  const std::string bdf = Write("koi8.bdf", TinyBdf("KOI8", "R",
                                                    {{"A", 0x41, 6, Bar},
                                                     {"a-cyrillic", 0xC1, 6, Block},
                                                     {"A-cyrillic", 0xE1, 6, Dot},
                                                     {"spare", -1, 6, Block}}));
  std::string messages;
  ASSERT_EQ(RunConverter("--to=otb " + Quote(bdf), &messages), 0) << messages;
  EXPECT_EQ(messages, "");
  FaceHandle face = Open(dir_.File("koi8.otb"));
  ASSERT_TRUE(face);
  EXPECT_EQ(face->num_glyphs, 5);  // .notdef, three encoded, one unencoded
  ASSERT_EQ(FT_Select_Size(face.get(), 0), 0);
  EXPECT_EQ(Ink(face.get(), FT_Get_Char_Index(face.get(), 0x41)), 8);
  EXPECT_EQ(Ink(face.get(), FT_Get_Char_Index(face.get(), 0x0430)), 24);
  EXPECT_EQ(Ink(face.get(), FT_Get_Char_Index(face.get(), 0x0410)), 4);
  EXPECT_EQ(FT_Get_Char_Index(face.get(), 0xC1), 0u);  // not under its KOI8 code
  // Only the unencoded glyph is reachable by its index alone.
  int unreached = 0;
  for (FT_UInt i = 1; i < 5; ++i) unreached += Ink(face.get(), i) == 24 ? 1 : 0;
  EXPECT_EQ(unreached, 2);
}

// A charset no mapping knows: the font is converted with one warning naming it and saying
// how many glyphs went without a code point; they are all in the font by index.
TEST_F(OtbConvertTest, UnknownCharsetConvertsWithOneWarning) {
  const std::string bdf =
      Write("symbol.bdf",
            TinyBdf("NORVANE", "PRIVATE",
                    {{"one", 0x21, 6, Bar}, {"two", 0x22, 6, Block}, {"three", 0x23, 6, Dot}}));
  std::string messages;
  ASSERT_EQ(
      RunConverter("--to=otb -o " + Quote(dir_.File("symbol.otb")) + " " + Quote(bdf), &messages),
      0);
  EXPECT_EQ(
      messages,
      "fonttool-convert: " + bdf +
          ": warning: charset NORVANE-PRIVATE has no known mapping to Unicode: 3 glyphs kept, "
          "reachable by glyph index only\n");
  FaceHandle face = Open(dir_.File("symbol.otb"));
  ASSERT_TRUE(face);
  EXPECT_EQ(face->num_glyphs, 4);
  ASSERT_EQ(FT_Select_Size(face.get(), 0), 0);
  FT_UInt index = 0;
  FT_Get_First_Char(face.get(), &index);
  EXPECT_EQ(index, 0u) << "the cmap maps nothing";
  EXPECT_EQ(Ink(face.get(), 1) + Ink(face.get(), 2) + Ink(face.get(), 3), 8 + 24 + 4);
}

// Charset properties that disagree with the FONT name still decide, with a warning that
// names both; the codes a charset lacks are counted under its name.
TEST_F(OtbConvertTest, CharsetPropertiesDecideWhenTheNameDisagrees) {
  std::string text = TinyBdf("ISO8859", "1", {{"A", 0x41, 6, Bar}, {"iexcl", 0xA1, 6, Block}});
  const std::string latin = "ISO8859-1\n";
  text.replace(text.find(latin), latin.size(), "TIS620-0\n");  // the FONT line only
  const std::string bdf = Write("named-thai.bdf", text);
  std::string messages;
  ASSERT_EQ(RunConverter("--to=otb " + Quote(bdf), &messages), 0) << messages;
  EXPECT_EQ(messages, "fonttool-convert: " + bdf +
                          ": warning: the CHARSET_REGISTRY and CHARSET_ENCODING properties say "
                          "ISO8859-1, the FONT name says TIS620-0: the codes are mapped as "
                          "ISO8859-1\n");
  FaceHandle face = Open(dir_.File("named-thai.otb"));
  ASSERT_TRUE(face);
  ASSERT_EQ(FT_Select_Size(face.get(), 0), 0);
  EXPECT_EQ(Ink(face.get(), FT_Get_Char_Index(face.get(), 0xA1)), 24);
  EXPECT_EQ(FT_Get_Char_Index(face.get(), 0x0E01), 0u);

  const std::string koi8 =
      Write("koi8-gap.bdf", TinyBdf("KOI8", "R", {{"A", 0x41, 6, Bar}, {"x", 0x1000, 6, Dot}}));
  std::string gap;
  ASSERT_EQ(RunConverter("--to=otb " + Quote(koi8), &gap), 0) << gap;
  EXPECT_EQ(gap, "fonttool-convert: " + koi8 +
                     ": warning: 1 glyph has no Unicode code point in charset KOI8-R; kept, "
                     "reachable by glyph index only\n");
}

// Sizes of one family in one file; a glyph one size lacks is missing from that strike only.
TEST_F(OtbConvertTest, FamilyKeepsEachSizesGlyphs) {
  const std::string small =
      Write("tiny-8.bdf", TinyBdf("ISO10646", "1", {{"A", 0x41, 6, Bar}, {"B", 0x42, 6, Block}}));
  const std::string large =
      Write("tiny-16.bdf",
            TinyBdf("ISO10646", "1", {{"B", 0x42, 6, Dot}, {"C", 0x43, 6, Bar}}, "Medium", 16));
  std::string messages;
  const std::string otb = dir_.File("Tiny.otb");
  ASSERT_EQ(RunConverter("--to=otb -o " + Quote(otb) + " " + Quote(large) + " " + Quote(small),
                         &messages),
            0)
      << messages;
  FaceHandle face = Open(otb);
  ASSERT_TRUE(face);
  ASSERT_EQ(face->num_fixed_sizes, 2);
  EXPECT_EQ(face->available_sizes[0].y_ppem, 8 * 64);
  EXPECT_EQ(face->available_sizes[1].y_ppem, 16 * 64);
  EXPECT_EQ(face->num_glyphs, 4);
  const FT_UInt a = FT_Get_Char_Index(face.get(), 'A'), b = FT_Get_Char_Index(face.get(), 'B'),
                c = FT_Get_Char_Index(face.get(), 'C');
  ASSERT_EQ(FT_Select_Size(face.get(), 0), 0);
  EXPECT_EQ(Ink(face.get(), a), 8);
  EXPECT_EQ(Ink(face.get(), b), 24);
  EXPECT_EQ(Ink(face.get(), c), 0);  // FreeType gives a bitmap-only font's missing glyph blank
  ASSERT_EQ(FT_Select_Size(face.get(), 1), 0);
  EXPECT_EQ(Ink(face.get(), a), 0);
  EXPECT_EQ(Ink(face.get(), b), 4);
  EXPECT_EQ(Ink(face.get(), c), 8);
}

// Sizes whose advances do not scale with those of the size hmtx holds exactly are named,
// each with how far off Pango and HarfBuzz will space it; -v names every input and size.
TEST_F(OtbConvertTest, SizesSpacedOffAreNamedWithTheirDrift) {
  struct Size {
    int pixels, advance;
  };
  struct Case {
    const char* what;
    std::vector<Size> sizes;  // the first given is the one hmtx holds
    std::string warning;      // after "the advances do not scale with the N-pixel size's, "
  };
  const Case cases[] = {
      {"in proportion", {{8, 6}, {16, 12}}, ""},
      {"a whole drift",
       {{8, 6}, {16, 6}},
       "so Pango and HarfBuzz will space glyphs off by up "
       "to 6 pixels at 16 pixels"},
      {"only the size off is named",
       {{8, 6}, {12, 6}, {16, 12}},
       "so Pango and HarfBuzz will space glyphs off by up to 3 pixels at 12 pixels"},
      {"a fraction, as a cell font of 14 and 16",
       {{14, 6}, {16, 6}},
       "so Pango and HarfBuzz will space glyphs off by up to 0.86 pixels at 16 pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string inputs, names;
    for (const Size& size : c.sizes) {
      const std::string name = "tiny-" + std::to_string(size.pixels) + ".bdf";
      Write(name,
            TinyBdf("ISO10646", "1", {{"A", 0x41, size.advance, Bar}}, "Medium", size.pixels));
      inputs += " " + name;
      names += (names.empty() ? "" : ", ") + name;
    }
    std::string messages;
    ASSERT_EQ(
        testsupport::RunCommand("cd " + Quote(dir_.path()) + " && " + Quote(FONTTOOL_CONVERT_PATH) +
                                    " -v --to=otb -o Tiny.otb" + inputs + " 2>&1",
                                &messages),
        0)
        << messages;
    std::string expected;
    if (!c.warning.empty()) {
      expected = "fonttool-convert: tiny-" + std::to_string(c.sizes[0].pixels) +
                 ".bdf: warning: the advances do not scale with the " +
                 std::to_string(c.sizes[0].pixels) + "-pixel size's, " + c.warning +
                 "; -d DIR instead of -o writes one file per size, each spaced exactly\n";
    }
    // -v names the sizes ascending, as the file holds them.
    std::vector<Size> ascending = c.sizes;
    std::sort(ascending.begin(), ascending.end(),
              [](Size a, Size b) { return a.pixels < b.pixels; });
    std::string sizes;
    for (const Size& size : ascending)
      sizes += (sizes.empty() ? "" : ", ") + std::to_string(size.pixels);
    EXPECT_EQ(messages, expected + names + " -> Tiny.otb: OTB, sizes " + sizes + "\n");
  }
  // What HarfBuzz makes of the last file: 6 pixels at 14, 6 * 16 / 14 rounded at 16.
  if (!testsupport::HaveProgram("hb-shape")) return;
  for (const auto& [pixels, advance] : {std::pair{14, 6}, std::pair{16, 7}}) {
    std::string out;
    ASSERT_EQ(testsupport::RunCommand(
                  "hb-shape --no-glyph-names --no-clusters --font-size=" + std::to_string(pixels) +
                      " " + Quote(dir_.File("Tiny.otb")) + " A",
                  &out),
              0);
    EXPECT_NE(out.find("+" + std::to_string(advance) + "]"), std::string::npos) << out;
  }
}

struct Refusal {
  const char* what;
  std::string second;  // BDF text of the second input, after tiny-8.bdf
  std::string message;
};

TEST_F(OtbConvertTest, RefusesWhatOneFileCannotHold) {
  const std::vector<TinyGlyph> glyphs = {{"A", 0x41, 6, Bar}};
  const std::string first = Write("tiny-8.bdf", TinyBdf("ISO10646", "1", glyphs));
  const std::string wide(64, 'F');  // 256 pixels
  const Refusal cases[] = {
      {"another weight", TinyBdf("ISO10646", "1", glyphs, "Bold", 16),
       "the sizes are not one family and style: SECOND has WEIGHT_NAME \"Bold\", FIRST has "
       "\"Medium\""},
      {"the same size twice", TinyBdf("ISO10646", "1", glyphs),
       "FIRST and SECOND are both of pixel size 8: a file holds one strike per size"},
      {"a glyph too wide", TinyBdf("ISO10646", "1", {{"wide", 0x42, 256, {wide}}}, "Medium", 16),
       "SECOND: glyph \"wide\" is larger than 255 pixels, the most a strike holds"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string second = Write("second.bdf", c.second);
    const std::string otb = dir_.File("refused.otb");
    std::string messages;
    EXPECT_EQ(RunConverter("--to=otb -o " + Quote(otb) + " " + Quote(first) + " " + Quote(second),
                           &messages),
              1);
    std::string expected = c.message;
    for (const auto& [word, path] :
         {std::pair<std::string, std::string>{"FIRST", first}, {"SECOND", second}}) {
      if (const size_t at = expected.find(word); at != std::string::npos)
        expected.replace(at, word.size(), path);
    }
    EXPECT_EQ(messages,
              "fonttool-convert: " + first + ": cannot write " + otb + ": " + expected + "\n");
    EXPECT_FALSE(testsupport::FileExists(otb));
  }
}

// Without PIXEL_SIZE the strike's size is the FONT name's pixel field, else the cell's
// height; a field of more digits than any size is no size at all.
TEST_F(OtbConvertTest, PixelSizeFromTheFontNameWithoutPixelSize) {
  const struct {
    const char* field;
    int ppem;
  } cases[] = {{"12", 12}, {"", 8}, {"1x", 8}, {"00000000000000000000000000000000000012", 8},
               {"99999999999999999999999999999999999999", 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    std::string text = TinyBdf("ISO10646", "1", {{"A", 0x41, 6, Bar}});
    const auto replace = [&text](const std::string& from, const std::string& to) {
      const size_t at = text.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      text.replace(at, from.size(), to);
    };
    replace("STARTPROPERTIES 10\n", "STARTPROPERTIES 9\n");
    replace("PIXEL_SIZE 8\n", "");
    replace("Normal--8-", std::string("Normal--") + c.field + "-");
    const std::string bdf = Write("named.bdf", text), otb = dir_.File("named.otb");
    std::string messages;
    ASSERT_EQ(RunConverter("--to=otb -o " + Quote(otb) + " " + Quote(bdf), &messages), 0)
        << messages;
    FaceHandle face = Open(otb);
    ASSERT_TRUE(face);
    ASSERT_EQ(face->num_fixed_sizes, 1);
    EXPECT_EQ(face->available_sizes[0].y_ppem, c.ppem * 64);
  }
}

}  // namespace
}  // namespace otbtest
