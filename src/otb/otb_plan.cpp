#include "otb/otb_plan.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "font/font_properties.h"
#include "font/glyph_geometry.h"
#include "font/status.h"
#include "font/unicode_map.h"

namespace {

constexpr uint32_t MaxGlyphs = 65535;
constexpr int32_t MaxUnitsPerEm = 16384;
constexpr int32_t MinUnitsPerEm = 16;
constexpr int32_t PreferredUnitsPerEm = 2048;

// Glyphs of all sizes are matched by this key: a code point, else the font's own code,
// else (unencoded glyphs) the glyph name and which of that name's glyphs it is.
struct GlyphKey {
  // Compared first, so glyph ids run through the code points in ascending order, then the unmapped
  // codes, then the unencoded glyphs. The ascending order of OtbPlan::codePoints follows from
  // this.
  uint8_t kind = 0;  // 0 code point, 1 code without a code point, 2 unencoded
  uint32_t value = 0;
  // Empty for kinds 0 and 1. It is a view, so the names it points into must outlive the key.
  std::string_view name;
  bool operator<(const GlyphKey& o) const {
    if (kind != o.kind) return kind < o.kind;
    if (name != o.name) return name < o.name;
    return value < o.value;
  }
  bool operator==(const GlyphKey& o) const {
    return kind == o.kind && value == o.value && name == o.name;
  }
};

// One occurrence of a glyph in one size. The strike is an index into plan.strikes after sorting,
// so keys may only be made once that order is final.
struct KeyedGlyph {
  GlyphKey key;
  uint32_t strike = 0;
  const Glyph* glyph = nullptr;
};

bool Fail(Failure* failure, std::string reason) {
  if (failure != nullptr) {
    failure->code = StatusFailure;
    failure->reason = std::move(reason);
  }
  return false;
}

std::string Quoted(std::string_view text) {
  std::string out(1, '"');
  out.append(text);
  out += '"';
  return out;
}

std::string GlyphLabel(const Font& font, const Glyph* glyph) {
  const BitmapFont& bf = *font.bitmapFont;
  const int32_t index = GlyphIndex(bf, glyph);
  // A negative index becomes a huge size_t and fails this test, so the label falls back to the
  // number.
  if (bf.extra && static_cast<size_t>(index) < GlyphNameCount(bf.extra->names)) {
    return "glyph " + Quoted(GlyphName(bf.extra->names, static_cast<size_t>(index)));
  }
  return "glyph " + std::to_string(index);
}

// Checks that the glyph fits the one-byte fields of the bitmap tables.
bool CheckGlyph(const SfntStrike& strike, const Glyph* glyph, Failure* failure) {
  const CharMetrics& m = glyph->glyphMetrics;
  const int32_t width = int32_t{m.rightBearing} - m.leftBearing;
  const int32_t height = int32_t{m.ascent} + m.descent;
  const char* fault = nullptr;
  if (width < 0 || height < 0) {
    fault = "has a box of negative size";
  } else if (width > 255 || height > 255) {
    fault = "is larger than 255 pixels, the most a strike holds";
  } else if (m.leftBearing < -128 || m.leftBearing > 127 || m.ascent < -128 || m.ascent > 127) {
    fault = "lies more than 127 pixels from its origin, which a strike cannot hold";
  } else if (m.advance < 0) {
    fault = "has a negative advance, which a strike cannot hold";
  } else if (m.advance > 255) {
    fault = "advances more than 255 pixels, the most a strike holds";
  }
  if (fault == nullptr) return true;
  return Fail(failure, strike.name + ": " + GlyphLabel(*strike.font, glyph) + " " + fault);
}

// The pixel size: PIXEL_SIZE, else the XLFD's, else the font's ascent plus descent.
int32_t PixelSizeOf(const FontInfo& info) {
  if (auto size = FontIntegerProperty(info, "PIXEL_SIZE"); size && *size > 0) return *size;
  if (auto name = FontStringProperty(info, "FONT")) {
    // At most five digits: a longer field is no size a strike could have.
    if (auto field = XlfdField(*name, XlfdPixelSize); field && field->size() < 6) {
      int32_t value = 0;
      bool digits = !field->empty();
      for (char c : *field) {
        if (c < '0' || c > '9') {
          digits = false;
          break;
        }
        value = value * 10 + (c - '0');
      }
      if (digits && value > 0) return value;
    }
  }
  return int32_t{info.cellAscent} + info.cellDescent;
}

bool CheckFamily(const std::vector<OtbStrikeSource>& sources, Failure* failure) {
  const struct {
    const char* property;
    int field;
  } fields[] = {{"FAMILY_NAME", XlfdFamilyName},
                {"WEIGHT_NAME", XlfdWeightName},
                {"SLANT", XlfdSlant},
                {"SETWIDTH_NAME", XlfdSetwidthName}};
  const FontInfo& first = sources[0].font->fontInfo;
  for (size_t s = 1; s < sources.size(); ++s) {
    const FontInfo& other = sources[s].font->fontInfo;
    for (const auto& f : fields) {
      const auto a = FontNameField(first, f.property, f.field);
      const auto b = FontNameField(other, f.property, f.field);
      if (a.value_or("") == b.value_or("")) continue;
      return Fail(failure, "the sizes are not one family and style: " + sources[s].name + " has " +
                               f.property + " " + (b ? Quoted(*b) : std::string("(none)")) + ", " +
                               sources[0].name + " has " +
                               (a ? Quoted(*a) : std::string("(none)")));
    }
  }
  return true;
}

bool PrepareStrike(const OtbStrikeSource& source, SfntStrike& strike, Failure* failure) {
  strike.font = source.font;
  strike.name = source.name;
  const Font& font = *source.font;
  if (!font.bitmapFont) {
    return Fail(failure, source.name + ": the font holds no glyphs");
  }
  const FontInfo& info = font.fontInfo;
  const int32_t ppem = PixelSizeOf(info);
  if (ppem < 1 || ppem > 255) {
    return Fail(failure, source.name + ": pixel size " + std::to_string(ppem) +
                             " does not fit a strike (1 to 255 pixels)");
  }
  if (info.cellAscent < -128 || info.cellAscent > 127 || info.cellDescent < -127 ||
      info.cellDescent > 128) {
    return Fail(failure, source.name + ": FONT_ASCENT " + std::to_string(info.cellAscent) +
                             " or FONT_DESCENT " + std::to_string(info.cellDescent) +
                             " does not fit a strike's line metrics (one byte each)");
  }
  strike.ppem = static_cast<uint8_t>(ppem);
  strike.ascent = static_cast<int8_t>(info.cellAscent);
  strike.descender = static_cast<int8_t>(-info.cellDescent);
  return true;
}

// Every glyph of one size under its key; unmapped counts the encoded ones with no code point.
bool KeyStrikeGlyphs(const SfntStrike& strike, uint32_t strikeIndex, std::vector<KeyedGlyph>& keyed,
                     uint32_t& unmapped, Failure* failure) {
  const Font& font = *strike.font;
  const FontInfo& info = font.fontInfo;
  const BitmapFont& bf = *font.bitmapFont;
  const size_t glyphCount = bf.glyphs.size();
  if (bf.encodingTable.size() != EncodingTableSize(info)) {
    return Fail(failure, strike.name + ": the encoding table does not match its rectangle");
  }
  const UnicodeMap map = UnicodeMapForFont(info);
  const bool mayRepeat = map.kind == UnicodeMap::Kind::Table;
  std::unordered_set<uint32_t> taken;  // code points a table gave twice
  std::vector<uint8_t> encoded(glyphCount, 0);
  const uint32_t columns = EncodingColumns(info), rows = EncodingRows(info);
  for (uint32_t r = 0; r < rows; ++r) {
    for (uint32_t k = 0; k < columns; ++k) {
      const Glyph* glyph = bf.encodingTable[r * columns + k];
      if (glyph == nullptr) continue;
      const int32_t index = GlyphIndex(bf, glyph);
      if (index < 0 || static_cast<size_t>(index) >= glyphCount) {
        return Fail(failure,
                    strike.name + ": the encoding table refers to a glyph outside the font");
      }
      encoded[static_cast<size_t>(index)] = 1;
      const uint32_t code = (info.minRow + r) << 8 | (info.minColumn + k);
      uint32_t codePoint = 0;
      if (MapCodeToUnicode(map, code, codePoint) &&
          (!mayRepeat || taken.insert(codePoint).second)) {
        keyed.push_back({{0, codePoint, {}}, strikeIndex, glyph});
      } else {
        keyed.push_back({{1, code, {}}, strikeIndex, glyph});
        ++unmapped;
      }
    }
  }
  std::unordered_map<std::string_view, uint32_t> seen;
  const bool named = bf.extra && GlyphNameCount(bf.extra->names) == glyphCount;
  for (size_t i = 0; i < glyphCount; ++i) {
    if (encoded[i] != 0) continue;
    const std::string_view name = named ? GlyphName(bf.extra->names, i) : std::string_view{};
    keyed.push_back({{2, seen[name]++, name}, strikeIndex, &bf.glyphs[i]});
  }
  return true;
}

// Glyph 0: the default character, else a blank in the box most glyphs of the size have.
void SetNotdef(SfntStrike& strike) {
  if (const Glyph* fallback = strike.font->bitmapFont->defaultGlyph) {
    strike.glyphs[0] = fallback;
    return;
  }
  std::map<std::tuple<int16_t, int16_t, int16_t, int16_t, int16_t>, uint32_t> boxes;
  std::pair<uint32_t, CharMetrics> best{0, CharMetrics{}};
  for (size_t g = 1; g < strike.glyphs.size(); ++g) {
    if (strike.glyphs[g] == nullptr) continue;
    const CharMetrics& m = strike.glyphs[g]->glyphMetrics;
    const uint32_t n = ++boxes[{m.leftBearing, m.rightBearing, m.advance, m.ascent, m.descent}];
    if (n > best.first) best = {n, m};
  }
  strike.blank = std::make_unique<Glyph>();
  strike.blank->glyphMetrics = best.second;
  strike.blank->glyphMetrics.attributes = 0;
  strike.glyphs[0] = strike.blank.get();
}

// Whether every glyph's advance, relative to its size, is the same at every size.
bool AdvancesProportional(const SfntPlan& plan) {
  for (uint32_t g = 0; g < plan.glyphCount; ++g) {
    int64_t advance = -1, ppem = 1;
    for (const SfntStrike& s : plan.strikes) {
      const Glyph* glyph = s.glyphs[g];
      if (glyph == nullptr) continue;
      if (advance >= 0 && glyph->glyphMetrics.advance * ppem != advance * s.ppem) return false;
      advance = glyph->glyphMetrics.advance;
      ppem = s.ppem;
    }
  }
  return true;
}

// The strike hmtx serves exactly when the sizes disagree: the one with most glyphs, the
// first given of equal ones.
size_t PrimaryStrike(const SfntPlan& plan, const std::vector<uint32_t>& order) {
  size_t best = 0;
  size_t bestCount = 0;
  for (uint32_t index : order) {
    const SfntStrike& s = plan.strikes[index];
    const size_t count = s.glyphs.size() -
                         static_cast<size_t>(std::count(s.glyphs.begin(), s.glyphs.end(), nullptr));
    if (count > bestCount) {
      best = index;
      bestCount = count;
    }
  }
  return best;
}

// The size a glyph's advance is taken from: the primary one, else the first that has it.
const SfntStrike& AdvanceSource(const SfntPlan& plan, uint32_t glyph) {
  const SfntStrike& primary = plan.strikes[plan.primary];
  if (primary.glyphs[glyph] != nullptr) return primary;
  for (const SfntStrike& s : plan.strikes) {
    if (s.glyphs[glyph] != nullptr) return s;
  }
  return primary;  // not reached: every glyph id has a glyph in some size
}

// Chooses units per em, a multiple of base near 2048, and fills hmtx. With exact, false
// when no multiple keeps every advance within 16 bits.
bool ChooseUnits(SfntPlan& plan, int32_t base, bool exact) {
  if (base > MaxUnitsPerEm) return false;
  int64_t limit = MaxUnitsPerEm;  // units per em that keep every advance within 16 bits
  for (uint32_t g = 0; g < plan.glyphCount; ++g) {
    const SfntStrike& from = AdvanceSource(plan, g);
    const int64_t advance = from.glyphs[g]->glyphMetrics.advance;
    if (advance > 0) limit = std::min(limit, 0xFFFF * int64_t{from.ppem} / advance);
  }
  int64_t multiple =
      std::max<int64_t>(PreferredUnitsPerEm / base, (MinUnitsPerEm + base - 1) / base);
  multiple = std::min(multiple, limit / base);
  if (multiple < 1) {
    if (exact) return false;
    multiple = 1;
  }
  plan.unitsPerEm = static_cast<uint16_t>(base * multiple);
  const SfntStrike& primary = plan.strikes[plan.primary];
  const int32_t scale = plan.unitsPerEm / primary.ppem;  // whole: base is a multiple of it
  for (uint32_t g = 0; g < plan.glyphCount; ++g) {
    const SfntStrike& from = AdvanceSource(plan, g);
    const CharMetrics& m = from.glyphs[g]->glyphMetrics;
    const bool fromPrimary = &from == &primary;
    const int32_t advance =
        fromPrimary ? m.advance * scale : SfntFontUnits(plan, m.advance, from.ppem);
    const int32_t left =
        fromPrimary ? m.leftBearing * scale : SfntFontUnits(plan, m.leftBearing, from.ppem);
    plan.advances[g] = static_cast<uint16_t>(std::clamp(advance, 0, 0xFFFF));
    plan.leftBearings[g] = static_cast<int16_t>(std::clamp(left, -32768, 32767));
  }
  return true;
}

int32_t LeastCommonMultiple(const SfntPlan& plan) {
  int64_t lcm = 1;
  for (const SfntStrike& s : plan.strikes) {
    lcm = std::lcm(lcm, int64_t{s.ppem});
    if (lcm > MaxUnitsPerEm) return MaxUnitsPerEm + 1;
  }
  return static_cast<int32_t>(lcm);
}

}  // namespace

bool PlanOtbFont(const std::vector<OtbStrikeSource>& sources, SfntPlan& plan, Failure* failure) {
  if (sources.empty()) {
    return Fail(failure, "no font to write");
  }
  if (!CheckFamily(sources, failure)) return false;
  plan.strikes.resize(sources.size());
  std::vector<uint32_t> order(sources.size());  // input order of the strikes once sorted
  for (size_t s = 0; s < sources.size(); ++s) {
    if (!PrepareStrike(sources[s], plan.strikes[s], failure)) return false;
    order[s] = static_cast<uint32_t>(s);
  }
  std::vector<uint32_t> byPpem = order;
  std::stable_sort(byPpem.begin(), byPpem.end(), [&](uint32_t a, uint32_t b) {
    return plan.strikes[a].ppem < plan.strikes[b].ppem;
  });
  for (size_t i = 1; i < byPpem.size(); ++i) {
    const SfntStrike& a = plan.strikes[byPpem[i - 1]];
    const SfntStrike& b = plan.strikes[byPpem[i]];
    if (a.ppem == b.ppem) {
      return Fail(failure, a.name + " and " + b.name + " are both of pixel size " +
                               std::to_string(a.ppem) + ": a file holds one strike per size");
    }
  }
  {
    std::vector<SfntStrike> sorted;
    sorted.reserve(plan.strikes.size());
    for (uint32_t index : byPpem) sorted.push_back(std::move(plan.strikes[index]));
    plan.strikes = std::move(sorted);
    for (size_t i = 0; i < byPpem.size(); ++i) order[byPpem[i]] = static_cast<uint32_t>(i);
  }
  plan.style = SfntStyleOf(plan.strikes[0].font->fontInfo);

  std::vector<KeyedGlyph> keyed;
  size_t total = 0;
  for (const SfntStrike& s : plan.strikes)
    total += s.font->bitmapFont->glyphs.size();  // about one code each
  keyed.reserve(total);
  for (uint32_t s = 0; s < plan.strikes.size(); ++s) {
    if (!KeyStrikeGlyphs(plan.strikes[s], s, keyed, plan.unmappedCodes, failure)) return false;
  }
  // One font of a direct charset comes in order already.
  auto byKey = [](const KeyedGlyph& a, const KeyedGlyph& b) { return a.key < b.key; };
  if (!std::is_sorted(keyed.begin(), keyed.end(), byKey))
    std::stable_sort(keyed.begin(), keyed.end(), byKey);
  uint32_t distinct = 0;
  for (size_t i = 0; i < keyed.size(); ++i) {
    if (i == 0 || !(keyed[i].key == keyed[i - 1].key)) ++distinct;
  }
  if (distinct + 1 > MaxGlyphs) {
    return Fail(failure, "the font has " + std::to_string(distinct) +
                             " glyphs; an OpenType font holds at most " +
                             std::to_string(MaxGlyphs - 1) + " besides .notdef");
  }
  plan.glyphCount = distinct + 1;
  for (SfntStrike& s : plan.strikes) s.glyphs.assign(plan.glyphCount, nullptr);
  uint32_t gid = 0;
  for (size_t i = 0; i < keyed.size(); ++i) {
    const KeyedGlyph& k = keyed[i];
    if (i == 0 || !(k.key == keyed[i - 1].key)) {
      ++gid;
      if (k.key.kind == 0) plan.codePoints.emplace_back(k.key.value, static_cast<uint16_t>(gid));
    }
    SfntStrike& strike = plan.strikes[k.strike];
    if (!CheckGlyph(strike, k.glyph, failure)) return false;
    strike.glyphs[gid] = k.glyph;
  }
  for (SfntStrike& s : plan.strikes) {
    SetNotdef(s);
    if (!CheckGlyph(s, s.glyphs[0], failure)) return false;
  }

  plan.advances.assign(plan.glyphCount, 0);
  plan.leftBearings.assign(plan.glyphCount, 0);
  plan.primary = PrimaryStrike(plan, order);
  if (AdvancesProportional(plan) && ChooseUnits(plan, LeastCommonMultiple(plan), true)) {
    plan.advancesExact = true;
    return true;
  }
  plan.advancesExact = plan.strikes.size() == 1;
  ChooseUnits(plan, plan.strikes[plan.primary].ppem, false);
  return true;
}
