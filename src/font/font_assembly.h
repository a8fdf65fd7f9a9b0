#pragma once
// A whole font built from glyphs handed over one by one, for the readers of formats whose
// files are not laid out as the model is (console fonts, .hex, sfnt strikes): the glyphs
// and codes are added as the file gives them, then the code table, bounds, flags and ink
// follow as they do for a BDF font.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "font/font_model.h"
#include "font/glyph_relayout.h"

// The fields of an XLFD font name, each also a property of its own.
struct FontNameFields {
  const char* foundry;
  const char* family;
  const char* weight;
  const char* slant;
  const char* setwidth;
  const char* addStyle;
  int32_t pixelSize;
  int32_t pointSize;  // in tenths
  int32_t resolutionX;
  int32_t resolutionY;
  const char* spacing;
  int32_t averageWidth;  // in tenths of a pixel
  const char* registry;
  const char* encoding;
};

class FontAssembly {
 public:
  // Images are laid out in layout, which must be a valid one.
  explicit FontAssembly(const GlyphFormat& layout);

  // Room for this many glyphs before they arrive: a hint the caller bounds by what its data
  // can hold.
  void Reserve(size_t glyphs);

  // Adds the next glyph: its box, its image in rows of whole bytes with the leftmost pixel in
  // the high bit (none for a box without pixels), its name and scalable width. Returns its
  // index. Throws std::bad_alloc.
  int32_t AddGlyph(const CharMetrics& box, const uint8_t* rows, std::string_view name,
                   int32_t scalableWidth);

  // Gives a 16-bit code (the row in the high byte) to a glyph already added; a later glyph
  // given the same code takes it over. False for a code above 0xFFFF.
  bool AddCode(uint32_t code, int32_t glyphIndex);

  void AddInteger(std::string_view name, int32_t value);
  void AddString(std::string_view name, std::string_view value);
  // FONT, then the property of each field.
  void AddNameProperties(std::string_view fontName, const FontNameFields& fields);
  void SetCell(int16_t ascent, int16_t descent);
  void SetDefaultChar(uint16_t code);

  // The console font's own lists of code points, one per glyph added.
  void SetCodeLists(GlyphCodeLists lists);

  int32_t glyphCount() const { return static_cast<int32_t>(glyphs_.size()); }

  // Moves everything into font: true, or false with why when the images grow beyond what
  // the model describes or memory ran out (the font is then empty).
  bool Finish(Font& font, std::string& why);

 private:
  GlyphFormat layout_;
  GlyphRelayout relayout_;  // from rows of whole bytes into the layout, before scan units
  std::unique_ptr<BitmapFont> bitmapFont_;
  FontInfo info_;
  std::vector<Glyph> glyphs_;
  std::vector<int32_t> glyphOfCode_;  // 65536 entries once a code is given, -1 for none
  int64_t imageTotals_[4] = {0, 0, 0, 0};
  bool defaultGiven_ = false;
  bool weightGiven_ = false;
};
