#include "failinject/failure_fonts.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "pcf/pcf_font_reader.h"
#include "actions/convert_action.h"
#include "support/test_support.h"

namespace failinject {

// The counts after STARTPROPERTIES and CHARS must match the lines and glyphs that follow. Code 290
// is 1 * 256 + 34, which puts the last glyph in the second row.
std::string TinyBdfText(const std::string& fontName) {
  return "STARTFONT 2.1\n"
         "FONT " +
         fontName +
         "\n"
         "SIZE 4 75 75\n"
         "FONTBOUNDINGBOX 4 4 0 -1\n"
         "STARTPROPERTIES 4\n"
         "FONT_ASCENT 3\n"
         "FONT_DESCENT 1\n"
         "COPYRIGHT \"none\"\n"
         "QUAD_WIDTH -1\n"
         "ENDPROPERTIES\n"
         "CHARS 3\n"
         "STARTCHAR space\nENCODING 32\nSWIDTH 1000 0\nDWIDTH 4 0\nBBX 1 1 0 "
         "0\nBITMAP\n00\nENDCHAR\n"
         "STARTCHAR A\nENCODING 65\nSWIDTH 1000 0\nDWIDTH 4 0\nBBX 3 3 0 "
         "0\nBITMAP\n40\nA0\nE0\nENDCHAR\n"
         "STARTCHAR wide\nENCODING 290\nSWIDTH 1000 0\nDWIDTH 4 0\nBBX 4 4 0 "
         "-1\nBITMAP\n90\n60\n60\n90\n"
         "ENDCHAR\n"
         "ENDFONT\n";
}

bool WriteTinyBdf(const std::string& path, const char* packer, const std::string& fontName) {
  if (packer == nullptr) {
    testsupport::WriteWholeFile(path, TinyBdfText(fontName));
    return true;
  }
  const std::string plain = path + ".plain";
  testsupport::WriteWholeFile(plain, TinyBdfText(fontName));
  // With -c the packed bytes go to standard output, so path gets them under its own name; the
  // plain copy is removed only once packing succeeded.
  return testsupport::RunCommand(std::string(packer) + " -c '" + plain + "' > '" + path +
                                 "' && rm '" + plain + "'") == 0;
}

namespace {

std::string TinyFontName(const char* family) {
  return std::string("-norvane-") + family + "-medium-r-normal--4-40-75-75-c-40-iso8859-1";
}

bool WriteTinyPcf(const std::string& path, const char* family) {
  const std::string bdf = path + ".bdf";
  WriteTinyBdf(bdf, nullptr, TinyFontName(family));
  const bool converted =
      ConvertFontFile(bdf, path, GlyphFormat{HighBitFirst, HighByteFirst, 1, 1}) == ConvertOk;
  // The BDF is removed first, even after a failed conversion: left in the directory, it would be
  // one more font for the build to list.
  return std::remove(bdf.c_str()) == 0 && converted;
}

std::string AtomText(Atom atom) {
  const char* text = AtomName(atom);
  return text != nullptr ? text : "?";
}

void DescribeGlyph(const Glyph& glyph, std::string& text) {
  const CharMetrics& m = glyph.glyphMetrics;
  const int width = m.rightBearing - m.leftBearing;
  // Rows padded to 1 byte and the leftmost pixel in 0x80 match the format that DescribeDrawnFont
  // asks the reader for.
  const int rowBytes = PaddedRowBytes(width, 1);
  text.append(" advance ").append(std::to_string(m.advance)).append(1, ':');
  for (int row = 0; row < m.ascent + m.descent; ++row) {
    for (int column = 0; column < width; ++column) {
      const uint8_t byte = glyph.bitmap[static_cast<size_t>(row * rowBytes + column / 8)];
      if (byte & (0x80 >> (column % 8))) {
        // Counting from the origin keeps padding out of the text: the top row 40 of A sets column
        // 1, giving 0 + 1 and 3 - 1 - 0, so 1,2 with or without blank rows around it.
        text.append(1, ' ').append(std::to_string(m.leftBearing + column));
        text.append(1, ',').append(std::to_string(m.ascent - 1 - row));
      }
    }
  }
  text += "\n";
}

}  // namespace

bool MakeSmallFontDirectory(const std::string& directory) {
  const std::string gzipped = directory + "/three.pcf";
  if (!WriteTinyPcf(directory + "/one.pcf", "one") || !WriteTinyPcf(gzipped, "three") ||
      testsupport::RunCommand("gzip '" + gzipped + "'") != 0) {
    return false;
  }
  WriteTinyBdf(directory + "/two.bdf", nullptr, TinyFontName("two"));
  testsupport::WriteWholeFile(directory + "/fonts.scale",
                              "1\nfour.pfa -norvane-four-medium-r-normal--0-0-0-0-p-0-iso8859-1\n");
  return true;
}

std::string DescribeDrawnFont(const std::vector<uint8_t>& pcf) {
  Font font;
  Failure error;
  if (ReadPcfFontBytes(font, pcf.data(), pcf.size(), HighBitFirst, HighByteFirst, 1, 1, &error) !=
      StatusSuccess) {
    return "unreadable: " + error.reason;
  }
  const FontInfo& info = font.fontInfo;
  std::string text;
  for (size_t i = 0; i < info.properties.size(); ++i) {
    const FontProperty& p = info.properties[i];
    // A derived X_HEIGHT follows the ink bounds, which a font without ink metrics takes
    // from its glyph boxes.
    if (AtomText(p.nameAtom) == "X_HEIGHT") continue;
    text += AtomText(p.nameAtom) + " " +
            (info.propertyIsString[i] ? AtomText(static_cast<Atom>(p.value))
                                      : std::to_string(p.value)) +
            "\n";
  }
  const BitmapFont& bitmapFont = *font.bitmapFont;
  const int columns = info.maxColumn - info.minColumn + 1;
  for (size_t entry = 0; entry < bitmapFont.encodingTable.size(); ++entry) {
    const Glyph* glyph = bitmapFont.encodingTable[entry];
    if (glyph == nullptr) continue;
    const int code = (info.minRow + static_cast<int>(entry) / columns) * 256 + info.minColumn +
                     static_cast<int>(entry) % columns;
    text += "code " + std::to_string(code);
    DescribeGlyph(*glyph, text);
  }
  return text;
}

bool SaysOutOfMemory(const std::string& reason) {
  // The reason may be the program's own words or the system's text for ENOMEM, which depends on
  // the C library.
  return reason.find("out of memory") != std::string::npos ||
         reason.find(std::strerror(ENOMEM)) != std::string::npos;
}

}  // namespace failinject
