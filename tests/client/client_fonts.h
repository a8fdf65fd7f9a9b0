#pragma once
// The real fonts the client tests convert, and the layouts they are converted in.
#include <string>
#include <vector>

#include "font/font_model.h"

namespace client {

enum class FontSource { UnifontHex, UnifontNarrowCropped, TrueType };

struct ClientFont {
  std::string name;  // test name, for example "SansMono12"
  FontSource source = FontSource::TrueType;
  std::string trueType;  // DejaVu file rendered by otf2bdf
  int points = 0;        // otf2bdf point size at 75 dpi
  std::string subset;    // otf2bdf code ranges; empty for all
  bool allLayouts = true;
  // A fixed-cell font: the reader pads its glyphs to the cell and adds ink metrics.
  bool terminal = false;
};

const std::vector<ClientFont>& ClientFonts();
const ClientFont* FindClientFont(const std::string& name);

// The example fonts of the source tree, converted beside the client fonts.
struct SampleFont {
  std::string name;     // test name, for example "Sample6x12"
  std::string bdfPath;  // the example's BDF file
};
const std::vector<SampleFont>& SampleFonts();
// The samples' names, then the client fonts'.
std::vector<std::string> AllFontNames();

// Makes the font's BDF file in dir; false with a reason when a tool failed.
bool BuildClientBdf(const ClientFont& font, const std::string& dir, std::string& bdfPath,
                    std::string* error);

// The layouts a font is converted in: all 48, or a few for the big font.
std::vector<GlyphFormat> LayoutsFor(const ClientFont& font);
std::string LayoutName(const GlyphFormat& format);
// The low byte of the format word of every table in a file of this layout.
unsigned FormatBits(const GlyphFormat& format);
// pcf2bdf swaps scan units over the whole bitmap area rather than per glyph, which
// only shows when a glyph image can end inside a unit and the swap is needed.
bool Pcf2bdfMisreads(const GlyphFormat& format);

}  // namespace client
