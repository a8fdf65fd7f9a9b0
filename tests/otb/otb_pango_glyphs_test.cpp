// Pango draws every glyph of real fonts as their BDF has it, pixel for pixel: outline fonts
// rendered by otf2bdf at 9 to 16 pixels, and the samples. Each glyph is a run of its own
// (alternate colours split them), as cairo clips what it draws of a run around the run's
// first and last glyph; so every glyph is drawn at both ends of a run. Where Pango puts
// each glyph comes from its own layout of the same text (serialized): shaping may zero a
// mark's advance or pick another glyph, and the glyph images are what is under test.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "otb/json_value.h"
#include "otb/otb_fonts.h"
#include "otb/png_image.h"
#include "support/test_support.h"

namespace otbtest {
namespace {

struct Face {
  std::string name;
  std::string file;  // outline font otf2bdf renders; empty for the samples
};

const std::vector<Face>& Faces() {
  static const std::vector<Face> faces = [] {
    std::vector<Face> list;
    for (const char* style : {"", "Bold", "Oblique", "BoldOblique"}) {
      list.push_back({std::string("FreeSans") + style,
                      std::string("/usr/share/fonts/truetype/freefont/FreeSans") + style + ".ttf"});
    }
    for (const char* style : {"", "Bold", "Italic", "BoldItalic"}) {
      list.push_back(
          {std::string("FreeSerif") + style,
           std::string("/usr/share/fonts/truetype/freefont/FreeSerif") + style + ".ttf"});
    }
    list.push_back({"DejaVuSans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
    list.push_back({"DejaVuSansMono", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"});
    list.push_back({"Samples", ""});
    return list;
  }();
  return faces;
}

constexpr int FirstPixelSize = 9, LastPixelSize = 16;
constexpr size_t GlyphsPerLine = 64;
constexpr int PangoUnits = 1024;  // per pixel
constexpr int64_t EmptyGlyph = 0x0FFFFFFF, UnknownGlyphFlag = 0x10000000;

// Characters that end a line or are not text at all stay out of the lines drawn.
bool Drawable(uint32_t c) {
  return c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && c != 0x2028 && c != 0x2029 &&
         (c & 0xFFFE) != 0xFFFE && !(c >= 0xFDD0 && c <= 0xFDEF);
}

// Glyph id to the code point the cmap maps to it, as FreeType reads the file.
bool GlyphCodes(const std::string& path, std::map<uint32_t, uint32_t>& codes, std::string* error) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    *error = "FreeType did not start";
    return false;
  }
  std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> libraryOwner(library,
                                                                            &FT_Done_FreeType);
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
    *error = "FreeType cannot open " + path;
    return false;
  }
  std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> faceOwner(face, &FT_Done_Face);
  FT_UInt glyph = 0;
  for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0;
       c = FT_Get_Next_Char(face, c, &glyph)) {
    codes.emplace(glyph, static_cast<uint32_t>(c));
  }
  return true;
}

struct PlacedGlyph {
  int64_t glyph = 0;
  int64_t x = 0, y = 0;  // Pango units from the line's start and baseline, y down
};

// The glyphs of each line of a serialized layout, in the order drawn, left to right.
bool LayoutGlyphs(const JsonValue& layout, std::vector<std::vector<PlacedGlyph>>& lines) {
  const JsonValue& lineList = layout["output"]["lines"];
  if (lineList.kind != JsonValue::Kind::Array) return false;
  for (const JsonValue& line : lineList.items) {
    lines.emplace_back();
    int64_t pen = 0;
    for (const JsonValue& run : line["runs"].items) {
      for (const JsonValue& glyph : run["glyphs"].items) {
        lines.back().push_back({glyph["glyph"].Int(), pen + glyph["x-offset"].Int(),
                                run["y-offset"].Int() + glyph["y-offset"].Int()});
        pen += glyph["width"].Int();
      }
    }
  }
  return true;
}

std::string Hex(uint32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", c);
  return text;
}

// The characters, GlyphsPerLine a line, as plain text and as markup that makes each one a
// run of its own.
void LinesOfText(const std::vector<uint32_t>& codes, std::string& markup, std::string& plain) {
  for (size_t i = 0; i < codes.size(); ++i) {
    if (i != 0 && i % GlyphsPerLine == 0) {
      markup += '\n';
      plain += '\n';
    }
    const uint32_t c = codes[i];
    const std::string text = c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : Utf8(c);
    markup += std::string("<span foreground=\"") + (i % 2 == 0 ? "#000000" : "#010101") + "\">" +
              text + "</span>";
    plain += Utf8(c);
  }
}

// The pixels that differ between the drawing and the picture expected (per pixel 1 + the
// code of a glyph inking it, or 0), described with a few of the glyphs and places.
std::string PixelDifferences(const InkImage& image, const std::vector<uint32_t>& expected) {
  std::map<uint32_t, std::string> faulty;
  std::string addedAt;
  size_t missing = 0, added = 0;
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint32_t owner = expected[size_t{y} * image.width + x];
      if ((owner != 0) == image.At(x, y)) continue;
      const std::string at = " (" + std::to_string(x) + "," + std::to_string(y) + ")";
      if (owner != 0) {
        ++missing;
        if (faulty.size() < 8 || faulty.count(owner - 1)) faulty[owner - 1] += at;
      } else if (++added <= 8) {
        addedAt += at;
      }
    }
  }
  if (missing + added == 0) return {};
  std::string out =
      std::to_string(missing) + " pixels missing, " + std::to_string(added) + " added";
  for (const auto& [code, pixels] : faulty) out += "\n  " + Hex(code) + " misses" + pixels;
  if (added != 0) out += "\n  added at" + addedAt;
  return out;
}

void ExpectPangoDrawsEveryGlyph(const OtbFont& font) {
  ASSERT_TRUE(font.error.empty()) << font.error;
  ASSERT_EQ(font.sizes.size(), 1u);
  const OtbSize& size = font.sizes[0];
  SCOPED_TRACE(font.name);
  std::map<uint32_t, const client::GlyphView*> byCode;
  int margin = 1;  // room for every pixel a glyph puts outside its line box
  for (const client::GlyphView& g : size.view) {
    byCode[g.code] = &g;
    for (uint32_t p : g.ink) {
      const int x = client::PixelX(p), y = client::PixelY(p);
      margin = std::max({margin, 1 - x, x + 2 - g.advance, y + 1, 2 - y});
    }
  }
  std::vector<uint32_t> codes;
  for (const client::GlyphView& g : size.view) {
    if (Drawable(g.code)) codes.push_back(g.code);
  }
  ASSERT_FALSE(codes.empty());
  std::string markup, plain;
  LinesOfText(codes, markup, plain);
  const std::string dir = OtbScratchDir() + "/every-glyph-" + font.name;
  const std::string config = PrivateFontConfig(dir, font.otbPath);
  ASSERT_FALSE(config.empty());
  testsupport::WriteWholeFile(dir + "/markup.txt", markup);
  testsupport::WriteWholeFile(dir + "/plain.txt", plain);
  // Serializing a layout of many runs is slow, so the layout comes from the same text
  // without the colours, which only split the runs after shaping.
  const std::string pango = "FONTCONFIG_FILE=" + Quote(config) +
                            " pango-view -q --no-auto-dir --antialias=none --hinting=full"
                            " --margin=" +
                            std::to_string(margin) +
                            " --font=" + Quote("Unused " + std::to_string(size.pixelSize) + "px");
  std::string out;
  ASSERT_EQ(testsupport::RunCommand(pango + " --markup -o " + Quote(dir + "/drawn.png") + " " +
                                        Quote(dir + "/markup.txt") + " 2>&1",
                                    &out),
            0)
      << out;
  ASSERT_EQ(testsupport::RunCommand(pango + " --serialize-to=" + Quote(dir + "/layout.json") + " " +
                                        Quote(dir + "/plain.txt") + " 2>&1",
                                    &out),
            0)
      << out;
  JsonValue layout;
  std::string error;
  ASSERT_TRUE(ParseJson(testsupport::ReadTextFile(dir + "/layout.json"), layout, &error)) << error;
  std::vector<std::vector<PlacedGlyph>> lines;
  ASSERT_TRUE(LayoutGlyphs(layout, lines));
  const size_t lineCount = (codes.size() + GlyphsPerLine - 1) / GlyphsPerLine;
  ASSERT_EQ(lines.size(), lineCount);
  std::map<uint32_t, uint32_t> glyphCodes;
  ASSERT_TRUE(GlyphCodes(font.otbPath, glyphCodes, &error)) << error;
  InkImage image;
  ASSERT_TRUE(ReadPngInk(dir + "/drawn.png", image, &error)) << error;
  const int lineHeight = size.ascent + size.descent;
  ASSERT_EQ(image.height,
            static_cast<uint32_t>(2 * margin + static_cast<int>(lineCount) * lineHeight));

  // Per pixel of the picture, 1 + the code of a glyph that inks it, or 0.
  std::vector<uint32_t> expected(size_t{image.width} * image.height, 0);
  std::vector<uint32_t> unknown;
  std::set<uint32_t> drawnCodes;
  size_t outside = 0;
  for (size_t l = 0; l < lines.size(); ++l) {
    const int baseline = margin + size.ascent + static_cast<int>(l) * lineHeight;
    for (const PlacedGlyph& placed : lines[l]) {
      if (placed.glyph == EmptyGlyph) continue;  // a character Pango shows as nothing
      if (placed.glyph & UnknownGlyphFlag) {
        unknown.push_back(static_cast<uint32_t>(placed.glyph & (UnknownGlyphFlag - 1)));
        continue;
      }
      ASSERT_EQ(placed.x % PangoUnits, 0) << "glyph " << placed.glyph << " between pixels";
      ASSERT_EQ(placed.y % PangoUnits, 0) << "glyph " << placed.glyph << " between pixels";
      const auto code = glyphCodes.find(static_cast<uint32_t>(placed.glyph));
      ASSERT_NE(code, glyphCodes.end()) << "glyph " << placed.glyph << " has no code point";
      const auto glyph = byCode.find(code->second);
      ASSERT_NE(glyph, byCode.end()) << Hex(code->second) << " is not in the BDF";
      drawnCodes.insert(code->second);
      for (uint32_t p : glyph->second->ink) {
        const int64_t x = margin + placed.x / PangoUnits + client::PixelX(p);
        const int64_t y = baseline + placed.y / PangoUnits - client::PixelY(p);
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
          ++outside;
          continue;
        }
        expected[static_cast<size_t>(y) * image.width + static_cast<size_t>(x)] = code->second + 1;
      }
    }
  }
  EXPECT_TRUE(unknown.empty()) << unknown.size() << " characters drawn as unknown, the first "
                               << Hex(unknown.empty() ? 0 : unknown[0]);
  EXPECT_EQ(outside, 0u);
  // Pango shows some characters as nothing (soft hyphen, joiners, direction marks) and
  // HarfBuzz replaces others (isolated Arabic letters, marks with a canonical equivalent),
  // but Latin-1's letters and signs are each drawn as their own glyph.
  std::string notDrawn;
  for (uint32_t c : codes) {
    if (c <= 0xFF && c != 0x20 && c != 0xA0 && c != 0xAD && !drawnCodes.count(c)) {
      notDrawn += " " + Hex(c);
    }
  }
  EXPECT_EQ(notDrawn, "");
  ::testing::Test::RecordProperty(font.name + "-undrawn",
                                  static_cast<int>(codes.size() - drawnCodes.size()));

  EXPECT_EQ(PixelDifferences(image, expected), "") << "at " << size.pixelSize << " px";
}

class OtbPangoGlyphsTest : public ::testing::TestWithParam<Face> {};

TEST_P(OtbPangoGlyphsTest, PangoDrawsEveryGlyphAsTheBdf) {
  if (!testsupport::HaveProgram("pango-view")) GTEST_SKIP() << "pango-view is not installed";
  const Face& face = GetParam();
  if (face.file.empty()) {
    for (const char* name : {"Sample6x12", "SampleSans18", "SampleSymbols"}) {
      ExpectPangoDrawsEveryGlyph(PreparedOtbFont(name));
    }
    return;
  }
  ASSERT_FALSE(testsupport::ReadWholeFile(face.file).empty())
      << face.file << " is missing (scripts/install_deps.sh installs it)";
  for (int pixels = FirstPixelSize; pixels <= LastPixelSize; ++pixels) {
    const std::string name = face.name + std::to_string(pixels);
    const std::string bdf = OtbScratchDir() + "/" + name + ".bdf";
    std::string out;
    // otf2bdf's exit status says nothing useful; the BDF read back does.
    testsupport::RunCommand("otf2bdf -r 72 -p " + std::to_string(pixels) + " -o " + Quote(bdf) +
                                " " + Quote(face.file) + " 2>&1",
                            &out);
    const OtbFont font = ConvertBdfsToOtb(name, {bdf});
    ASSERT_TRUE(font.error.empty()) << out << font.error;
    ASSERT_EQ(font.sizes[0].pixelSize, pixels);
    ExpectPangoDrawsEveryGlyph(font);
  }
}

INSTANTIATE_TEST_SUITE_P(Faces, OtbPangoGlyphsTest, ::testing::ValuesIn(Faces()),
                         [](const ::testing::TestParamInfo<Face>& test) {
                           return test.param.name;
                         });

}  // namespace
}  // namespace otbtest
