// BDF 2.1 text of a font in memory, in the strict form our BDF reader accepts: header,
// property block, then one block per glyph in glyph order.
#include "bdf/bdf_writer.h"

#include <cerrno>
#include <new>
#include <string_view>
#include <vector>

#include "font/font_properties.h"
#include "font/glyph_relayout.h"
#include "font/glyph_geometry.h"
#include "platform/failure.h"
#include "platform/format_text.h"

namespace {

// Our reader keeps at most 1023 characters of a line.
constexpr size_t MaxBdfLineLength = 1023;
// Equals the reader's MaxBdfGlyphNameLength. The message in CheckGlyphs spells the number out, so
// it has to change along with this.
constexpr size_t MaxGlyphNameLength = 99;
// Rows longer than this many pixels need more hex digits than a line holds.
constexpr int32_t MaxRowPixels = static_cast<int32_t>(MaxBdfLineLength / 2) * 8;

// The same set of characters as IsBdfWhiteSpace in the scanner, so a name that passes here is one
// unbroken word to ScanBdfWord.
bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Gives an empty view both for an atom without a name and for an empty name; PropertyLine calls
// AtomName itself where the two must be told apart.
std::string_view TextOf(Atom atom) {
  const char* text = AtomName(atom);
  if (text == nullptr) return {};
  return {text, static_cast<size_t>(AtomNameLength(atom))};
}

bool HasPrefix(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The reader sets these from the font's cell and default character and never stores them.
bool IsCellProperty(std::string_view name) {
  // PlanProperties leaves these out and PutHeader writes them from the font's cell, so each name
  // added here needs its own line there or it is lost.
  return name == "FONT_ASCENT" || name == "FONT_DESCENT" || name == "DEFAULT_CHAR";
}

// The property line, or a reason why no line would read back as this property.
bool PropertyLine(const FontProperty& p, bool isString, std::string& line, std::string& why) {
  const char* nameText = AtomName(p.nameAtom);
  if (nameText == nullptr) {
    why = "a property has no name";
    return false;
  }
  const std::string_view name = TextOf(p.nameAtom);
  if (name.empty()) {
    why = "a property has an empty name";
    return false;
  }
  // A blank ends the name in a property line, so one inside it would move part of the name into
  // the value.
  for (char c : name) {
    if (IsWhiteSpace(c) || c == '\0') {
      why = "property name \"" + std::string(name) + "\" holds white space";
      return false;
    }
  }
  // Such a line would be skipped as a comment or taken for the end of the block.
  if (HasPrefix(name, "COMMENT") || HasPrefix(name, "ENDPROPERTIES")) {
    why = "property name " + std::string(name) + " cannot stand in a property block";
    return false;
  }
  line.assign(name);
  line += ' ';
  // For a string property the value is not a number to print but the atom of its text.
  if (!isString) {
    line += std::to_string(p.value);
  } else {
    if (AtomName(static_cast<Atom>(p.value)) == nullptr) {
      why = "property " + std::string(name) + " has no string value";
      return false;
    }
    line += '"';
    for (char c : TextOf(static_cast<Atom>(p.value))) {
      if (c == '\n' || c == '\r' || c == '\0') {
        why = "property " + std::string(name) + " holds a line break";
        return false;
      }
      // The text say "hi" comes out as "say ""hi""", with the outer quotes added around it.
      if (c == '"') line += '"';  // a quote inside is written twice
      line += c;
    }
    line += '"';
  }
  // Measured after the quotes are doubled and before the line feed is added: 1023 characters pass,
  // 1024 fail.
  if (line.size() > MaxBdfLineLength) {
    why = "property " + std::string(name) + " is longer than a BDF line";
    return false;
  }
  line += '\n';
  return true;
}

// What is worked out from the font before the first byte is written, so that a font that cannot be
// expressed is refused with the stream untouched.
struct Plan {
  std::vector<int32_t> codes;                       // per glyph: its first code, or -1
  std::vector<std::pair<int32_t, int32_t>> copies;  // (glyph, code) for further codes
  // Finished lines with their line feeds, without the cell properties; PutHeader takes the
  // STARTPROPERTIES count from the size.
  std::vector<std::string> propertyLines;
};

// Walks the encoding table row by row, so a glyph's first code is the lowest one that maps to it
// and its further codes follow in rising order.
bool PlanCodes(const Font& font, Plan& plan, std::string& why) {
  const BitmapFont& bitmapFont = *font.bitmapFont;
  const FontInfo& info = font.fontInfo;
  // Filled before the early return below, because WriteFont looks up a code for every glyph; a
  // glyph that stays at -1 is written as "ENCODING -1".
  plan.codes.assign(static_cast<size_t>(bitmapFont.glyphCount), -1);
  if (info.minColumn > info.maxColumn || info.minRow > info.maxRow) {
    if (!bitmapFont.encodingTable.empty()) {
      why = "the encoding table does not match its rectangle";
      return false;
    }
    return true;  // nothing is encoded
  }
  const int32_t columns = static_cast<int32_t>(EncodingColumns(info));
  const int32_t rows = static_cast<int32_t>(EncodingRows(info));
  // A column above 0xFF would spill into the row's byte: column 0x100 of row 0 would give the same
  // code as column 0 of row 1. The size test keeps the index in the loops inside the table.
  if (info.maxColumn > 0xFF || info.maxRow > 0xFF ||
      bitmapFont.encodingTable.size() != EncodingTableSize(info)) {
    why = "the encoding table does not match its rectangle";
    return false;
  }
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t k = 0; k < columns; ++k) {
      const Glyph* glyph = bitmapFont.encodingTable[static_cast<size_t>(r * columns + k)];
      if (glyph == nullptr) continue;
      const int32_t index = GlyphIndex(bitmapFont, glyph);
      // The index is used as a subscript into plan.codes, which has exactly glyphCount entries.
      if (index < 0 || index >= bitmapFont.glyphCount) {
        why = "the encoding table refers to a glyph outside the font";
        return false;
      }
      // The row is the high byte and the column the low byte: row 0x30, column 0x21 gives 0x3021,
      // written as 12321.
      const int32_t code = ((info.minRow + r) << 8) | (info.minColumn + k);
      int32_t& first = plan.codes[static_cast<size_t>(index)];
      if (first < 0) {
        first = code;
      } else {
        plan.copies.emplace_back(index, code);
      }
    }
  }
  return true;
}

// The properties the source held, no more: those a reader added for a PCF (FONT,
// RESOLUTION, ...) the BDF text did not have.
bool PlanProperties(const FontInfo& info, int32_t sourceProperties, Plan& plan, std::string& why) {
  if (info.propertyCount < 0 || info.properties.size() < static_cast<size_t>(info.propertyCount) ||
      info.propertyIsString.size() < static_cast<size_t>(info.propertyCount)) {
    why = "the property arrays do not match the property count";
    return false;
  }
  const int32_t count = sourceProperties >= 0 && sourceProperties < info.propertyCount
                            ? sourceProperties
                            : info.propertyCount;
  for (int32_t i = 0; i < count; ++i) {
    const FontProperty& p = info.properties[static_cast<size_t>(i)];
    if (IsCellProperty(TextOf(p.nameAtom))) continue;
    std::string line;
    if (!PropertyLine(p, info.propertyIsString[static_cast<size_t>(i)] != 0, line, why))
      return false;
    plan.propertyLines.push_back(std::move(line));
  }
  return true;
}

// Has to pass before PlanCodes and PutGlyph run: they size and index arrays by glyphCount, and
// PutGlyph computes image sizes from the boxes without checking them again.
bool CheckGlyphs(const BitmapFont& bitmapFont, std::string& why) {
  const BitmapFontExtra& extra = *bitmapFont.extra;
  const size_t count = static_cast<size_t>(bitmapFont.glyphCount);
  if (bitmapFont.glyphCount < 1) {
    why = "a BDF font needs at least one glyph";
    return false;
  }
  if (bitmapFont.glyphs.size() != count || GlyphNameCount(extra.names) < count ||
      extra.scalableWidths.size() < count) {
    why = "the glyph arrays do not match the glyph count";
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    const CharMetrics& m = bitmapFont.glyphs[i].glyphMetrics;
    const std::string which = "glyph " + std::to_string(i);
    // An empty box passes, since only a negative width or height is refused; a space glyph may
    // have no pixels at all.
    if (m.rightBearing < m.leftBearing || int32_t{m.ascent} + m.descent < 0) {
      why = which + " has a box of negative size";
      return false;
    }
    // The limit is 511 bytes, or 4088 pixels, which take 1022 hex digits; 4089 pixels would need
    // 1024 digits, one more than a line holds.
    if (int32_t{m.rightBearing} - m.leftBearing > MaxRowPixels) {
      why = which + " is wider than a BDF bitmap line can hold";
      return false;
    }
    // An empty name is accepted here because PutGlyph makes one up.
    const std::string_view text = GlyphName(extra.names, i);
    if (text.size() > MaxGlyphNameLength) {
      why = which + " has a name longer than 99 characters";
      return false;
    }
    for (char c : text) {
      if (IsWhiteSpace(c) || c == '\0') {
        why = which + " has a name with white space";
        return false;
      }
    }
  }
  return true;
}

// Collects write failures so that callers need not test each call: once set, failed_ stays set,
// and WriteFont asks for it after the last line.
class BdfText {
 public:
  explicit BdfText(FontStream& stream) : stream_(stream) {}
  bool failed() const { return failed_; }

  void Put(std::string_view text) {
    if (!text.empty() && FontStreamPutBytes(stream_, reinterpret_cast<const uint8_t*>(text.data()),
                                            static_cast<long>(text.size())) < 0) {
      failed_ = true;
    }
  }
  template <typename... Args>
  void Format(const char* format, const Args&... args) {
    // The longest text formatted here is PutGlyph's metrics block, at most 116 characters with
    // seven numbers of eleven characters each. Anything longer than 159 would be cut, so names and
    // property lines go through Put instead.
    char buffer[160];
    const int n = FormatToString(buffer, format, args...);
    if (n > 0)
      Put({buffer,
           static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1});
  }

 private:
  FontStream& stream_;
  bool failed_ = false;
};

// The SIZE line's values: POINT_SIZE in tenths of a point, the resolutions from
// RESOLUTION_X and RESOLUTION_Y (or RESOLUTION in hundredths of dots per point); every
// value at least 1, as the reader requires.
void PutSizeLine(BdfText& out, const FontInfo& info) {
  int32_t xResolution = 75, yResolution = 75;
  // RESOLUTION sets both directions first, then RESOLUTION_X and RESOLUTION_Y each replace their
  // own. A replacement below 1 falls back to 75, not to the value from RESOLUTION.
  if (const FontProperty* r = FindFontProperty(info, "RESOLUTION", PropertyKind::Integer);
      r != nullptr && r->value > 0) {
    xResolution = yResolution = static_cast<int32_t>(r->value * PointsPerInch / 100.0 + 0.5);
  }
  if (const FontProperty* x = FindFontProperty(info, "RESOLUTION_X", PropertyKind::Integer))
    xResolution = x->value;
  if (const FontProperty* y = FindFontProperty(info, "RESOLUTION_Y", PropertyKind::Integer))
    yResolution = y->value;
  if (xResolution < 1) xResolution = 75;
  if (yResolution < 1) yResolution = 75;
  const FontProperty* points = FindFontProperty(info, "POINT_SIZE", PropertyKind::Integer);
  // Below 10 tenths the size would print as less than one point, so such values take the pixel
  // height instead. 120 is written as 12 and 125 as 12.5.
  if (points != nullptr && points->value >= 10) {
    if (points->value % 10 == 0) {
      out.Format("SIZE %d %d %d\n", points->value / 10, xResolution, yResolution);
    } else {
      out.Format("SIZE %d.%d %d %d\n", points->value / 10, points->value % 10, xResolution,
                 yResolution);
    }
  } else {
    // Without a point size, the pixel height at the vertical resolution.
    const double pixels = int32_t{info.cellAscent} + info.cellDescent;
    // Rounded to the nearest point: a cell 16 pixels high at 75 dots per inch gives 15.36, so 15.
    // The resolution is at least 1 by now, so the division is defined.
    const int32_t size = static_cast<int32_t>(pixels * 72.0 / yResolution + 0.5);
    out.Format("SIZE %d %d %d\n", size < 1 ? 1 : size, xResolution, yResolution);
  }
}

void PutHeader(BdfText& out, const Font& font, const Plan& plan) {
  const FontInfo& info = font.fontInfo;
  const FontInfo& all = font.bitmapFont->extra->allGlyphInfo;
  out.Put("STARTFONT 2.1\n");
  // The FONT property, when there is one, is written with the others; the line only
  // needs a name, and the reader takes it for the property when the list has none.
  std::string_view name;
  if (const FontProperty* p = FindFontProperty(info, "FONT", PropertyKind::String))
    name = TextOf(static_cast<Atom>(p->value));
  // The 5 counts "FONT " at the start of the line. A leading blank would be lost among the white
  // space after the keyword. An unusable name is replaced, not treated as a failure.
  bool usable = !name.empty() && name.size() + 5 <= MaxBdfLineLength && !IsWhiteSpace(name[0]);
  for (char c : name) usable = usable && c != '\n' && c != '\r' && c != '\0';
  out.Put("FONT ");
  out.Put(usable ? name : std::string_view("unnamed"));
  out.Put("\n");
  PutSizeLine(out, info);
  // Width, height, then the offsets of the left and bottom edges: bearings from -1 to 8 with
  // ascent 12 and descent 4 give "9 16 -1 -4". Descent counts downwards, hence the minus sign.
  out.Format("FONTBOUNDINGBOX %d %d %d %d\n",
             all.maxMetrics.rightBearing - all.minMetrics.leftBearing,
             all.maxMetrics.ascent + all.maxMetrics.descent, int32_t{all.minMetrics.leftBearing},
             -int32_t{all.maxMetrics.descent});

  // 0xFFFF counts as no default character only when there is no default glyph either.
  const bool writeDefault = info.defaultChar != 0xFFFF || font.bitmapFont->defaultGlyph != nullptr;
  // The count covers the planned lines plus FONT_ASCENT, FONT_DESCENT and perhaps DEFAULT_CHAR; a
  // line added to or taken from the block below must change it too.
  out.Format("STARTPROPERTIES %d\n",
             static_cast<int>(plan.propertyLines.size()) + (writeDefault ? 3 : 2));
  for (const std::string& line : plan.propertyLines) out.Put(line);
  out.Format("FONT_ASCENT %d\n", int32_t{info.cellAscent});
  out.Format("FONT_DESCENT %d\n", int32_t{info.cellDescent});
  if (writeDefault) out.Format("DEFAULT_CHAR %d\n", int32_t{info.defaultChar});
  out.Put("ENDPROPERTIES\n");
}

void PutGlyph(BdfText& out, const Font& font, int32_t index, int32_t code,
              std::vector<uint8_t>& rowsScratch, std::string& hexScratch) {
  const BitmapFont& bitmapFont = *font.bitmapFont;
  const Glyph& glyph = bitmapFont.glyphs[static_cast<size_t>(index)];
  const CharMetrics& m = glyph.glyphMetrics;
  const int32_t width = int32_t{m.rightBearing} - m.leftBearing;
  const int32_t rows = int32_t{m.ascent} + m.descent;
  out.Put("STARTCHAR ");
  const std::string_view name = GlyphName(bitmapFont.extra->names, static_cast<size_t>(index));
  // STARTCHAR needs a name: a glyph without one (a PCF file may have no name table) is
  // called by its code, or by its place in the font when it has none.
  if (!name.empty()) {
    out.Put(name);
  } else if (code >= 0) {
    out.Format("char%d", code);
  } else {
    out.Format("glyph%d", index);
  }
  out.Format("\nENCODING %d\nSWIDTH %d 0\nDWIDTH %d 0\nBBX %d %d %d %d\n", code,
             bitmapFont.extra->scalableWidths[static_cast<size_t>(index)], int32_t{m.advance},
             width, rows, int32_t{m.leftBearing}, -int32_t{m.descent});
  if (m.attributes != 0) out.Format("ATTRIBUTES %04X\n", static_cast<unsigned>(m.attributes));
  out.Put("BITMAP\n");
  const int32_t dataBytes = (width + 7) >> 3;
  if (dataBytes > 0 && rows > 0 && glyph.bitmap != nullptr) {
    rowsScratch.resize(static_cast<size_t>(dataBytes) * static_cast<size_t>(rows));
    RelayoutGlyphImage(glyph.bitmap, font.glyphFormat, rowsScratch.data(), BdfRowFormat, width,
                       rows);
    static constexpr char Hex[] = "0123456789ABCDEF";
    hexScratch.clear();
    for (int32_t r = 0; r < rows; ++r) {
      const uint8_t* row =
          rowsScratch.data() + static_cast<size_t>(r) * static_cast<size_t>(dataBytes);
      for (int32_t i = 0; i < dataBytes; ++i) {
        hexScratch += Hex[row[i] >> 4];
        hexScratch += Hex[row[i] & 0xF];
      }
      hexScratch += '\n';
    }
    out.Put(hexScratch);
  } else if (dataBytes == 0 && rows > 0) {
    // A glyph of no width still has its height: one empty row per pixel of it.
    hexScratch.assign(static_cast<size_t>(rows), '\n');
    out.Put(hexScratch);
  }
  out.Put("ENDCHAR\n");
}

StatusCode WriteFont(const Font& font, FontStream& stream, std::string& why) {
  if (font.bitmapFont == nullptr || font.bitmapFont->extra == nullptr) {
    why = "the font has no glyph data";
    return StatusFailure;
  }
  const BitmapFont& bitmapFont = *font.bitmapFont;
  if (!CheckGlyphs(bitmapFont, why)) return StatusFailure;
  for (const Glyph& glyph : bitmapFont.glyphs) {
    if (glyph.bitmap == nullptr &&
        GlyphImageBytes(glyph.glyphMetrics, font.glyphFormat.glyphPad) > 0) {
      why = "glyph " + std::to_string(GlyphIndex(bitmapFont, &glyph)) + " has no image";
      return StatusFailure;
    }
  }
  Plan plan;
  if (!PlanCodes(font, plan, why) ||
      !PlanProperties(font.fontInfo, bitmapFont.extra->sourceProperties, plan, why))
    return StatusFailure;

  BdfText out(stream);
  PutHeader(out, font, plan);
  out.Format("CHARS %d\n", bitmapFont.glyphCount + static_cast<int32_t>(plan.copies.size()));
  std::vector<uint8_t> rows;
  std::string hex;
  for (int32_t i = 0; i < bitmapFont.glyphCount; ++i) {
    PutGlyph(out, font, i, plan.codes[static_cast<size_t>(i)], rows, hex);
  }
  for (const auto& [index, code] : plan.copies) PutGlyph(out, font, index, code, rows, hex);
  out.Put("ENDFONT\n");
  if (out.failed()) {
    why = WithSystemReason("write failed");
    return StatusFailure;
  }
  return StatusSuccess;
}

}  // namespace

StatusCode WriteBdfFont(const Font& font, FontStream& stream, Failure* failure) {
  return RunWriterSteps(failure, [&](std::string& why) { return WriteFont(font, stream, why); });
}
