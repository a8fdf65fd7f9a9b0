#pragma once
// The fonts the OTB tests convert, each made once per test process: the project's
// samples, DejaVu faces rendered by otf2bdf, Unifont, and families of several sizes in one
// file. Each comes with its BDF text read as the clients should show it.
#include <string>
#include <vector>

#include "client/glyph_view.h"
#include "otb/png_image.h"

namespace otbtest {

struct OtbSize {
  std::string bdfPath;
  int pixelSize = 0;
  int ascent = 0, descent = 0;  // FONT_ASCENT, FONT_DESCENT
  std::string spacing;          // SPACING
  client::FontView view;        // the BDF's glyphs under their Unicode code points
};

struct OtbFont {
  std::string name;
  std::vector<OtbSize> sizes;   // ascending pixel size, the order of the strikes
  std::string firstGiven;       // the BDF named first to the converter
  std::string otbPath;          // the file written (an OTB, or another format of the same sizes)
  std::string convertMessages;  // what the converter wrote to standard error
  std::string error;            // set when the font could not be made
};

// Names for the tests that run over every font.
std::vector<std::string> OtbFontNames();
// The size hmtx is exact for: the one with most glyphs, the first given of equal ones.
const OtbSize& PrimarySize(const OtbFont& font);
const OtbFont& PreparedOtbFont(const std::string& name);
// Converts BDF files, one size each, into one OTB file named after the font in the scratch
// directory.
OtbFont ConvertBdfsToOtb(const std::string& name, const std::vector<std::string>& bdfPaths);
// The same sizes written with --to=format ("ttf", "woff2") into one file.
const OtbFont& PreparedFontAs(const std::string& name, const std::string& format);
OtbFont ConvertBdfs(const std::string& name, const std::vector<std::string>& bdfPaths,
                    const std::string& format);

// A scratch directory that lasts as long as the test process.
const std::string& OtbScratchDir();

// Runs fonttool-convert with the arguments (quoted for the shell); standard error and
// output go to messages.
int RunConverter(const std::string& args, std::string* messages);

std::string Quote(const std::string& text);
// The character in UTF-8.
std::string Utf8(uint32_t codePoint);

// Makes dir hold only this font and a fontconfig file that lists it and accepts bitmap
// fonts (Debian's configuration hides them); returns the file's path for FONTCONFIG_FILE,
// empty when the font could not be copied.
std::string PrivateFontConfig(const std::string& dir, const std::string& fontPath);

// The BDF's encoded glyphs under the code points of its charset; codes without one are
// left out.
bool BdfUnicodeView(const std::string& bdfText, client::FontView& view, std::string* error);

// The differences, a few of them, as lines; empty when the views agree.
std::string ViewDifferences(const client::FontView& expected, const client::FontView& actual);

// The characters in UTF-8.
std::string Utf8(const std::vector<uint32_t>& codes);

// A line to draw: "Hello, World!" where the font has it, else its first dozen characters
// that have ink (nothing the shell would take apart).
std::vector<uint32_t> SampleText(const OtbSize& size);

// A drawing of the text against the same line made of the BDF's glyphs, pen positions by
// DWIDTH: where the BDF's line must be moved to cover the drawing (left: the pen's start;
// baseline: the image row of the baseline), and whether it then covers it exactly.
struct LineMatch {
  int left = 0, baseline = 0;
  size_t drawn = 0, expected = 0;  // ink pixels
  bool same = false;
};
LineMatch MatchDrawnLine(const InkImage& image, const OtbSize& size,
                         const std::vector<uint32_t>& text);

}  // namespace otbtest
