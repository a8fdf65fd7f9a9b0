/*
 * Turns the text of a BDF font into glyphs with a code, an advance and a list of inked pixels.
 * ParseBdfView goes through the lines once: outside a glyph it looks for STARTCHAR only, inside
 * one the keyword lines fill local variables, and after BITMAP each line is a row of hex digits.
 * ENDCHAR checks what was gathered and stores the glyph. The first bad line ends the parse with
 * its number in the error.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "client/glyph_view.h"

namespace client {
namespace {

// Integers of a line after its keyword; false when fewer than n are there.
bool ReadInts(std::string_view line, size_t keywordLength, long* values, int n) {
  // strtol needs a terminated string, which a view into the middle of the font text is not, hence
  // the copy.
  std::string text(line.substr(keywordLength));
  const char* p = text.c_str();
  for (int i = 0; i < n; ++i) {
    char* end = nullptr;
    values[i] = std::strtol(p, &end, 10);
    // No number was found here, so the line has too few; numbers beyond the nth are ignored.
    if (end == p) return false;
    p = end;
  }
  return true;
}

bool StartsWith(std::string_view line, std::string_view word) {
  // The word must end at a blank or at the end of the line, so a longer keyword that merely begins
  // with it does not match.
  return line.size() >= word.size() && line.substr(0, word.size()) == word &&
         (line.size() == word.size() || line[word.size()] == ' ' || line[word.size()] == '\t');
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// On failure view keeps the glyphs stored before the bad line, unsorted; error may be null.
bool ParseBdfView(const std::string& text, FontView& view, std::string* error) {
  view.clear();
  size_t pos = 0;
  long lineNumber = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = "BDF line " + std::to_string(lineNumber) + ": " + why;
    return false;
  };

  bool inChar = false, inBitmap = false;
  long encoding = -1, dwidth = 0, box[4] = {0, 0, 0, 0};
  bool haveBox = false;
  long row = 0;
  GlyphView glyph;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    if (!inChar) {
      if (StartsWith(line, "STARTCHAR")) {
        inChar = true;
        inBitmap = false;
        encoding = -1;
        dwidth = 0;
        // box still holds the last glyph's values, so this flag is what shows that the glyph has a
        // BBX of its own.
        haveBox = false;
        row = 0;
        glyph = GlyphView{};
      }
      continue;
    }
    if (StartsWith(line, "ENDCHAR")) {
      if (!haveBox) return fail("glyph without BBX");
      if (inBitmap && row != box[1]) return fail("BITMAP row count differs from BBX");
      // A glyph without a code (ENCODING -1 or none) is checked like the others but left out of
      // the view.
      if (encoding >= 0) {
        glyph.code = static_cast<uint32_t>(encoding);
        glyph.advance = static_cast<int32_t>(dwidth);
        std::sort(glyph.ink.begin(), glyph.ink.end());
        view.push_back(std::move(glyph));
      }
      inChar = false;
      continue;
    }
    if (inBitmap) {
      if (row >= box[1]) return fail("more BITMAP rows than BBX says");
      long width = box[0];
      // One hex digit holds four pixels: a width of 9 needs 3 digits. This also keeps the index
      // col >> 2 inside the line.
      if (static_cast<long>(line.size()) * 4 < width) return fail("BITMAP row too short");
      // For BBX 6 8 0 -2 top is 6, so row 0 is stored with y 6 and row 7 with y -1.
      long top = box[3] + box[1];  // top edge of row 0 above the baseline
      for (long col = 0; col < width; ++col) {
        int digit = HexDigit(line[static_cast<size_t>(col >> 2)]);
        if (digit < 0) return fail("bad hex digit in BITMAP");
        // The leftmost pixel is the digit's high bit: column 5 is in digit 1 under mask 4.
        if (digit & (8 >> (col & 3))) {
          glyph.ink.push_back(
              PackPixel(static_cast<int32_t>(box[2] + col), static_cast<int32_t>(top - row)));
        }
      }
      ++row;
      continue;
    }
    long values[4];
    if (StartsWith(line, "ENCODING")) {
      if (!ReadInts(line, 8, values, 1)) return fail("bad ENCODING");
      encoding = values[0];
    } else if (StartsWith(line, "DWIDTH")) {
      if (!ReadInts(line, 6, values, 2)) return fail("bad DWIDTH");
      dwidth = values[0];
    } else if (StartsWith(line, "BBX")) {
      if (!ReadInts(line, 3, values, 4)) return fail("bad BBX");
      std::copy(values, values + 4, box);
      if (box[0] < 0 || box[1] < 0) return fail("negative BBX size");
      haveBox = true;
    } else if (StartsWith(line, "BITMAP")) {
      inBitmap = true;
    }
  }
  if (inChar) return fail("font ends inside a glyph");
  // Being stable, the sort leaves glyphs that share a code in the order of the text.
  std::stable_sort(view.begin(), view.end(),
                   [](const GlyphView& a, const GlyphView& b) { return a.code < b.code; });
  return true;
}

}  // namespace client
