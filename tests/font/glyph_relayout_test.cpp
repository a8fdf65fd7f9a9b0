#include "font/glyph_relayout.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<GlyphFormat> AllLayouts() {
  std::vector<GlyphFormat> layouts;
  for (uint8_t bit : {HighBitFirst, LowBitFirst}) {
    for (uint8_t byte : {HighByteFirst, LowByteFirst}) {
      for (uint8_t pad : {uint8_t{1}, uint8_t{2}, uint8_t{4}, uint8_t{8}}) {
        for (uint8_t unit : {uint8_t{1}, uint8_t{2}, uint8_t{4}})
          layouts.push_back(GlyphFormat{bit, byte, pad, unit});
      }
    }
  }
  return layouts;
}

std::string Name(const GlyphFormat& f) {
  return std::string(f.bitOrder == HighBitFirst ? "msb" : "lsb") + "/" +
         (f.byteOrder == HighByteFirst ? "msb" : "lsb") + " pad " + std::to_string(f.glyphPad) +
         " unit " + std::to_string(f.scanUnit);
}

// Where pixel byte i (counted left to right, row after row) is stored: when bit and byte
// order differ, bytes swap within each whole group of scanUnit bytes of the image.
size_t Stored(const GlyphFormat& f, size_t i, size_t imageBytes) {
  const size_t unit = f.bitOrder != f.byteOrder ? f.scanUnit : 1;
  if (unit == 1 || i >= imageBytes / unit * unit) return i;
  return i / unit * unit + (unit - 1 - i % unit);
}

uint8_t Mask(const GlyphFormat& f, int x) {
  return static_cast<uint8_t>(f.bitOrder == HighBitFirst ? 0x80 >> (x % 8) : 1 << (x % 8));
}

size_t RowBytes(const GlyphFormat& f, int width) {
  return (static_cast<size_t>(width) + 8u * f.glyphPad - 1) / (8u * f.glyphPad) * f.glyphPad;
}

// Pixel by pixel: what a re-lay must give.
Bytes Expected(const Bytes& source, const GlyphFormat& from, const GlyphFormat& to, int width,
               int rows) {
  const size_t fromRow = RowBytes(from, width), toRow = RowBytes(to, width);
  Bytes out(toRow * static_cast<size_t>(rows), 0);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t at = static_cast<size_t>(y) * fromRow + static_cast<size_t>(x / 8);
      if ((source[Stored(from, at, source.size())] & Mask(from, x)) == 0) continue;
      out[Stored(to, static_cast<size_t>(y) * toRow + static_cast<size_t>(x / 8), out.size())] |=
          Mask(to, x);
    }
  }
  return out;
}

// Every pair of layouts, at widths on both sides of every byte and pad boundary up to
// rows wider than eight bytes; the source holds noise in its pixels beyond the width and
// in its pads, which must not reach the target, and the target starts out dirty.
TEST(GlyphRelayout, MatchesThePixelsInEveryPairOfLayouts) {
  std::mt19937 random(20);
  const std::vector<GlyphFormat> layouts = AllLayouts();
  for (const GlyphFormat& from : layouts) {
    for (const GlyphFormat& to : layouts) {
      for (int width = 1; width <= 72; ++width) {
        // Mostly short images; a few tall ones, larger than any scratch a re-lay may use.
        const int rows = width % 9 == 0 ? 70 : 1 + width % 4;
        Bytes source(RowBytes(from, width) * static_cast<size_t>(rows));
        for (uint8_t& b : source) b = static_cast<uint8_t>(random());
        Bytes target(RowBytes(to, width) * static_cast<size_t>(rows), 0xA5);
        RelayoutGlyphImage(source.data(), from, target.data(), to, width, rows);
        const Bytes expected = Expected(source, from, to, width, rows);
        ASSERT_EQ(target, expected)
            << Name(from) << " -> " << Name(to) << ", width " << width << ", " << rows << " rows";
        // The same through a re-lay planned once for the pair, as a font reader uses it.
        Bytes planned(target.size(), 0x5A);
        RelayoutGlyphImage(PlanGlyphRelayout(from, to), source.data(), planned.data(), width, rows);
        ASSERT_EQ(planned, expected) << "planned " << Name(from) << " -> " << Name(to) << ", width "
                                     << width << ", " << rows << " rows";
      }
    }
  }
}

}  // namespace
