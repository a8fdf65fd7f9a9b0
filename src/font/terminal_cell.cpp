/*
 * Widens the glyphs of a fixed-advance font to one common cell, as wide as the advance and as high
 * as the cell ascent plus descent. FitsTerminalCell tells whether padding is possible and still
 * needed; PadGlyphsToTerminalCell relies on that answer without asking again, checks the total
 * size, then redraws the glyphs one by one and recounts the image bytes.
 */
#include "font/terminal_cell.h"

#include <algorithm>
#include <climits>
#include <new>

#include "font/glyph_geometry.h"
#include "font/glyph_transforms.h"

bool FitsTerminalCell(const FontInfo& info) {
  const CharMetrics& mn = info.minMetrics;
  const CharMetrics& mx = info.maxMetrics;
  if (!(mn.leftBearing >= 0 && mx.rightBearing <= mx.advance && mn.advance == mx.advance &&
        mx.ascent <= info.cellAscent && mx.descent <= info.cellDescent)) {
    return false;
  }
  // With no left bearing below 0, a largest one of 0 makes them all 0; the smallest right bearing,
  // ascent and descent then show that even the least glyph fills the cell.
  const bool fillsCell = mx.leftBearing == 0 && mn.rightBearing == mn.advance &&
                         mn.ascent == info.cellAscent && mn.descent == info.cellDescent;
  return !fillsCell;
}

int64_t TerminalCellImageBytes(const Font& font, int32_t glyphPad) {
  if (!font.bitmapFont) return 0;
  const FontInfo& info = font.fontInfo;
  // The smallest advance stands for every glyph, which holds only when all advances are equal.
  const int16_t cellWidth = info.minMetrics.advance;
  const CharMetrics cell{0, cellWidth, cellWidth, info.cellAscent, info.cellDescent, 0};
  return GlyphImageBytes(cell, glyphPad) * static_cast<int64_t>(font.bitmapFont->glyphs.size());
}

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
      cell.bitmap = AllocateGlyphImage(bitmapFont.images, static_cast<size_t>(cellBytes));
      if (!cell.bitmap) {
        complete = false;
        // This glyph and the later ones keep their old metrics and bitmaps, while the earlier ones
        // stay padded.
        break;
      }
      ReframeGlyphBitmap(font, glyph, cell);
    }
    // Metrics and bitmap change only after the redraw, which is handed the glyph in its old shape.
    glyph.glyphMetrics = cell.glyphMetrics;
    glyph.bitmap = cell.bitmap;
    cell.bitmap = nullptr;
  }

  // The totals follow the images actually held, also when only some glyphs were padded.
  int64_t totals[4] = {0, 0, 0, 0};
  for (const Glyph& glyph : bitmapFont.glyphs) AddGlyphImageBytesByPad(totals, glyph.glyphMetrics);
  for (int p = 0; p < 4; ++p)
    bitmapFont.extra->bitmapBytesByPad[p] = static_cast<int32_t>(totals[p]);
  return complete;
}
