#include "psf/glyph_set.h"

#include <algorithm>

namespace {

// The carriage return counts as blank so that lines ending in CR LF parse too.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// "U+" and one to six hex digits, taken from the front of text.
bool TakeCodePoint(std::string_view& text, uint32_t& value, bool prefixOptional) {
  if (text.size() >= 2 && (text[0] == 'U' || text[0] == 'u') && text[1] == '+') {
    text.remove_prefix(2);
  } else if (!prefixOptional) {
    return false;
  }
  size_t digits = 0;
  value = 0;
  // A seventh digit is read only so that the length test refuses the number; seven digits are 28
  // bits, so value cannot overflow.
  while (digits < text.size() && digits < 7) {
    const char c = text[digits];
    const int v = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                         : -1;
    if (v < 0) break;
    value = value * 16 + static_cast<uint32_t>(v);
    ++digits;
  }
  text.remove_prefix(digits);
  return digits >= 1 && digits <= 6;
}

// Sorts the ranges and joins those that overlap or touch.
void Normalise(GlyphSet& set) {
  std::sort(set.begin(), set.end(),
            [](const CodeRange& a, const CodeRange& b) { return a.first < b.first; });
  GlyphSet joined;
  for (const CodeRange& r : set) {
    // Adding 1 also joins neighbours: 00A0-00FF and 0100-017F become 00A0-017F.
    if (!joined.empty() && r.first <= joined.back().last + 1) {
      // The later range may lie inside the earlier: 41-5A followed by 43-44 must still end at 5A.
      joined.back().last = std::max(joined.back().last, r.last);
    } else {
      joined.push_back(r);
    }
  }
  set = std::move(joined);
}

}  // namespace

const GlyphSet& ConsoleGlyphSet() {
  static const GlyphSet set = [] {
    GlyphSet s = {
        {0x0020, 0x007E},
        {0x00A0, 0x00FF},
        {0x0100, 0x017F},  // ASCII, Latin-1, Latin Extended-A
        {0x0391, 0x03A1},
        {0x03A3, 0x03A9},
        {0x03B1, 0x03C9},  // Greek letters
        {0x0401, 0x0401},
        {0x0410, 0x044F},
        {0x0451, 0x0451},  // Russian letters
        {0x2013, 0x2014},
        {0x2018, 0x2019},
        {0x201C, 0x201E},  // dashes and quotes
        {0x2022, 0x2022},
        {0x2026, 0x2026},
        {0x20AC, 0x20AC},  // bullet, ellipsis, euro
        {0x2190, 0x2194},  // arrows
        // The console's line drawing: scan lines, relations, control pictures, the diamond.
        {0x23BA, 0x23BD},
        {0x2260, 0x2260},
        {0x2264, 0x2265},
        {0x2409, 0x240D},
        {0x2424, 0x2424},
        {0x25C6, 0x25C6},
        // Single and double box drawing lines and the blocks and shades of code page 437.
        {0x2500, 0x2500},
        {0x2502, 0x2502},
        {0x250C, 0x250C},
        {0x2510, 0x2510},
        {0x2514, 0x2514},
        {0x2518, 0x2518},
        {0x251C, 0x251C},
        {0x2524, 0x2524},
        {0x252C, 0x252C},
        {0x2534, 0x2534},
        {0x253C, 0x253C},
        {0x2550, 0x256C},
        {0x2580, 0x2580},
        {0x2584, 0x2584},
        {0x2588, 0x2588},
        {0x258C, 0x258C},
        {0x2590, 0x2593},
    };
    // The table is grouped by subject, with 25C6 ahead of 2500, so it has to be sorted.
    Normalise(s);
    return s;
  }();
  return set;
}

uint32_t GlyphSetSize(const GlyphSet& set) {
  uint32_t n = 0;
  // Both ends count: 2190-2194 gives 5.
  for (const CodeRange& r : set) n += r.last - r.first + 1;
  return n;
}

bool ParseGlyphSet(std::string_view text, GlyphSet& set, Failure* failure) {
  GlyphSet ranges;
  size_t lineNumber = 0;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    ++lineNumber;
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    CodeRange r;
    std::string_view rest = line;
    bool ok = TakeCodePoint(rest, r.first, false);
    r.last = r.first;
    if (ok && !rest.empty() && rest.front() == '-') {
      rest.remove_prefix(1);
      ok = TakeCodePoint(rest, r.last, true);
    }
    ok = ok && rest.empty();
    if (!ok || r.first > 0x10FFFF || r.last > 0x10FFFF || r.last < r.first) {
      return FailWith(failure, "line " + std::to_string(lineNumber) +
                                   ": expected U+XXXX or U+XXXX-YYYY, up to U+10FFFF, not \"" +
                                   std::string(line) + "\"");
    }
    ranges.push_back(r);
  }
  Normalise(ranges);
  set = std::move(ranges);
  return true;
}
