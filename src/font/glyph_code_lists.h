#pragma once
// The code points of each glyph as a console font's Unicode table lists them. The code
// table of the model gives each code one glyph; a console font may list its code points
// in any order, give one code point to several glyphs and draw a sequence of code points
// (a letter and its accents) as one glyph. Kept beside the code table, these let a console
// font be written back as it was read.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

// Starts a sequence in a glyph's list: the code points up to the next mark or the end of
// the list are drawn together.
constexpr uint32_t CodeSequenceMark = 0xFFFFFFFEu;

struct GlyphCodeLists {
  std::vector<uint32_t> items;   // each glyph's list, one after the other
  std::vector<uint32_t> starts;  // where each glyph's list begins in items
  bool operator==(const GlyphCodeLists&) const = default;
};

inline size_t GlyphCodeListCount(const GlyphCodeLists& lists) { return lists.starts.size(); }

// The list of glyph i (i below the count).
inline std::span<const uint32_t> GlyphCodeList(const GlyphCodeLists& lists, size_t i) {
  const size_t start = lists.starts[i];
  const size_t end = i + 1 < lists.starts.size() ? lists.starts[i + 1] : lists.items.size();
  return {lists.items.data() + start, end - start};
}

// The sequences the lists hold.
inline size_t GlyphCodeSequenceCount(const GlyphCodeLists& lists) {
  return static_cast<size_t>(std::count(lists.items.begin(), lists.items.end(), CodeSequenceMark));
}
