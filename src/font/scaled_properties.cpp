#include "font/scaled_properties.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <new>

namespace {

// Pixel measures of the XLFD property set (POINT_SIZE grows with the pixels at a kept
// resolution). Angles, weights, resolutions and the RAW_ values, which are thousandths
// of the size, stay.
constexpr std::string_view PixelMeasures[] = {
    "AVERAGE_WIDTH",       "AVG_CAPITAL_WIDTH", "AVG_LOWERCASE_WIDTH", "CAP_HEIGHT",
    "END_SPACE",           "FIGURE_WIDTH",      "FONT_ASCENT",         "FONT_DESCENT",
    "MAX_SPACE",           "MIN_SPACE",         "NORM_SPACE",          "PIXEL_SIZE",
    "POINT_SIZE",          "QUAD_WIDTH",        "SMALL_CAP_SIZE",      "STRIKEOUT_ASCENT",
    "STRIKEOUT_DESCENT",   "SUBSCRIPT_SIZE",    "SUBSCRIPT_X",         "SUBSCRIPT_Y",
    "SUPERSCRIPT_SIZE",    "SUPERSCRIPT_X",     "SUPERSCRIPT_Y",       "UNDERLINE_POSITION",
    "UNDERLINE_THICKNESS", "X_HEIGHT",
};
// IsPixelMeasureProperty searches by halves, which needs this order; a name added out of place
// stops the build.
static_assert(std::is_sorted(std::begin(PixelMeasures), std::end(PixelMeasures)));

// An atom without text gives an empty view, which matches neither FONT nor a listed measure, so
// its property stays unscaled.
std::string_view TextOf(Atom atom) {
  const char* text = AtomName(atom);
  return text ? std::string_view(text, static_cast<size_t>(AtomNameLength(atom)))
              : std::string_view();
}

// The value comes in as a 64-bit copy, so out may be the variable it was read from; on false out
// is untouched.
bool Multiply(int64_t value, int factor, int32_t& out) {
  const int64_t product = value * factor;
  if (product < INT32_MIN || product > INT32_MAX) return false;
  out = static_cast<int32_t>(product);
  return true;
}

// A field of decimal digits, optionally after '~' (a negative average width), times
// factor; other fields as they are.
bool ScaleNumberField(std::string_view field, int factor, std::string& out) {
  const bool negative = !field.empty() && field[0] == '~';
  const std::string_view digits = negative ? field.substr(1) : field;
  // Ten digits reach at most 9999999999, which int64_t holds while they are summed. With factor 2,
  // "~120" becomes "~240", while "*" or an empty field is copied.
  if (digits.empty() || digits.size() > 10 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    out += field;
    return true;
  }
  int64_t value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  int32_t scaled = 0;
  if (!Multiply(value, factor, scaled)) return false;
  if (negative) out += '~';
  out += std::to_string(scaled);
  return true;
}

}  // namespace

bool IsPixelMeasureProperty(std::string_view name) {
  return std::binary_search(std::begin(PixelMeasures), std::end(PixelMeasures), name);
}

bool ScaleXlfdName(std::string_view name, int factor, std::string& scaled) {
  // -FOUNDRY-FAMILY-WEIGHT-SLANT-SETWIDTH-ADDSTYLE-PIXELS-POINTS-RESX-RESY-SPACING-AVERAGE-REGISTRY-ENCODING
  constexpr int FieldCount = 14;
  scaled.assign(name);
  // Fields are found by counting hyphens, so one more inside a family name would shift the sizes;
  // such a name stays whole and still counts as success.
  if (name.empty() || name[0] != '-' || std::count(name.begin(), name.end(), '-') != FieldCount) {
    return true;
  }
  std::string out;
  size_t start = 1;
  for (int field = 1; field <= FieldCount; ++field) {
    const size_t end = field < FieldCount ? name.find('-', start) : name.size();
    const std::string_view text = name.substr(start, end - start);
    out += '-';
    // The resolutions, fields 9 and 10, stay: at factor 2, pixels 16, points 120 and average width
    // 80 become 32, 240 and 160.
    if (field == 7 || field == 8 || field == 12) {
      if (!ScaleNumberField(text, factor, out)) return false;
    } else {
      out += text;
    }
    start = end + 1;
  }
  scaled = std::move(out);
  return true;
}

bool ScaledProperties(const FontInfo& info, int factor, std::vector<FontProperty>& scaled,
                      Failure* failure) {
  const size_t count = std::min({static_cast<size_t>(std::max(info.propertyCount, 0)),
                                 info.properties.size(), info.propertyIsString.size()});
  scaled.assign(info.properties.begin(), info.properties.end());
  for (size_t i = 0; i < count; ++i) {
    FontProperty& p = scaled[i];
    const std::string_view name = TextOf(p.nameAtom);
    if (info.propertyIsString[i] != 0) {
      if (name != "FONT") continue;
      std::string fontName;
      if (!ScaleXlfdName(TextOf(static_cast<Atom>(p.value)), factor, fontName)) {
        return FailWith(failure, "a size field of the FONT name is too large to scale");
      }
      const Atom atom = AtomForName(fontName.data(), static_cast<int32_t>(fontName.size()), true);
      if (atom == 0) throw std::bad_alloc();
      p.value = static_cast<int32_t>(atom);
    } else if (IsPixelMeasureProperty(name) && !Multiply(p.value, factor, p.value)) {
      return FailWith(failure, "property " + std::string(name) + " is too large to scale");
    }
  }
  return true;
}
