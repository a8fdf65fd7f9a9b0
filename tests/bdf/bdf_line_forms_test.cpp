// The glyph blocks of a font read alike whatever form their lines take: the plain form
// (one blank between fields, a line feed at the end) that the reader takes straight from
// its block, and the forms it reads line by line.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "bdf/bdf_text.h"
#include "font/font_files.h"
#include "pcf/pcf_writer.h"

namespace {

using bdftext::Glyph;

// Enough glyphs of widths 1 to 24 pixels (rows of one, two and three bytes) for the
// text to cross several stream blocks at every kind of line.
bdftext::Font ManyGlyphs(bool lowerCaseRows) {
  bdftext::Font font;
  font.glyphs.clear();
  for (int i = 0; i < 400; ++i) {
    const int width = 1 + i % 24, rows = 1 + i % 5, digits = 2 * ((width + 7) / 8);
    std::vector<std::string> lines;
    for (int r = 0; r < rows; ++r) {
      std::string row;
      for (int d = 0; d < digits; ++d) row += "0123456789ABCDEF"[(i * 7 + r * 3 + d) % 16];
      if (lowerCaseRows) {
        for (char& c : row) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
      lines.push_back(row);
    }
    const std::string box = std::to_string(width) + " " + std::to_string(rows) + " 0 -1";
    std::string name = "g";
    name += std::to_string(i);
    font.glyphs.push_back(
        Glyph(name, std::to_string(32 + i), box, lines, std::to_string(4 + i % 9) + " 0"));
  }
  return font;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::vector<uint8_t> PcfOf(const std::string& text, const GlyphFormat& format) {
  const bdftext::ReadResult r = bdftext::Read(text, format);
  EXPECT_EQ(r.status, StatusSuccess) << r.error.reason << " at line " << r.error.line;
  if (r.status != StatusSuccess) return {};
  return fontfiles::WriteToBytes(r.font, WritePcfFont).bytes;
}

TEST(BdfLineForms, EveryFormOfTheGlyphLinesReadsAlike) {
  const std::string plain = ManyGlyphs(false).Text();
  struct Form {
    const char* name;
    std::function<std::string()> text;
  };
  const Form forms[] = {
      {"carriage returns", [&] { return ReplaceAll(plain, "\n", "\r\n"); }},
      {"runs of white space", [&] { return ReplaceAll(plain, " ", " \t "); }},
      {"COMMENT and blank lines between all lines",
       [&] { return ReplaceAll(plain, "\n", "\nCOMMENT x\n\n"); }},
      {"text after the values",
       [&] {
         std::string t = ReplaceAll(plain, "SWIDTH 500 0\n", "SWIDTH 500 0 7\n");
         t = ReplaceAll(t, "\nBITMAP\n", "\nBITMAPS\n");
         return ReplaceAll(t, "\nENDCHAR\n", "\nENDCHAR here\n");
       }},
      {"values without a blank",
       [&] { return ReplaceAll(ReplaceAll(plain, "BBX ", "BBX"), "ENCODING ", "ENCODING"); }},
      {"lower-case digits", [&] { return ManyGlyphs(true).Text(); }},
      {"signs", [&] { return ReplaceAll(plain, "DWIDTH ", "DWIDTH +"); }},
  };
  for (const GlyphFormat format : {GlyphFormat{HighBitFirst, HighByteFirst, 1, 1},
                                   GlyphFormat{LowBitFirst, LowByteFirst, 4, 2}}) {
    const std::vector<uint8_t> expected = PcfOf(plain, format);
    ASSERT_FALSE(expected.empty());
    for (const Form& form : forms) EXPECT_EQ(PcfOf(form.text(), format), expected) << form.name;
  }
}

TEST(BdfLineForms, FaultsInPlainLinesNameTheirLine) {
  const std::string plain = ManyGlyphs(false).Text();
  // Glyph 300's block: its DWIDTH line gets a y value, its BBX line a negative width.
  const size_t block = plain.find("STARTCHAR g300\n");
  ASSERT_NE(block, std::string::npos);
  const int64_t startLine =
      1 + std::count(plain.begin(), plain.begin() + static_cast<long>(block), '\n');
  struct Case {
    std::string from, to, reason;
    int64_t lineInBlock;
  };
  const Case cases[] = {
      {"DWIDTH 7 0\n", "DWIDTH 7 1\n", "DWIDTH y value not 0", 3},
      {"BBX 13 1 0 -1\n", "BBX -13 1 0 -1\n", "BBX width or height negative", 4},
      {"ENCODING 332\n", "ENCODING 70000\n", "ENCODING value out of range", 1},
  };
  for (const std::string& lineEnd : {std::string("\n"), std::string("\r\n")}) {
    for (const Case& c : cases) {
      std::string text = plain;
      const size_t at = text.find(c.from, block);
      ASSERT_LT(at, plain.find("STARTCHAR", block + 1)) << c.from;
      text.replace(at, c.from.size(), c.to);
      text = ReplaceAll(text, "\n", lineEnd);
      const bdftext::ReadResult r = bdftext::Read(text);
      EXPECT_EQ(r.status, StatusFailure) << c.to;
      EXPECT_EQ(r.error.reason, c.reason);
      EXPECT_EQ(r.error.line, startLine + c.lineInBlock) << c.to;
    }
  }
}

}  // namespace
