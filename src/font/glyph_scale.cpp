#include "font/glyph_scale.h"

#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "font/font_metrics.h"
#include "font/glyph_geometry.h"
#include "font/glyph_transforms.h"
#include "font/image_budget.h"
#include "font/scaled_properties.h"

namespace {

// Each image byte's eight pixels, every one repeated factor times, as factor bytes in the
// same bit order.
struct PixelSpread {
  // Rows have the fixed width MaxFontScale, so Scale can copy them with a constant size; bytes
  // from factor onwards stay zero.
  uint8_t bytes[256][MaxFontScale] = {};

  // Pixel k of the byte covers target pixels k * factor to k * factor + factor - 1, which may
  // cross a byte border. With factor 3 and the high bit first, 0x20 is pixel 2 and covers pixels 6
  // to 8: bytes 0x03, 0x80, 0x00.
  PixelSpread(int factor, bool highBitFirst) {
    for (int b = 0; b < 256; ++b) {
      for (int k = 0; k < 8; ++k) {
        if (!(b & (highBitFirst ? 0x80 >> k : 1 << k))) continue;
        for (int j = 0; j < factor; ++j) {
          const int p = k * factor + j;
          bytes[b][p >> 3] |= static_cast<uint8_t>(highBitFirst ? 0x80 >> (p & 7) : 1 << (p & 7));
        }
      }
    }
  }
};

// The product is formed in 32 bits, where a 16-bit value times at most 8 cannot overflow: 5000 * 8
// = 40000 is seen to exceed 32767 and refused. On failure out is not written.
bool TimesFactor(int16_t value, int factor, int16_t& out) {
  const int32_t product = int32_t{value} * factor;
  if (product < INT16_MIN || product > INT16_MAX) return false;
  out = static_cast<int16_t>(product);
  return true;
}

// Stops at the first field that does not fit, leaving out half filled, so the caller must discard
// it. The attributes are no measure and are copied unscaled.
bool ScaleMetrics(const CharMetrics& m, int factor, CharMetrics& out) {
  out.attributes = m.attributes;
  return TimesFactor(m.leftBearing, factor, out.leftBearing) &&
         TimesFactor(m.rightBearing, factor, out.rightBearing) &&
         TimesFactor(m.advance, factor, out.advance) && TimesFactor(m.ascent, factor, out.ascent) &&
         TimesFactor(m.descent, factor, out.descent);
}

// Writes the enlarged image of one glyph (target sized for the scaled metrics). Images
// whose bytes are in scan-unit order are put back in plain order around the work.
class ImageScaler {
 public:
  ImageScaler(const GlyphFormat& format, int factor)
      : format_(format), factor_(factor), spread_(factor, format.bitOrder == HighBitFirst) {}

  void Scale(const uint8_t* source, const CharMetrics& from, uint8_t* target,
             const CharMetrics& to) {
    const int32_t pad = format_.glyphPad;
    const int64_t sourceBytes = GlyphImageBytes(from, pad);
    const int64_t targetBytes = GlyphImageBytes(to, pad);
    // The row copies below write only the data bytes, so the pad bytes get their zeros here; a
    // glyph without a source image stays blank.
    std::memset(target, 0, static_cast<size_t>(targetBytes));
    if (source == nullptr || sourceBytes <= 0) return;
    if (Reordered()) {
      // The font's own image must stay intact until Install, so the reordering is undone in a
      // copy. Swapping within groups is its own inverse, which is why the same call serves here
      // and at the end.
      plain_.assign(source, source + sourceBytes);
      ApplyScanUnitOrder(plain_.data(), static_cast<int32_t>(sourceBytes), format_);
      source = plain_.data();
    }
    const int32_t width = int32_t{from.rightBearing} - from.leftBearing;
    const int32_t rows = int32_t{from.ascent} + from.descent;
    const int32_t sourceRow = GlyphRowBytes(from, pad);
    const int32_t targetRow = GlyphRowBytes(to, pad);
    const int32_t dataBytes = (width + 7) >> 3;
    // May be less than the spreads hold: width 5 at factor 3 gives 15 pixels, so 2 bytes, while
    // one source byte spreads to 3.
    const size_t targetData = static_cast<size_t>((int64_t{width} * factor_ + 7) >> 3);
    // Bits right of the width must stay clear, whatever the source held there.
    const uint8_t highTrim =
        static_cast<uint8_t>((width & 7) != 0 ? 0xFF << (8 - (width & 7)) : 0xFF);
    // For width 5 the mask is 0xF8 with the high bit first and 0x1F with the low bit first.
    const uint8_t trim = format_.bitOrder == HighBitFirst ? highTrim : BitReversalTable[highTrim];
    // Each spread is stored whole, eight bytes at once; the next one overwrites its tail.
    row_.resize(static_cast<size_t>(dataBytes) * static_cast<size_t>(factor_) + MaxFontScale);
    const size_t spreadBytes = static_cast<size_t>(factor_);
    for (int32_t r = 0; r < rows; ++r) {
      const uint8_t* in = source + int64_t{r} * sourceRow;
      for (int32_t i = 0; i < dataBytes; ++i) {
        // Without the trim a stray bit would grow into view: at width 5 and factor 3, source pixel
        // 5 would land on pixels 15 to 17, and 15 is still in the last copied byte.
        const uint8_t b = i == dataBytes - 1 ? in[i] & trim : in[i];
        // At factor 3 the spreads start at 0, 3, 6 and so on, but each store covers 8 bytes; the
        // MaxFontScale extra bytes of row_ take the overhang of the last one.
        std::memcpy(row_.data() + static_cast<size_t>(i) * spreadBytes, spread_.bytes[b],
                    MaxFontScale);
      }
      // Source row r becomes target rows r * factor_ to r * factor_ + factor_ - 1, all copies of
      // the one spread row.
      uint8_t* out = target + int64_t{r} * factor_ * targetRow;
      for (int j = 0; j < factor_; ++j)
        std::memcpy(out + int64_t{j} * targetRow, row_.data(), targetData);
    }
    // Must wait until all rows are written: groups are counted from the start of the image and can
    // span two rows when the pad is smaller than the scan unit.
    if (Reordered()) ApplyScanUnitOrder(target, static_cast<int32_t>(targetBytes), format_);
  }

 private:
  // The same condition under which ApplyScanUnitOrder changes anything; when false, the copy into
  // plain_ is saved.
  bool Reordered() const {
    return format_.bitOrder != format_.byteOrder &&
           (format_.scanUnit == 2 || format_.scanUnit == 4);
  }

  GlyphFormat format_;
  int factor_;
  PixelSpread spread_;
  // Scratch buffers kept between calls, so that later glyphs can reuse their capacity.
  std::vector<uint8_t> plain_;
  std::vector<uint8_t> row_;
};

// Everything the enlarged font will hold, made before the font is touched.
struct ScaledParts {
  std::vector<CharMetrics> metrics;
  std::vector<CharMetrics> ink;
  std::vector<FontProperty> properties;
  // Holds the memory that the pointers in bitmaps refer to. The two must be installed together,
  // and moving the store must not relocate the images.
  GlyphImageStore images;
  std::vector<uint8_t*> bitmaps;
  // Summed in 64 bits so that the limit can be tested before Install narrows the totals to 32
  // bits.
  int64_t totals[4] = {0, 0, 0, 0};
  int16_t cellAscent = 0;
  int16_t cellDescent = 0;
  int16_t allCellAscent = 0;
  int16_t allCellDescent = 0;
};

// Returns false so that a caller can set the reason and leave in one statement.
bool Fail(std::string& why, std::string text) {
  why = std::move(text);
  return false;
}

bool ScaleNumbers(const Font& font, int factor, ScaledParts& parts, std::string& why) {
  const BitmapFont& bitmapFont = *font.bitmapFont;
  const FontInfo& all = bitmapFont.extra->allGlyphInfo;
  if (!TimesFactor(font.fontInfo.cellAscent, factor, parts.cellAscent) ||
      !TimesFactor(font.fontInfo.cellDescent, factor, parts.cellDescent) ||
      !TimesFactor(all.cellAscent, factor, parts.allCellAscent) ||
      !TimesFactor(all.cellDescent, factor, parts.allCellDescent)) {
    return Fail(why, "the font's ascent or descent is too large to scale");
  }
  parts.metrics.resize(bitmapFont.glyphs.size());
  for (size_t i = 0; i < bitmapFont.glyphs.size(); ++i) {
    if (!ScaleMetrics(bitmapFont.glyphs[i].glyphMetrics, factor, parts.metrics[i])) {
      return Fail(why, "glyph " + std::to_string(i) + " is too large to scale");
    }
    AddGlyphImageBytesByPad(parts.totals, parts.metrics[i]);
  }
  // Checked before any scaled image is made: the images may grow 64 times.
  if (!ImageBytesAllowed(parts.totals[3], bitmapFont.extra->sourceBytes)) {
    return Fail(why,
                "scaled glyph images too large for the font's size (at most 64 MiB plus 64 bytes "
                "per byte of input)");
  }
  if (parts.totals[3] > INT32_MAX) return Fail(why, "the scaled glyph images are too large");
  // Ink lies within its glyph's box, so it fits wherever the box does.
  parts.ink.resize(bitmapFont.glyphInk.size());
  for (size_t i = 0; i < bitmapFont.glyphInk.size(); ++i) {
    if (!ScaleMetrics(bitmapFont.glyphInk[i], factor, parts.ink[i])) {
      return Fail(why, "the ink of glyph " + std::to_string(i) + " is too large to scale");
    }
  }
  Failure unscaled;
  if (ScaledProperties(font.fontInfo, factor, parts.properties, &unscaled)) return true;
  return Fail(why, std::move(unscaled.reason));
}

bool ScaleImages(const Font& font, int factor, ScaledParts& parts, std::string& why) {
  const BitmapFont& bitmapFont = *font.bitmapFont;
  const int32_t pad = font.glyphFormat.glyphPad;
  ImageScaler scaler(font.glyphFormat, factor);
  parts.bitmaps.assign(bitmapFont.glyphs.size(), nullptr);
  for (size_t i = 0; i < bitmapFont.glyphs.size(); ++i) {
    const int64_t bytes = GlyphImageBytes(parts.metrics[i], pad);
    // A glyph without image bytes keeps the null pointer from the assign above.
    if (bytes <= 0) continue;
    parts.bitmaps[i] = AllocateGlyphImage(parts.images, static_cast<size_t>(bytes));
    if (parts.bitmaps[i] == nullptr) return Fail(why, "out of memory");
    const Glyph& glyph = bitmapFont.glyphs[i];
    scaler.Scale(glyph.bitmap, glyph.glyphMetrics, parts.bitmaps[i], parts.metrics[i]);
  }
  return true;
}

// Moves the contents out of parts, which is of no use afterwards. No step here reports failure, so
// whatever can be refused must be refused earlier.
void Install(Font& font, ScaledParts& parts) {
  BitmapFont& bitmapFont = *font.bitmapFont;
  for (size_t i = 0; i < bitmapFont.glyphs.size(); ++i) {
    bitmapFont.glyphs[i].glyphMetrics = parts.metrics[i];
    bitmapFont.glyphs[i].bitmap = parts.bitmaps[i];
  }
  bitmapFont.images = std::move(parts.images);  // the old images go with the old store
  bitmapFont.glyphInk = std::move(parts.ink);
  for (int p = 0; p < 4; ++p)
    bitmapFont.extra->bitmapBytesByPad[p] = static_cast<int32_t>(parts.totals[p]);
  FontInfo& info = font.fontInfo;
  FontInfo& all = bitmapFont.extra->allGlyphInfo;
  info.properties = std::move(parts.properties);
  info.cellAscent = parts.cellAscent;
  info.cellDescent = parts.cellDescent;
  all.cellAscent = parts.allCellAscent;
  all.cellDescent = parts.allCellDescent;
  // These work on the font and its FontInfo, not on parts, so they come after the new metrics, ink
  // and cell sizes are in place.
  ComputeFontBounds(font);
  ComputeInfoFlags(info);
  ComputeInfoFlags(all);
  ComputeInkBounds(font);
}

bool ScaleWholeFont(Font& font, int factor, std::string& why) {
  // Tested before the range, which starts at 2 and would refuse it.
  if (factor == 1) return true;
  if (factor < MinFontScale || factor > MaxFontScale) {
    return Fail(why, "the scale must be a whole number from 2 to 8");
  }
  if (!font.bitmapFont || !font.bitmapFont->extra) return Fail(why, "the font has no glyph data");
  ScaledParts parts;
  if (!ScaleNumbers(font, factor, parts, why) || !ScaleImages(font, factor, parts, why))
    return false;
  Install(font, parts);
  return true;
}

}  // namespace

bool ScaleFont(Font& font, int factor, Failure* failure) {
  std::string why;
  bool ok = false;
  try {
    ok = ScaleWholeFont(font, factor, why);
  } catch (const std::bad_alloc&) {
    why = "out of memory";
    ok = false;
  }
  if (!ok) FailWith(failure, std::move(why));
  return ok;
}
