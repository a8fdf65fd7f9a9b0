/*
 * Compares two font views glyph by glyph and turns what differs into lines of text for a test's
 * messages. CompareViews walks both views in step by glyph code, and for a glyph found in both it
 * compares the advance and then the ink, calling the helpers above it for the wording. FindGlyph
 * looks up a single code by binary search. Both rely on views sorted by ascending code, and the
 * ink comparison relies on pixel lists sorted by packed value; unsorted input gives wrong results,
 * not an error.
 */
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "client/glyph_view.h"

namespace client {
namespace {

// Pads to at least four hex digits: 0x41 gives "U+0041". The longest result, "U+" and eight
// digits, takes 11 bytes with its end mark, so 16 are enough.
std::string CodeName(uint32_t code) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(code));
  return buffer;
}

std::string PixelList(const std::vector<uint32_t>& pixels, size_t limit) {
  std::string out;
  for (size_t i = 0; i < pixels.size() && i < limit; ++i) {
    out += (i ? " (" : "(") + std::to_string(PixelX(pixels[i])) + "," +
           std::to_string(PixelY(pixels[i])) + ")";
  }
  // The dots appear only when something was cut: with a limit of 8, eight pixels end plainly and
  // nine end in " ...".
  if (pixels.size() > limit) out += " ...";
  return out;
}

// A small picture of both inks: '#' both, 'E' only expected, 'A' only actual, '.' none.
std::string InkPicture(const GlyphView& expected, const GlyphView& actual) {
  // A pixel in both inks enters the union once, and the union's bounds frame the picture.
  std::vector<uint32_t> all;
  std::set_union(expected.ink.begin(), expected.ink.end(), actual.ink.begin(), actual.ink.end(),
                 std::back_inserter(all));
  // Two empty inks have no first pixel to start the bounds from.
  if (all.empty()) return {};
  int32_t minX = PixelX(all[0]), maxX = minX, minY = PixelY(all[0]), maxY = minY;
  for (uint32_t p : all) {
    minX = std::min(minX, PixelX(p));
    maxX = std::max(maxX, PixelX(p));
    minY = std::min(minY, PixelY(p));
    maxY = std::max(maxY, PixelY(p));
  }
  // At most 64 columns and 64 rows are drawn; for anything larger the caller's message keeps just
  // its pixel lists.
  if (maxX - minX > 63 || maxY - minY > 63) return {};
  std::string out;
  for (int32_t y = maxY; y >= minY; --y) {
    out += "    y=" + std::to_string(y) + "\t";
    for (int32_t x = minX; x <= maxX; ++x) {
      uint32_t p = PackPixel(x, y);
      bool inE = std::binary_search(expected.ink.begin(), expected.ink.end(), p);
      bool inA = std::binary_search(actual.ink.begin(), actual.ink.end(), p);
      out += inE ? (inA ? '#' : 'E') : (inA ? 'A' : '.');
    }
    out += '\n';
  }
  return "  x from " + std::to_string(minX) + ":\n" + out;
}

std::string DescribeInkDifference(const GlyphView& expected, const GlyphView& actual) {
  std::vector<uint32_t> onlyExpected, onlyActual;
  // Each difference is taken in one pass over two sorted lists, once in each direction.
  std::set_difference(expected.ink.begin(), expected.ink.end(), actual.ink.begin(),
                      actual.ink.end(), std::back_inserter(onlyExpected));
  std::set_difference(actual.ink.begin(), actual.ink.end(), expected.ink.begin(),
                      expected.ink.end(), std::back_inserter(onlyActual));
  std::string out = "ink differs: " + std::to_string(expected.ink.size()) + " pixels expected, " +
                    std::to_string(actual.ink.size()) + " shown; missing [" +
                    PixelList(onlyExpected, 8) + "], extra [" + PixelList(onlyActual, 8) + "]\n";
  return out + InkPicture(expected, actual);
}

}  // namespace

const GlyphView* FindGlyph(const FontView& view, uint32_t code) {
  auto it = std::lower_bound(view.begin(), view.end(), code,
                             [](const GlyphView& g, uint32_t c) { return g.code < c; });
  // The search stops at the first code not below the wanted one, which may be a later glyph: among
  // 65 and 67, a search for 66 lands on 67 and gives null. The pointer leads into the view, so it
  // is good only while the view lives unchanged.
  return it != view.end() && it->code == code ? &*it : nullptr;
}

std::vector<std::string> CompareViews(const FontView& expected, const FontView& actual,
                                      size_t limit, size_t* count) {
  std::vector<std::string> out;
  size_t differing = 0;
  // Counts every difference but keeps only the first limit texts, so the total stays right when
  // the list is cut.
  auto note = [&](const std::string& text) {
    ++differing;
    if (out.size() < limit) out.push_back(text);
  };
  size_t i = 0, j = 0;
  // With codes 65, 66 expected and 66, 67 shown, 65 is noted as missing, 66 is compared, and 67 is
  // noted as not in the font.
  while (i < expected.size() || j < actual.size()) {
    // The end tests come first in both conditions, so neither view is indexed past its end once
    // the other has glyphs left over.
    if (j == actual.size() || (i < expected.size() && expected[i].code < actual[j].code)) {
      note(CodeName(expected[i].code) + ": missing");
      ++i;
    } else if (i == expected.size() || actual[j].code < expected[i].code) {
      note(CodeName(actual[j].code) + ": shown but not in the font");
      ++j;
    } else {
      const GlyphView& e = expected[i];
      const GlyphView& a = actual[j];
      std::string why;
      if (e.advance != a.advance) {
        why += "advance " + std::to_string(a.advance) + " instead of " + std::to_string(e.advance) +
               "; ";
      }
      // Joined to the advance text, so a glyph that differs in both still counts as one
      // difference.
      if (e.ink != a.ink) why += DescribeInkDifference(e, a);
      if (!why.empty()) note(CodeName(e.code) + ": " + why);
      ++i;
      ++j;
    }
  }
  if (count) *count = differing;
  return out;
}

}  // namespace client
