#pragma once
// Sets of Unicode code points that choose the glyphs of a console font: the built-in
// console set, or one read from a text of code points and ranges.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"

struct CodeRange {
  uint32_t first = 0;
  uint32_t last = 0;  // inclusive
  bool operator==(const CodeRange&) const = default;
};

// Ranges in ascending order, none overlapping or touching another.
using GlyphSet = std::vector<CodeRange>;

// ASCII, Latin-1, Latin Extended-A, the Greek and Russian alphabets, common punctuation,
// arrows, box drawing, block elements and the shapes of the console's line drawing:
// 511 code points, leaving room for a default character outside them.
const GlyphSet& ConsoleGlyphSet();

// Number of code points in the set.
uint32_t GlyphSetSize(const GlyphSet& set);

// One "U+XXXX" or "U+XXXX-YYYY" (also "U+XXXX-U+YYYY") a line; blank lines and text after
// '#' are ignored. Ranges may come in any order and overlap. False, with the reason in
// failure when given ("line 2: expected ..."), when a line is not of that form or a code
// point lies beyond U+10FFFF. Throws std::bad_alloc.
bool ParseGlyphSet(std::string_view text, GlyphSet& set, Failure* failure);
