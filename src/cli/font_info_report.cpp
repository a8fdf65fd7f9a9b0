#include "cli/font_info_report.h"

#include "font/font_properties.h"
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
  if (FindFontProperty(info, name, PropertyKind::Integer) == nullptr) return "unknown";
  return std::to_string(IntegerFontProperty(info, name, 0));
}

std::string Charset(const FontInfo& info) {
  const auto registry = FontStringProperty(info, "CHARSET_REGISTRY");
  const auto encoding = FontStringProperty(info, "CHARSET_ENCODING");
  if (!registry && !encoding) return "unknown";
  return std::string(registry.value_or("")) + "-" + std::string(encoding.value_or(""));
}

// The encoded codes: how many, and the first and last as 16-bit numbers (row, column).
void EncodedCodes(const Font& font, std::string& out) {
  const FontInfo& info = font.fontInfo;
  const BitmapFont* bitmap = font.bitmapFont.get();
  size_t count = 0;
  long first = -1, last = -1;
  const long columns = long{info.maxColumn} - info.minColumn + 1;
  if (bitmap != nullptr && columns > 0) {
    for (size_t i = 0; i < bitmap->encodingTable.size(); ++i) {
      if (bitmap->encodingTable[i] == nullptr) continue;
      const long row = info.minRow + static_cast<long>(i) / columns;
      const long code = row << 8 | (info.minColumn + static_cast<long>(i) % columns);
      if (first < 0) first = code;
      last = code;
      ++count;
    }
  }
  Line(out, "encoded codes", std::to_string(count));
  Line(out, "code range", count == 0 ? "none" : std::to_string(first) + "-" + std::to_string(last));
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
  Line(out, "font", StringProperty(info, "FONT"));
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
