#include "font/font_assembly.h"

#include <climits>
#include <new>
#include <string>

#include "font/font_metrics.h"
#include "font/glyph_geometry.h"
#include "font/glyph_relayout.h"
#include "font/glyph_transforms.h"

namespace {

// The images are built before the scan-unit order is applied: the padding to the terminal
// cell and the ink work on pixels in rows.
GlyphFormat RowLayout(const GlyphFormat& layout) {
  return GlyphFormat{layout.bitOrder, layout.bitOrder, layout.glyphPad, 1};
}

Atom NameAtom(std::string_view text) {
  const Atom atom = AtomForName(text.data(), static_cast<int32_t>(text.size()), true);
  if (atom == 0) throw std::bad_alloc();
  return atom;
}

void Append(FontInfo& info, std::string_view name, int32_t value, bool isString) {
  info.properties.push_back(FontProperty{NameAtom(name), value});
  info.propertyIsString.push_back(isString ? 1 : 0);
}

void BuildEncodingTable(BitmapFont& bitmapFont, FontInfo& info,
                        const std::vector<int32_t>& glyphOfCode) {
  info.minRow = info.minColumn = 256;
  info.maxRow = info.maxColumn = 0;
  for (uint32_t code = 0; code < glyphOfCode.size(); ++code) {
    if (glyphOfCode[code] < 0) continue;
    const uint16_t row = static_cast<uint16_t>(code >> 8), column = code & 0xFF;
    info.minRow = std::min(info.minRow, row);
    info.maxRow = std::max(info.maxRow, row);
    info.minColumn = std::min(info.minColumn, column);
    info.maxColumn = std::max(info.maxColumn, column);
  }
  info.allEncoded = true;
  bitmapFont.encodingTable.assign(EncodingTableSize(info), nullptr);
  if (bitmapFont.encodingTable.empty()) return;
  size_t entry = 0;
  for (uint32_t r = info.minRow; r <= info.maxRow; ++r) {
    for (uint32_t k = info.minColumn; k <= info.maxColumn; ++k, ++entry) {
      const int32_t glyph = glyphOfCode[r << 8 | k];
      if (glyph < 0) {
        info.allEncoded = false;
      } else {
        bitmapFont.encodingTable[entry] = &bitmapFont.glyphs[static_cast<size_t>(glyph)];
      }
    }
  }
}

bool Assemble(Font& font, std::string& why) {
  BitmapFont& bitmapFont = *font.bitmapFont;
  FontInfo& info = font.fontInfo;
  FontInfo& all = bitmapFont.extra->allGlyphInfo;
  all.cellAscent = info.cellAscent;
  all.cellDescent = info.cellDescent;
  ComputeFontBounds(font);
  if (FitsTerminalCell(info)) {
    if (TerminalCellImageBytes(font, 8) > INT32_MAX) {
      why = "glyph images too large";
      return false;
    }
    PadGlyphsToTerminalCell(font);  // a font left unpadded for want of memory is still valid
    ComputeFontBounds(font);
  }
  ComputeFlagsAndInk(font);
  ApplyScanUnitOrder(font);
  font.lookupGlyphs = LookupGlyphs;
  font.lookupMetrics = LookupMetrics;
  font.release = ReleaseFont;
  return true;
}

}  // namespace

FontAssembly::FontAssembly(const GlyphFormat& layout)
    : layout_(layout),
      relayout_(PlanGlyphRelayout(BdfRowFormat, RowLayout(layout))),
      bitmapFont_(std::make_unique<BitmapFont>()) {
  bitmapFont_->extra = std::make_unique<BitmapFontExtra>();
  info_.defaultChar = 0xFFFF;  // no such character, unless one is given
}

void FontAssembly::Reserve(size_t glyphs) {
  glyphs_.reserve(glyphs);
  bitmapFont_->extra->names.starts.reserve(glyphs);
  bitmapFont_->extra->scalableWidths.reserve(glyphs);
}

int32_t FontAssembly::AddGlyph(const CharMetrics& box, const uint8_t* rows,
                               std::string_view name, int32_t scalableWidth) {
  Glyph glyph{box, nullptr};
  const int64_t bytes = GlyphImageBytes(box, layout_.glyphPad);
  if (bytes > 0 && rows != nullptr) {
    glyph.bitmap = AllocateGlyphImage(bitmapFont_->images, static_cast<size_t>(bytes));
    if (glyph.bitmap == nullptr) throw std::bad_alloc();
    RelayoutGlyphImage(relayout_, rows, glyph.bitmap, int32_t{box.rightBearing} - box.leftBearing,
                       int32_t{box.ascent} + box.descent);
  } else if (bytes > 0) {
    glyph.bitmap = AllocateGlyphImage(bitmapFont_->images, static_cast<size_t>(bytes));
    if (glyph.bitmap == nullptr) throw std::bad_alloc();
    std::fill_n(glyph.bitmap, bytes, uint8_t{0});
  }
  AddGlyphImageBytesByPad(imageTotals_, box);
  glyphs_.push_back(glyph);
  AddGlyphName(bitmapFont_->extra->names, name);
  bitmapFont_->extra->scalableWidths.push_back(scalableWidth);
  return static_cast<int32_t>(glyphs_.size() - 1);
}

bool FontAssembly::AddCode(uint32_t code, int32_t glyphIndex) {
  if (code > 0xFFFF) return false;
  if (glyphOfCode_.empty()) glyphOfCode_.assign(0x10000, -1);
  glyphOfCode_[code] = glyphIndex;
  return true;
}

void FontAssembly::AddInteger(std::string_view name, int32_t value) {
  weightGiven_ |= name == "WEIGHT";
  Append(info_, name, value, false);
}

void FontAssembly::AddString(std::string_view name, std::string_view value) {
  Append(info_, name, static_cast<int32_t>(NameAtom(value)), true);
}

void FontAssembly::AddNameProperties(std::string_view fontName, const FontNameFields& f) {
  AddString("FONT", fontName);
  AddString("FOUNDRY", f.foundry);
  AddString("FAMILY_NAME", f.family);
  AddString("WEIGHT_NAME", f.weight);
  AddString("SLANT", f.slant);
  AddString("SETWIDTH_NAME", f.setwidth);
  AddString("ADD_STYLE_NAME", f.addStyle);
  AddInteger("PIXEL_SIZE", f.pixelSize);
  AddInteger("POINT_SIZE", f.pointSize);
  AddInteger("RESOLUTION_X", f.resolutionX);
  AddInteger("RESOLUTION_Y", f.resolutionY);
  AddString("SPACING", f.spacing);
  AddInteger("AVERAGE_WIDTH", f.averageWidth);
  AddString("CHARSET_REGISTRY", f.registry);
  AddString("CHARSET_ENCODING", f.encoding);
}

void FontAssembly::SetCell(int16_t ascent, int16_t descent) {
  info_.cellAscent = ascent;
  info_.cellDescent = descent;
}

void FontAssembly::SetDefaultChar(uint16_t code) {
  info_.defaultChar = code;
  defaultGiven_ = true;
}

void FontAssembly::SetCodeLists(GlyphCodeLists lists) {
  bitmapFont_->extra->codeLists = std::move(lists);
}

bool FontAssembly::Finish(Font& font, std::string& why) {
  font = Font{};
  for (const int64_t total : imageTotals_) {
    if (total > INT32_MAX) {
      why = "glyph images too large";
      return false;
    }
  }
  for (int p = 0; p < 4; ++p)
    bitmapFont_->extra->bitmapBytesByPad[p] = static_cast<int32_t>(imageTotals_[p]);
  font.glyphFormat = layout_;
  font.fontInfo = std::move(info_);
  font.bitmapFont = std::move(bitmapFont_);
  BitmapFont& bitmapFont = *font.bitmapFont;
  bitmapFont.glyphs = std::move(glyphs_);
  bitmapFont.glyphCount = static_cast<int32_t>(bitmapFont.glyphs.size());
  FontInfo& info = font.fontInfo;
  BuildEncodingTable(bitmapFont, info, glyphOfCode_);
  if (defaultGiven_) {
    const int32_t entry = EncodingIndexOfCode(info, info.defaultChar);
    if (entry >= 0) bitmapFont.defaultGlyph = bitmapFont.encodingTable[static_cast<size_t>(entry)];
  }
  if (!Assemble(font, why)) {
    font = Font{};
    return false;
  }
  if (!weightGiven_) Append(info, "WEIGHT", ComputeFontWeight(font), false);
  info.propertyCount = static_cast<int32_t>(info.properties.size());
  return true;
}
