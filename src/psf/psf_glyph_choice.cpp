#include "psf/psf_glyph_choice.h"

#include <algorithm>
#include <cstdio>

#include "font/font_properties.h"
#include "font/glyph_geometry.h"
#include "font/unicode_map.h"
#include "psf/psf_format.h"

namespace {

// How many code points a message lists before it says "...".
constexpr size_t ListedCodes = 8;

// Several entries may name the same glyph, but in the list MappedCodes returns no two share a code
// point.
struct CodeGlyph {
  uint32_t codePoint = 0;
  int32_t glyphIndex = 0;
};

// The code point of every encoded glyph whose code the charset maps, ascending, each code
// point once (the first glyph in code order keeps it); unmapped counts the others.
std::vector<CodeGlyph> MappedCodes(const Font& font, const UnicodeMap& map, int32_t& unmapped) {
  const FontInfo& info = font.fontInfo;
  const BitmapFont& bitmapFont = *font.bitmapFont;
  const uint32_t columns = EncodingColumns(info);
  // The smaller of the two sizes, so a table shorter than the declared range is not read past its
  // end.
  const size_t n = std::min(EncodingTableSize(info), bitmapFont.encodingTable.size());
  std::vector<CodeGlyph> mapped;
  unmapped = 0;
  for (size_t i = 0; i < n; ++i) {
    const Glyph* glyph = bitmapFont.encodingTable[i];
    if (glyph == nullptr) continue;
    // The table runs row by row. With minRow 0x21, minColumn 0x20 and 96 columns, entry 100 is row
    // 0x22, column 0x24, which gives the code 0x2224.
    const uint32_t row = info.minRow + static_cast<uint32_t>(i / columns);
    const uint32_t column = info.minColumn + static_cast<uint32_t>(i % columns);
    uint32_t codePoint = 0;
    if (MapCodeToUnicode(map, row << 8 | column, codePoint)) {
      mapped.push_back({codePoint, GlyphIndex(bitmapFont, glyph)});
    } else {
      ++unmapped;
    }
  }
  // The sort must be stable: std::unique keeps the first of equal code points, and that has to be
  // the one earliest in the table.
  std::stable_sort(mapped.begin(), mapped.end(), [](const CodeGlyph& a, const CodeGlyph& b) {
    return a.codePoint < b.codePoint;
  });
  mapped.erase(std::unique(mapped.begin(), mapped.end(),
                           [](const CodeGlyph& a, const CodeGlyph& b) {
                             return a.codePoint == b.codePoint;
                           }),
               mapped.end());
  return mapped;
}

// "12 codes ...: U+0100, U+0101, ..." from the first codes and their total.
std::string CodeList(const std::vector<uint32_t>& first, size_t total) {
  std::string text;
  for (uint32_t codePoint : first) text += (text.empty() ? "" : ", ") + CodePointText(codePoint);
  if (total > first.size()) text += ", ...";
  return text;
}

// Whether the code lists a console font came with still say what its code table says:
// every code the table gives a glyph is in that glyph's list, and every code point a list
// holds leads, through the table, to a glyph that lists it too (one of the glyphs that
// share it), unless the table cannot hold it. A font changed since has other codes.
bool CodeListsFit(const Font& font, const std::vector<CodeGlyph>& mapped) {
  const BitmapFont& bitmapFont = *font.bitmapFont;
  const GlyphCodeLists& lists = bitmapFont.extra->codeLists;
  const size_t count = static_cast<size_t>(bitmapFont.glyphCount);
  if (GlyphCodeListCount(lists) != count || count == 0) return false;
  auto listsCode = [&](size_t glyph, uint32_t codePoint) {
    for (const uint32_t c : GlyphCodeList(lists, glyph)) {
      if (c == CodeSequenceMark) return false;
      if (c == codePoint) return true;
    }
    return false;
  };
  for (const CodeGlyph& c : mapped) {
    if (!listsCode(static_cast<size_t>(c.glyphIndex), c.codePoint)) return false;
  }
  for (size_t glyph = 0; glyph < count; ++glyph) {
    for (const uint32_t c : GlyphCodeList(lists, glyph)) {
      if (c == CodeSequenceMark) break;
      const auto it = std::lower_bound(
          mapped.begin(), mapped.end(), c,
          [](const CodeGlyph& m, uint32_t codePoint) { return m.codePoint < codePoint; });
      // A code the table could hold and lost.
      if (c <= 0xFFFF && (it == mapped.end() || it->codePoint != c)) return false;
    }
  }
  return true;
}

// Every glyph of the font in its own order, each with all its code points: as its console
// font's table listed them when the font came from one and the lists still fit, else
// ascending. True when the lists were taken.
bool TakeWholeFont(const Font& font, const std::vector<CodeGlyph>& mapped, PsfPlan& plan) {
  const int32_t count = font.bitmapFont->glyphCount;
  plan.glyphs.resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) plan.glyphs[static_cast<size_t>(i)].glyphIndex = i;
  if (CodeListsFit(font, mapped)) {
    const GlyphCodeLists& lists = font.bitmapFont->extra->codeLists;
    for (size_t i = 0; i < plan.glyphs.size(); ++i) {
      const std::span<const uint32_t> list = GlyphCodeList(lists, i);
      plan.glyphs[i].codePoints.assign(list.begin(), list.end());
    }
    return true;
  }
  for (const CodeGlyph& c : mapped)
    plan.glyphs[static_cast<size_t>(c.glyphIndex)].codePoints.push_back(c.codePoint);
  return false;
}

// The glyphs of the set's code points in code point order; the codes the font lacks are
// reported in one line.
void TakeSet(const Font& font, const GlyphSet& set, const std::vector<CodeGlyph>& mapped,
             PsfPlan& plan, std::vector<std::string>& notes) {
  std::vector<int32_t> placeOf(static_cast<size_t>(font.bitmapFont->glyphCount), -1);
  std::vector<uint32_t> missing;
  size_t missingCount = 0;
  size_t k = 0;
  for (const CodeRange& range : set) {
    for (uint32_t codePoint = range.first; codePoint <= range.last; ++codePoint) {
      while (k < mapped.size() && mapped[k].codePoint < codePoint) ++k;
      if (k == mapped.size() || mapped[k].codePoint != codePoint) {
        if (missing.size() < ListedCodes) missing.push_back(codePoint);
        ++missingCount;
        continue;
      }
      int32_t& place = placeOf[static_cast<size_t>(mapped[k].glyphIndex)];
      if (place < 0) {
        place = static_cast<int32_t>(plan.glyphs.size());
        plan.glyphs.push_back({mapped[k].glyphIndex, {}});
      }
      plan.glyphs[static_cast<size_t>(place)].codePoints.push_back(codePoint);
    }
  }
  if (missingCount > 0) {
    notes.push_back("warning: " + std::to_string(missingCount) +
                    (missingCount == 1 ? " code" : " codes") +
                    " of the glyph set not in the font: " + CodeList(missing, missingCount));
  }
}

// Puts the default character first, adding it (with its own code points) when the set
// left it out.
void PutDefaultFirst(const Font& font, const std::vector<CodeGlyph>& mapped, PsfPlan& plan) {
  const Glyph* defaultGlyph = font.bitmapFont->defaultGlyph;
  if (defaultGlyph == nullptr) return;
  const int32_t index = GlyphIndex(*font.bitmapFont, defaultGlyph);
  auto it = std::find_if(plan.glyphs.begin(), plan.glyphs.end(),
                         [index](const PsfGlyph& g) { return g.glyphIndex == index; });
  if (it == plan.glyphs.end()) {
    // The added glyph brings all its mapped code points, including those outside the set, and may
    // push the count over the limit that PlanPsfGlyphs checks at the end.
    PsfGlyph glyph{index, {}};
    for (const CodeGlyph& c : mapped) {
      if (c.glyphIndex == index) glyph.codePoints.push_back(c.codePoint);
    }
    plan.glyphs.insert(plan.glyphs.begin(), std::move(glyph));
  } else {
    // Rotating keeps the others in order: with D as the default, A B D E becomes D A B E.
    std::rotate(plan.glyphs.begin(), it, it + 1);
  }
}

int16_t AdvanceOf(const Font& font, const PsfGlyph& g) {
  return font.bitmapFont->glyphs[static_cast<size_t>(g.glyphIndex)].glyphMetrics.advance;
}

// The one advance of the glyphs; those of twice the narrow advance are left out.
bool FindCellWidth(const Font& font, PsfPlan& plan, std::vector<std::string>& notes,
                   Failure* failure) {
  std::vector<int16_t> advances;
  for (const PsfGlyph& g : plan.glyphs) advances.push_back(AdvanceOf(font, g));
  std::sort(advances.begin(), advances.end());
  advances.erase(std::unique(advances.begin(), advances.end()), advances.end());
  if (advances.size() == 2 && advances[1] == 2 * advances[0] && advances[0] > 0) {
    std::vector<uint32_t> listed;
    size_t wide = 0;
    std::vector<PsfGlyph> narrow;
    for (PsfGlyph& g : plan.glyphs) {
      if (AdvanceOf(font, g) == advances[0]) {
        narrow.push_back(std::move(g));
        continue;
      }
      ++wide;
      if (!g.codePoints.empty() && listed.size() < ListedCodes)
        listed.push_back(g.codePoints.front());
    }
    plan.glyphs = std::move(narrow);
    std::string line = "warning: " + std::to_string(wide) + (wide == 1 ? " glyph" : " glyphs") +
                       " of twice the cell width left out";
    if (!listed.empty()) line += ": " + CodeList(listed, wide);
    notes.push_back(std::move(line));
    advances.pop_back();
  }
  if (advances.size() > 1) {
    return FailWith(
        failure, "proportional font (advances from " + std::to_string(advances.front()) + " to " +
                     std::to_string(advances.back()) + " pixels): a console font has one advance");
  }
  plan.width = advances.front();
  return true;
}

bool CheckCell(const Font& font, PsfPlan& plan, Failure* failure) {
  const FontInfo& info = font.fontInfo;
  plan.ascent = info.cellAscent;
  plan.height = int32_t{info.cellAscent} + info.cellDescent;
  const std::string cell = std::to_string(plan.width) + "x" + std::to_string(plan.height);
  if (plan.width < 1 || plan.height < 1) {
    return FailWith(failure,
                    "the " + cell + " cell (advance by FONT_ASCENT + FONT_DESCENT) is empty");
  }
  if (plan.width > PsfMaxWidth || plan.height > PsfMaxHeight) {
    return FailWith(failure, "the " + cell + " cell is larger than the 64x128 of a console font");
  }
  return true;
}

}  // namespace

std::string CodePointText(uint32_t codePoint) {
  char text[16];
  // Pads to four digits but does not cut longer values: 0xAD gives "U+00AD" and 0x1F600 gives
  // "U+1F600". Even eight digits fit the buffer.
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
  return text;
}

bool PlanPsfGlyphs(const Font& font, const PsfGlyphOptions& options, PsfPlan& plan,
                   std::vector<std::string>& notes, Failure* failure) {
  plan = PsfPlan{};
  if (!font.bitmapFont || font.bitmapFont->glyphCount < 1 ||
      font.bitmapFont->glyphs.size() != static_cast<size_t>(font.bitmapFont->glyphCount)) {
    return FailWith(failure, "the font has no glyphs");
  }
  const UnicodeMap map = UnicodeMapForFont(font.fontInfo);
  int32_t unmapped = 0;
  const std::vector<CodeGlyph> mapped = MappedCodes(font, map, unmapped);
  const int32_t count = font.bitmapFont->glyphCount;

  const bool whole = options.choice == PsfGlyphOptions::Choice::Automatic && count <= PsfMaxGlyphs;
  bool ownOrder = false;  // a console font's own glyphs and table, written back as they were
  if (whole) {
    ownOrder = TakeWholeFont(font, mapped, plan);
    if (unmapped > 0) {
      notes.push_back("warning: " + std::to_string(unmapped) +
                      (unmapped == 1 ? " glyph has" : " glyphs have") +
                      " no Unicode code point in charset " + FontCharsetName(font.fontInfo) +
                      ": the console cannot show them");
    }
  } else {
    if (options.choice == PsfGlyphOptions::Choice::Automatic) {
      notes.push_back("note: the font has " + std::to_string(count) +
                      " glyphs, more than the 512 of a console font: writing the console set"
                      " (--glyphs chooses another)");
    }
    if (map.kind == UnicodeMap::Kind::None) {
      return FailWith(failure, "charset " + FontCharsetName(font.fontInfo) +
                                   " has no known Unicode mapping to choose glyphs by");
    }
    TakeSet(font, options.choice == PsfGlyphOptions::Choice::Set ? options.set : ConsoleGlyphSet(),
            mapped, plan, notes);
    if (plan.glyphs.empty()) {
      return FailWith(failure, "no glyph of the glyph set is in the font");
    }
  }
  if (!ownOrder) PutDefaultFirst(font, mapped, plan);
  if (!FindCellWidth(font, plan, notes, failure) || !CheckCell(font, plan, failure)) return false;
  if (plan.glyphs.size() > static_cast<size_t>(PsfMaxGlyphs)) {
    return FailWith(failure, "the glyph set chooses " + std::to_string(plan.glyphs.size()) +
                                 " glyphs, more than the 512 of a console font");
  }
  return true;
}
