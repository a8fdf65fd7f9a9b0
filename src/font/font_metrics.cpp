/*
 * Derives figures from a font's glyphs and finds glyphs by character code. ComputeFontBounds comes
 * first: the terminal cell functions, ComputeInfoFlags and ComputeInkBounds all read the bounds it
 * leaves in the FontInfo records. AddInkMetrics must run before ComputeInkBounds, which otherwise
 * copies the plain bounds. PadGlyphsToTerminalCell changes the glyph metrics but not those bounds,
 * so they describe the old glyphs until they are computed again. The lookups hand out pointers
 * into the font, which are good only while its glyph and ink arrays stay in place.
 */
#include "font/font_metrics.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "font/glyph_transforms.h"

namespace {

// The encoded glyphs in table order (row-major over the code rectangle); null entries skipped.
template <typename Visit>
void ForEachEncodedGlyph(const Font& font, Visit visit) {
  const FontInfo& info = font.fontInfo;
  // A minimum above its maximum means an empty rectangle; the unsigned subtraction below would
  // wrap on it.
  if (!font.bitmapFont || info.minRow > info.maxRow || info.minColumn > info.maxColumn) return;
  // Rows 0 to 1 and columns 32 to 126 make 2 * 95 = 190 cells.
  const size_t cells = (size_t{info.maxRow} - info.minRow + 1) * (size_t{info.maxColumn} - info.minColumn + 1);
  const std::vector<Glyph*>& table = font.bitmapFont->encodingTable;
  const size_t n = std::min(cells, table.size());
  for (size_t i = 0; i < n; ++i) {
    if (table[i]) visit(*table[i]);
  }
}

// Folds glyph metrics into an info's bounds and the running overlap and direction tallies.
struct BoundsPass {
  FontInfo& info;
  int32_t& negativeAdvances;
  int32_t& otherAdvances;
  // Stays at this value when no glyph is added, and Finish then stores it as the greatest overlap.
  int32_t overlap = -32768;

  void Add(const CharMetrics& m) {
    FoldMetrics(info.minMetrics, info.maxMetrics, m);
    if (m.advance < 0) {
      ++negativeAdvances;
    } else {
      ++otherAdvances;
    }
    // How far the ink reaches past the advance: a right bearing of 9 with an advance of 7 gives 2.
    // A negative result is a gap.
    overlap = std::max(overlap, int32_t{m.rightBearing} - m.advance);
  }

  void Finish() {
    // A tie, or no glyphs at all, gives 0.
    info.direction = negativeAdvances > otherAdvances ? 1 : 0;
    info.greatestOverlap = static_cast<int16_t>(overlap);
  }
};

// Pixels examined in byte column i of a row w pixels wide with dataBytes data bytes.
inline int ExaminedPixels(int32_t i, int32_t w, int32_t dataBytes) {
  // The last byte may be only partly used: with w 10 and 2 data bytes, column 0 has 8 pixels and
  // column 1 has 10 - 8 = 2.
  return i == dataBytes - 1 ? static_cast<int>(w - 8 * (dataBytes - 1)) : 8;
}

// k counts from the left edge of the byte: k = 2 is 0x20 with the high bit first and 0x04
// otherwise.
inline uint8_t PixelMask(int k, bool highBitFirst) {
  return static_cast<uint8_t>(highBitFirst ? 0x80u >> k : 1u << k);
}

// Tests whole bytes, unused bits at the end of the row included, so ComputeGlyphInk still has to
// look for ink inside the box afterwards.
bool RowIsBlank(const uint8_t* row, int32_t dataBytes) {
  for (int32_t i = 0; i < dataBytes; ++i) {
    if (row[i]) return false;
  }
  return true;
}

// The glyph data of lookups: the glyph of each code, or defaultGlyph, or nothing.
template <typename Emit>
void LookupCodes(const Font& font, int32_t count, const uint8_t* codes, int codeForm,
                 const Glyph* defaultGlyph, Emit emit) {
  // codes holds count bytes in forms 0 and 1, and 2 * count bytes in forms 2 and 3.
  if (!font.bitmapFont || count <= 0 || !codes) return;
  const FontInfo& info = font.fontInfo;
  const std::vector<Glyph*>& table = font.bitmapFont->encodingTable;
  // An empty range gives 0 columns, so that no code passes the column test.
  const uint32_t columns = info.minColumn <= info.maxColumn ? info.maxColumn - info.minColumn + 1u : 0u;
  const uint32_t rows = info.minRow <= info.maxRow ? info.maxRow - info.minRow + 1u : 0u;
  auto entry = [&](uint32_t index) -> const Glyph* {
    return index < table.size() ? table[index] : nullptr;
  };

  if (codeForm == 3) {
    for (int32_t i = 0; i < count; ++i) {
      // A code below the minimum wraps to a huge unsigned number, so the one comparison with rows
      // or columns rejects both sides of the range.
      const uint32_t row = uint32_t{codes[2 * i]} - info.minRow;
      const uint32_t column = uint32_t{codes[2 * i + 1]} - info.minColumn;
      // With first row 2, first column 32 and 95 columns, the bytes 3 and 40 give entry 1 * 95 + 8
      // = 103.
      const Glyph* glyph = row < rows && column < columns ? entry(row * columns + column) : nullptr;
      if (!glyph) glyph = defaultGlyph;
      if (glyph) emit(glyph);
    }
    return;
  }
  if (codeForm != 0 && codeForm != 1 && codeForm != 2) return;
  // One-byte codes carry no row, so they find glyphs only in a font whose rows start at 0.
  if (codeForm != 2 && info.minRow != 0) return;

  const bool everyCode = info.allEncoded && defaultGlyph;
  for (int32_t i = 0; i < count; ++i) {
    // Form 2 joins two bytes, high byte first: 0x01 0x20 is 288. The whole number is then taken as
    // a column, so only the first row of the table is reached.
    const uint32_t code = codeForm == 2 ? (uint32_t{codes[2 * i]} << 8) | codes[2 * i + 1] : codes[i];
    const uint32_t column = code - info.minColumn;
    const Glyph* glyph = column < columns ? entry(column) : nullptr;
    if (everyCode) {
      emit(glyph ? glyph : defaultGlyph);
      continue;
    }
    if (!glyph) glyph = defaultGlyph;
    if (glyph) emit(glyph);
  }
}

}  // namespace

// Attributes have no order, so minimum keeps the bits common to the glyphs and maximum those found
// in any: 0x3 and 0x5 fold to 0x1 and 0x7.
void FoldMetrics(CharMetrics& minimum, CharMetrics& maximum, const CharMetrics& m) {
  minimum.leftBearing = std::min(minimum.leftBearing, m.leftBearing);
  minimum.rightBearing = std::min(minimum.rightBearing, m.rightBearing);
  minimum.advance = std::min(minimum.advance, m.advance);
  minimum.ascent = std::min(minimum.ascent, m.ascent);
  minimum.descent = std::min(minimum.descent, m.descent);
  minimum.attributes &= m.attributes;
  maximum.leftBearing = std::max(maximum.leftBearing, m.leftBearing);
  maximum.rightBearing = std::max(maximum.rightBearing, m.rightBearing);
  maximum.advance = std::max(maximum.advance, m.advance);
  maximum.ascent = std::max(maximum.ascent, m.ascent);
  maximum.descent = std::max(maximum.descent, m.descent);
  maximum.attributes |= m.attributes;
}

void ComputeFontBounds(Font& font) {
  if (!font.bitmapFont || !font.bitmapFont->extra) return;
  BitmapFont& bitmapFont = *font.bitmapFont;
  int32_t negativeAdvances = 0;
  int32_t otherAdvances = 0;

  FontInfo& all = bitmapFont.extra->allGlyphInfo;
  // The pass folds straight into these records, so bounds from an earlier call must be cleared
  // first.
  all.minMetrics = EmptyMinMetrics;
  all.maxMetrics = EmptyMaxMetrics;
  BoundsPass allPass{all, negativeAdvances, otherAdvances};
  for (const Glyph& glyph : bitmapFont.glyphs) allPass.Add(glyph.glyphMetrics);
  allPass.Finish();

  // The tallies carry on from the first pass; only the bounds and the overlap restart.
  FontInfo& encoded = font.fontInfo;
  encoded.minMetrics = EmptyMinMetrics;
  encoded.maxMetrics = EmptyMaxMetrics;
  BoundsPass encodedPass{encoded, negativeAdvances, otherAdvances};
  // Visits table cells, not glyphs: a glyph that stands under two codes counts twice in the
  // tallies.
  ForEachEncodedGlyph(font, [&](const Glyph& glyph) { encodedPass.Add(glyph.glyphMetrics); });
  encodedPass.Finish();
}

// True when padding every glyph to the cell is possible and would change something. A font whose
// glyphs already fill the cell gives false.
bool FitsTerminalCell(const FontInfo& info) {
  const CharMetrics& mn = info.minMetrics;
  const CharMetrics& mx = info.maxMetrics;
  if (!(mn.leftBearing >= 0 && mx.rightBearing <= mx.advance && mn.advance == mx.advance &&
        mx.ascent <= info.cellAscent && mx.descent <= info.cellDescent)) {
    return false;
  }
  // Together with the test above, these extremes pin every glyph: the least left bearing is at
  // least 0 and the greatest is 0, so all are 0.
  const bool fillsCell = mx.leftBearing == 0 && mn.rightBearing == mn.advance &&
                         mn.ascent == info.cellAscent && mn.descent == info.cellDescent;
  return !fillsCell;
}

// Computed in 64 bits so that a caller can compare the total with a 32-bit limit. Rows of 4 bytes,
// 16 cell rows and 256 glyphs give 16384; a negative height or row size counts as 0.
int64_t TerminalCellImageBytes(const Font& font, int32_t glyphPad) {
  if (!font.bitmapFont) return 0;
  const FontInfo& info = font.fontInfo;
  const int64_t cellRows = std::max<int64_t>(int64_t{info.cellAscent} + info.cellDescent, 0);
  const int64_t rowBytes = std::max<int32_t>(PaddedRowBytes(info.minMetrics.advance, glyphPad), 0);
  return rowBytes * cellRows * static_cast<int64_t>(font.bitmapFont->glyphs.size());
}

// Expects a font that FitsTerminalCell accepts, since the least advance serves as the width of
// every glyph. False means either that nothing was changed or that memory ran out partway, with
// the glyphs before that point already padded.
bool PadGlyphsToTerminalCell(Font& font) {
  if (!font.bitmapFont || !font.bitmapFont->extra) return false;
  BitmapFont& bitmapFont = *font.bitmapFont;
  const FontInfo& info = font.fontInfo;
  const int pad = font.glyphFormat.glyphPad;
  const int16_t cellWidth = info.minMetrics.advance;

  Glyph cell;
  cell.glyphMetrics = CharMetrics{0, cellWidth, cellWidth, info.cellAscent, info.cellDescent, 0};
  const int64_t cellBytes = GlyphImageBytes(cell.glyphMetrics, pad);

  // The padded images must stay describable by the 32-bit totals; pad 8 gives the largest.
  if (TerminalCellImageBytes(font, 8) > INT32_MAX) return false;

  bool complete = true;
  for (Glyph& glyph : bitmapFont.glyphs) {
    if (cellBytes > 0) {
      cell.bitmap.reset(new (std::nothrow) uint8_t[static_cast<size_t>(cellBytes)]);
      if (!cell.bitmap) {
        complete = false;
        break;
      }
      // Must come before the assignments below, while the glyph still has its old metrics and
      // image.
      ReframeGlyphBitmap(font, glyph, cell);
    }
    glyph.glyphMetrics = cell.glyphMetrics;
    // The move leaves cell.bitmap null, so each glyph owns its own buffer. For a cell of no bytes
    // the glyph ends up without an image.
    glyph.bitmap = std::move(cell.bitmap);
  }

  static constexpr int32_t kPads[4] = {1, 2, 4, 8};
  int32_t* totals = bitmapFont.extra->bitmapBytesByPad;
  for (int p = 0; p < 4; ++p) {
    if (complete) {
      totals[p] = static_cast<int32_t>(TerminalCellImageBytes(font, kPads[p]));
      continue;
    }
    // A partly padded font: the totals follow the images actually held.
    int64_t sum = 0;
    for (const Glyph& glyph : bitmapFont.glyphs) sum += GlyphImageBytes(glyph.glyphMetrics, kPads[p]);
    totals[p] = static_cast<int32_t>(sum);
  }
  return complete;
}

void ComputeInfoFlags(FontInfo& info) {
  const CharMetrics& mn = info.minMetrics;
  const CharMetrics& mx = info.maxMetrics;
  // The next glyph's ink starts at its left bearing, so an overlap of 1 is harmless when the least
  // left bearing is 1, but not when it is 0.
  info.noGlyphOverlap = info.greatestOverlap <= mn.leftBearing;
  info.uniformMetrics = mn == mx;
  info.terminalCell = info.uniformMetrics && mx.leftBearing == 0 && mx.rightBearing == mx.advance &&
                      mx.ascent == info.cellAscent && mx.descent == info.cellDescent;
  info.uniformWidth = mn.advance == mx.advance;
  // Ascents and descents can be negative, so both edges are checked against both cell limits: an
  // ascent of -2 still lies inside a cell with a descent of 3.
  info.inkWithinCell = mn.leftBearing >= 0 && info.greatestOverlap <= 0 &&
                       mn.ascent >= -int32_t{info.cellDescent} && mx.ascent <= info.cellAscent &&
                       -int32_t{mn.descent} <= info.cellAscent && mx.descent <= info.cellDescent;
}

// Fills glyphInk in step with glyphs, the same index in both. When memory runs out the list is
// left empty, and ComputeInkBounds and LookupMetrics fall back to the plain metrics.
bool AddInkMetrics(Font& font) {
  if (!font.bitmapFont) return false;
  BitmapFont& bitmapFont = *font.bitmapFont;
  try {
    bitmapFont.glyphInk.assign(bitmapFont.glyphs.size(), CharMetrics{});
  } catch (const std::bad_alloc&) {
    // Swapping with an empty vector also gives back the storage, which clear() would keep.
    std::vector<CharMetrics>().swap(bitmapFont.glyphInk);
    font.fontInfo.hasInkMetrics = false;
    return false;
  }
  for (size_t i = 0; i < bitmapFont.glyphs.size(); ++i) {
    ComputeGlyphInk(font, bitmapFont.glyphs[i], bitmapFont.glyphInk[i]);
  }
  font.fontInfo.hasInkMetrics = true;
  return true;
}

// Shrinks the glyph's box to its set pixels; advance and attributes are copied unchanged. A glyph
// with nothing to measure gets an empty box at its left bearing.
void ComputeGlyphInk(const Font& font, const Glyph& glyph, CharMetrics& ink) {
  const CharMetrics& m = glyph.glyphMetrics;
  const bool highBitFirst = font.glyphFormat.bitOrder == HighBitFirst;
  const int32_t w = int32_t{m.rightBearing} - m.leftBearing;
  const int32_t h = int32_t{m.ascent} + m.descent;
  const int32_t dataBytes = (w + 7) >> 3;
  const int32_t rowBytes = PaddedRowBytes(w, font.glyphFormat.glyphPad);

  ink.advance = m.advance;
  ink.attributes = m.attributes;
  auto blank = [&] {
    ink.leftBearing = m.leftBearing;
    ink.rightBearing = m.leftBearing;
    ink.ascent = 0;
    ink.descent = 0;
  };
  const uint8_t* image = glyph.bitmap.get();
  if (!image || h <= 0 || dataBytes <= 0 || rowBytes < dataBytes) {
    blank();
    return;
  }
  auto row = [&](int32_t y) { return image + int64_t{y} * rowBytes; };

  int32_t top = 0;
  while (top < h && RowIsBlank(row(top), dataBytes)) ++top;
  if (top == h) {
    blank();
    return;
  }
  // Needs no lower limit: the row at top has ink and stops the search.
  int32_t bottom = h - 1;  // the last row with ink
  while (RowIsBlank(row(bottom), dataBytes)) --bottom;

  // OR of each byte column over the rows with ink (blank rows add nothing).
  uint8_t columns[8192];
  // The widest box 16-bit bearings allow is 65535 pixels, which is 8192 bytes, so the array is
  // large enough. Only the bytes in use are cleared.
  std::memset(columns, 0, static_cast<size_t>(dataBytes));
  for (int32_t y = top; y <= bottom; ++y) {
    const uint8_t* r = row(y);
    for (int32_t i = 0; i < dataBytes; ++i) columns[i] |= r[i];
  }

  // -1 means not found yet. The search goes on past a byte whose only set bits lie outside the
  // box.
  int32_t left = -1;
  for (int32_t i = 0; i < dataBytes && left < 0; ++i) {
    if (!columns[i]) continue;
    const int examined = ExaminedPixels(i, w, dataBytes);
    for (int k = 0; k < examined; ++k) {
      if (columns[i] & PixelMask(k, highBitFirst)) {
        left = 8 * i + k;
        break;
      }
    }
  }
  int32_t right = -1;
  for (int32_t i = dataBytes - 1; i >= 0 && right < 0; --i) {
    if (!columns[i]) continue;
    for (int k = ExaminedPixels(i, w, dataBytes) - 1; k >= 0; --k) {
      if (columns[i] & PixelMask(k, highBitFirst)) {
        // One past the last ink pixel, as a right bearing is: byte 1, pixel 3 gives 12.
        right = 8 * i + k + 1;
        break;
      }
    }
  }
  // Set bits only beyond the box width: nothing to measure.
  if (left < 0 || right < 0) {
    blank();
    return;
  }

  // With ascent 10, descent 2, top 3 and bottom 9, the box has 12 rows and the ink gets ascent 7
  // and descent 2 - (11 - 9) = 0.
  ink.ascent = static_cast<int16_t>(m.ascent - top);
  ink.descent = static_cast<int16_t>(m.descent - (h - 1 - bottom));
  // Pixel 0 lies at the left bearing, so both edges count from there: left bearing 1 with left 2
  // and right 7 gives 3 and 8.
  ink.leftBearing = static_cast<int16_t>(m.leftBearing + left);
  ink.rightBearing = static_cast<int16_t>(m.leftBearing + right);
}

void ComputeInkBounds(Font& font) {
  if (!font.bitmapFont || !font.bitmapFont->extra) return;
  BitmapFont& bitmapFont = *font.bitmapFont;
  FontInfo& all = bitmapFont.extra->allGlyphInfo;
  FontInfo& encoded = font.fontInfo;
  // Ink metrics that do not match the glyphs one for one cannot be indexed by glyph, so the plain
  // bounds stand in for them.
  if (bitmapFont.glyphInk.empty() || bitmapFont.glyphInk.size() != bitmapFont.glyphs.size()) {
    all.inkMinMetrics = all.minMetrics;
    all.inkMaxMetrics = all.maxMetrics;
    encoded.inkMinMetrics = encoded.minMetrics;
    encoded.inkMaxMetrics = encoded.maxMetrics;
    return;
  }
  all.inkMinMetrics = EmptyMinMetrics;
  all.inkMaxMetrics = EmptyMaxMetrics;
  for (const CharMetrics& ink : bitmapFont.glyphInk) FoldMetrics(all.inkMinMetrics, all.inkMaxMetrics, ink);
  encoded.inkMinMetrics = EmptyMinMetrics;
  encoded.inkMaxMetrics = EmptyMaxMetrics;
  ForEachEncodedGlyph(font, [&](const Glyph& glyph) {
    FoldMetrics(encoded.inkMinMetrics, encoded.inkMaxMetrics,
                bitmapFont.glyphInk[static_cast<size_t>(GlyphIndex(bitmapFont, &glyph))]);
  });
}

int32_t ComputeFontWeight(const Font&) { return 10; }

// outList needs room for count entries. A code with neither a glyph nor a default is skipped, so
// entries can shift against the codes and outCount can be less than count. An unknown codeForm
// gives 0 entries and still StatusSuccess.
StatusCode LookupGlyphs(const Font& font, int32_t count, const uint8_t* codes, int codeForm,
                        int32_t* outCount, const Glyph** outList) {
  int32_t n = 0;
  const Glyph* defaultGlyph = font.bitmapFont ? font.bitmapFont->defaultGlyph : nullptr;
  LookupCodes(font, count, codes, codeForm, defaultGlyph, [&](const Glyph* glyph) { outList[n++] = glyph; });
  *outCount = n;
  return StatusSuccess;
}

StatusCode LookupMetrics(const Font& font, int32_t count, const uint8_t* codes, int codeForm,
                         int32_t* outCount, const CharMetrics** outList) {
  // Stands in for every code without a glyph; the font's own default glyph is not used.
  static const Glyph placeholder{};
  // Static because outList may keep pointers to the placeholder after the return. As it is not
  // null, each code in a usable form yields an entry and the list stays in step with the codes.
  int32_t n = 0;
  const BitmapFont* bitmapFont = font.bitmapFont.get();
  const bool ink = bitmapFont && !bitmapFont->glyphInk.empty() &&
                   bitmapFont->glyphInk.size() == bitmapFont->glyphs.size();
  LookupCodes(font, count, codes, codeForm, &placeholder, [&](const Glyph* glyph) {
    // The placeholder is not one of the font's glyphs, so it has no index into glyphInk.
    if (ink && glyph != &placeholder) {
      outList[n++] = &bitmapFont->glyphInk[static_cast<size_t>(GlyphIndex(*bitmapFont, glyph))];
    } else {
      outList[n++] = &glyph->glyphMetrics;
    }
  });
  *outCount = n;
  return StatusSuccess;
}
