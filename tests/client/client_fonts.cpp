/*
 * Names the fonts under test, makes their BDF files with external tools and describes the PCF
 * layouts they are converted in. The font lists are built on first use and then kept, and a test
 * goes from a name to its ClientFont, to a BDF file and to the layouts to try. FormatBits and
 * Pcf2bdfMisreads tell the tests what to expect of a layout.
 */
#include "client/client_fonts.h"

#include <algorithm>
#include <cstdio>

#include "support/test_support.h"

namespace client {
namespace {

const char* const DejaVuDir = "/usr/share/fonts/truetype/dejavu/";
const char* const UnifontHex = "/usr/share/unifont/unifont.hex";

// Tells a finished BDF from one cut short. The size is compared first, so that stepping back from
// the end stays inside the bytes.
bool EndsWithEndFont(const std::string& path) {
  std::vector<uint8_t> bytes = testsupport::ReadWholeFile(path);
  static const std::string tail = "ENDFONT\n";
  return bytes.size() > tail.size() &&
         std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<long>(tail.size()));
}

}  // namespace

const std::vector<ClientFont>& ClientFonts() {
  // Built once and not changed afterwards, so pointers from FindClientFont stay good for the rest
  // of the run.
  static const std::vector<ClientFont> fonts = [] {
    std::vector<ClientFont> list;
    // The last two values are allLayouts and terminal; this is the one font in the list converted
    // in the few layouts only.
    list.push_back({"Unifont", FontSource::UnifontHex, "", 0, "", false, false});
    list.push_back({"UnifontNarrow", FontSource::UnifontNarrowCropped, "", 0, "", true, true});
    list.push_back(
        {"SansMonoAscii12", FontSource::TrueType, "DejaVuSansMono.ttf", 12, "32_126", true, true});
    const struct {
      const char* name;
      const char* file;
    } faces[] = {{"SansMono", "DejaVuSansMono.ttf"},
                 {"Sans", "DejaVuSans.ttf"},
                 {"SerifItalic", "DejaVuSerif-Italic.ttf"}};
    for (const auto& face : faces) {
      for (int points : {8, 12, 16}) {
        list.push_back({std::string(face.name) + std::to_string(points), FontSource::TrueType,
                        face.file, points, "", true, false});
      }
    }
    return list;
  }();
  return fonts;
}

// Returns null for a name not in ClientFonts, which includes the names of the sample fonts.
const ClientFont* FindClientFont(const std::string& name) {
  for (const ClientFont& font : ClientFonts()) {
    if (font.name == name) return &font;
  }
  return nullptr;
}

const std::vector<SampleFont>& SampleFonts() {
  static const std::vector<SampleFont> samples = [] {
    std::string examples = __FILE__;  // tests/client/ of the source tree
    // rfind takes the last /tests/, so a directory of that name higher up does no harm. The build
    // must pass a path that contains it, or nothing is cut off.
    examples = examples.substr(0, examples.rfind("/tests/")) + "/examples/";
    return std::vector<SampleFont>{{"Sample6x12", examples + "norvane6x12.bdf"},
                                   {"SampleSans18", examples + "norvane-sans-18.bdf"},
                                   {"SampleSymbols", examples + "norvane-symbols.bdf"}};
  }();
  return samples;
}

std::vector<std::string> AllFontNames() {
  std::vector<std::string> names;
  for (const SampleFont& sample : SampleFonts()) names.push_back(sample.name);
  for (const ClientFont& font : ClientFonts()) names.push_back(font.name);
  return names;
}

bool BuildClientBdf(const ClientFont& font, const std::string& dir, std::string& bdfPath,
                    std::string* error) {
  // The path is set before any tool runs, so the caller has it on failure too.
  bdfPath = dir + "/" + font.name + ".bdf";
  std::string command, output;
  bool fromHex = font.source != FontSource::TrueType;
  if (fromHex) {
    // 2>&1 brings the tool's complaints into output, which ends up in the error text.
    command = std::string("'") + HEX2BDF_PATH + "' " +
              (font.source == FontSource::UnifontNarrowCropped ? "--narrow-cropped " : "") +
              UnifontHex + " '" + bdfPath + "' 2>&1";
  } else {
    // otf2bdf's exit status says nothing useful, so its output is checked instead.
    command = "otf2bdf -r 75 -p " + std::to_string(font.points) +
              (font.subset.empty() ? "" : " -l '" + font.subset + "'") + " -o '" + bdfPath + "' " +
              DejaVuDir + font.trueType + " 2>&1";
  }
  int status = testsupport::RunCommand(command, &output);
  // A font from the hex file needs both a zero status and a complete file; an otf2bdf font is
  // judged by the file alone.
  if ((fromHex && status != 0) || !EndsWithEndFont(bdfPath)) {
    if (error)
      *error = "'" + command + "' failed (status " + std::to_string(status) + "): " + output;
    return false;
  }
  return true;
}

std::vector<GlyphFormat> LayoutsFor(const ClientFont& font) {
  std::vector<GlyphFormat> layouts;
  if (font.allLayouts) {
    for (uint8_t pad : GlyphPadChoices) {
      for (uint8_t unit : ScanUnitChoices) {
        for (uint8_t bit : {HighBitFirst, LowBitFirst}) {
          for (uint8_t byte : {HighByteFirst, LowByteFirst}) {
            layouts.push_back(GlyphFormat{bit, byte, pad, unit});
          }
        }
      }
    }
  } else {
    // The last of these has units of 4 over a pad of 1 with mixed orders, the kind Pcf2bdfMisreads
    // picks out.
    layouts = {GlyphFormat{HighBitFirst, HighByteFirst, 1, 1},
               GlyphFormat{LowBitFirst, HighByteFirst, 4, 4},
               GlyphFormat{HighBitFirst, LowByteFirst, 4, 4},
               GlyphFormat{LowBitFirst, LowByteFirst, 8, 2},
               GlyphFormat{LowBitFirst, HighByteFirst, 1, 4}};
  }
  return layouts;
}

std::string LayoutName(const GlyphFormat& format) {
  return "pad " + std::to_string(format.glyphPad) + ", unit " + std::to_string(format.scanUnit) +
         ", bits " + (format.bitOrder == HighBitFirst ? "msb" : "lsb") + ", bytes " +
         (format.byteOrder == HighByteFirst ? "msb" : "lsb");
}

// Bits 0-1 hold the pad as a power of two, bit 2 the byte order, bit 3 the bit order and bits 4-5
// the scan unit. Low bit first, high byte first, pad 4, unit 2 gives 2 | 4 | 0 | 16 = 0x16.
unsigned FormatBits(const GlyphFormat& format) {
  unsigned padIndex = format.glyphPad == 8   ? 3
                      : format.glyphPad == 4 ? 2
                      : format.glyphPad == 2 ? 1
                                             : 0;
  unsigned unitIndex = format.scanUnit == 4 ? 2 : format.scanUnit == 2 ? 1 : 0;
  return padIndex | (format.byteOrder == HighByteFirst ? 4u : 0u) |
         (format.bitOrder == HighBitFirst ? 8u : 0u) | (unitIndex << 4);
}

// With pad 2 and unit 4, a glyph of three 2-byte rows takes 6 bytes and ends halfway through its
// second unit. When the unit is no larger than the pad each row fills whole units, and equal
// orders need no swap.
bool Pcf2bdfMisreads(const GlyphFormat& format) {
  return format.scanUnit > format.glyphPad && format.bitOrder != format.byteOrder;
}

}  // namespace client
