#include "cli/font_info_report.h"

#include <cstdio>
#include <vector>

#include "font/font_properties.h"
#include "font/unicode_map.h"
#include "platform/visible_text.h"

namespace {

void Line(std::string& out, const char* key, const std::string& value) {
  out += key;
  out += ": ";
  out += VisibleText(value);  // a FONT name or a file name may hold terminal escapes
  out += '\n';
}

const char* CompressionName(FontFileCompression compression) {
  switch (compression) {
    case FontFileCompression::Compress:
      return "compress";
    case FontFileCompression::Gzip:
      return "gzip";
    case FontFileCompression::None:
      break;
  }
  return "none";
}

std::string Order(uint8_t order, uint8_t highFirst) { return order == highFirst ? "msb" : "lsb"; }

std::string StringProperty(const FontInfo& info, const char* name) {
  return std::string(FontStringProperty(info, name).value_or("unknown"));
}

std::string IntegerProperty(const FontInfo& info, const char* name) {
  // Presence is checked first, because the fallback of 0 below could not be told from a property
  // that is really 0.
  if (FindFontProperty(info, name, PropertyKind::Integer) == nullptr) return "unknown";
  return std::to_string(IntegerFontProperty(info, name, 0));
}

std::string Charset(const FontInfo& info) {
  const auto registry = FontStringProperty(info, "CHARSET_REGISTRY");
  const auto encoding = FontStringProperty(info, "CHARSET_ENCODING");
  // Only when both halves are missing is the charset unknown; a registry "ISO8859" alone gives
  // "ISO8859-".
  if (!registry && !encoding) return "unknown";
  return std::string(registry.value_or("")) + "-" + std::string(encoding.value_or(""));
}

// Runs of consecutive codes as code points, "U+0020-U+007E, U+00A0"; for a charset whose
// codes are Unicode's.
std::string CodePointRanges(const std::vector<long>& codes) {
  std::string text;
  char piece[32];
  for (size_t i = 0; i < codes.size();) {
    size_t j = i;
    while (j + 1 < codes.size() && codes[j + 1] == codes[j] + 1) ++j;
    if (j == i) {
      std::snprintf(piece, sizeof piece, "U+%04lX", codes[i]);
    } else {
      std::snprintf(piece, sizeof piece, "U+%04lX-U+%04lX", codes[i], codes[j]);
    }
    text += (text.empty() ? "" : ", ") + std::string(piece);
    i = j + 1;
  }
  return text;
}

// The encoded codes: how many, and the first and last as 16-bit numbers (row, column).
void EncodedCodes(const Font& font, std::string& out) {
  const FontInfo& info = font.fontInfo;
  const BitmapFont* bitmap = font.bitmapFont.get();
  size_t count = 0;
  long first = -1, last = -1;
  std::vector<long> codes;
  const bool unicode = UnicodeMapForFont(info).kind == UnicodeMap::Kind::Identity;
  const long columns = long{info.maxColumn} - info.minColumn + 1;
  if (bitmap != nullptr && columns > 0) {
    for (size_t i = 0; i < bitmap->encodingTable.size(); ++i) {
      if (bitmap->encodingTable[i] == nullptr) continue;
      const long row = info.minRow + static_cast<long>(i) / columns;
      const long code = row << 8 | (info.minColumn + static_cast<long>(i) % columns);
      if (first < 0) first = code;
      last = code;
      ++count;
      if (unicode) codes.push_back(code);
    }
  }
  Line(out, "encoded codes", std::to_string(count));
  Line(out, "code range", count == 0 ? "none" : std::to_string(first) + "-" + std::to_string(last));
  if (unicode && count > 0) Line(out, "code points", CodePointRanges(codes));
}

}  // namespace

std::string FontInfoReport(const FontFileFacts& facts, const Font& font) {
  const FontInfo& info = font.fontInfo;
  std::string out;
  Line(out, "file", facts.file);
  Line(out, "format", facts.format != nullptr ? FontFormatTitle(*facts.format) : "unknown");
  Line(out, "compression", CompressionName(facts.compression));
  if (facts.pcf != nullptr) {
    const GlyphFormat& layout = facts.pcf->layout;
    Line(out, "glyph pad", std::to_string(layout.glyphPad));
    Line(out, "scan unit", std::to_string(layout.scanUnit));
    Line(out, "bit order", Order(layout.bitOrder, HighBitFirst));
    Line(out, "byte order", Order(layout.byteOrder, HighByteFirst));
    std::string tables;
    for (uint32_t type : facts.pcf->tables) {
      if (!tables.empty()) tables += ", ";
      tables += PcfTableName(type);
    }
    Line(out, "tables", tables);
  }
  if (facts.psf != nullptr) {
    Line(out, "psf version", std::to_string(facts.psf->version));
    Line(out, "psf cell", std::to_string(facts.psf->width) + "x" + std::to_string(facts.psf->height));
    Line(out, "unicode table", facts.psf->unicodeTable ? "yes" : "no");
  }
  if (facts.otb != nullptr) {
    std::string strikes;
    for (const int ppem : facts.otb->strikes) {
      if (!strikes.empty()) strikes += ' ';
      strikes += std::to_string(ppem);
    }
    Line(out, "strikes", strikes);
    Line(out, "sfnt family", facts.otb->family);
    Line(out, "sfnt style", facts.otb->style);
    Line(out, "units per em", std::to_string(facts.otb->unitsPerEm));
    Line(out, "sfnt glyphs", std::to_string(facts.otb->glyphs));
    Line(out, "sfnt code points", std::to_string(facts.otb->codes));
    Line(out, "outlines", facts.otb->outlines ? "yes" : "no");
  }
  Line(out, "font", StringProperty(info, "FONT"));
  // The style, from the properties or else the FONT name's fields.
  const auto field = [&info](const char* property, int index) {
    return std::string(FontNameField(info, property, index).value_or("unknown"));
  };
  Line(out, "family", field("FAMILY_NAME", XlfdFamilyName));
  Line(out, "weight", field("WEIGHT_NAME", XlfdWeightName));
  Line(out, "slant", field("SLANT", XlfdSlant));
  Line(out, "spacing", field("SPACING", XlfdSpacing));
  Line(out, "glyphs", std::to_string(font.bitmapFont != nullptr ? font.bitmapFont->glyphCount : 0));
  EncodedCodes(font, out);
  Line(out, "pixel size", IntegerProperty(info, "PIXEL_SIZE"));
  Line(out, "resolution",
       IntegerProperty(info, "RESOLUTION_X") + " " + IntegerProperty(info, "RESOLUTION_Y"));
  Line(out, "charset", Charset(info));
  // As BDF's FONTBOUNDINGBOX over every glyph, encoded or not: width, height, and the
  // lower left corner from the origin.
  const bool hasAll = font.bitmapFont != nullptr && font.bitmapFont->extra != nullptr;
  const FontInfo& all = hasAll ? font.bitmapFont->extra->allGlyphInfo : info;
  const int width = all.maxMetrics.rightBearing - all.minMetrics.leftBearing;
  const int height = all.maxMetrics.ascent + all.maxMetrics.descent;
  Line(out, "font bounding box",
       std::to_string(width) + " " + std::to_string(height) + " " +
           std::to_string(all.minMetrics.leftBearing) + " " +
           std::to_string(-all.maxMetrics.descent));
  if (info.terminalCell) {
    Line(out, "cell size",
         std::to_string(info.maxMetrics.advance) + " " +
             std::to_string(info.cellAscent + info.cellDescent));
  }
  return out;
}
