/*
 * Finds a font's properties by scanning its property array for a name and a kind, comparing names
 * as atom text. The typed lookups rest on that one scan and turn a miss into an empty optional or
 * a fallback. Where a value may be missing as a property, the FONT string is split at its dashes
 * instead.
 */
#include "font/font_properties.h"

#include <algorithm>

#include "font/atom_table.h"

namespace {

std::string_view AtomText(Atom atom) {
  const char* text = AtomName(atom);
  if (text == nullptr) return {};
  return {text, static_cast<size_t>(AtomNameLength(atom))};
}

}  // namespace

const FontProperty* FindFontProperty(const FontInfo& info, std::string_view name,
                                     PropertyKind kind) {
  // The count a reader stored, never more than the arrays hold.
  const size_t count = std::min({static_cast<size_t>(std::max(info.propertyCount, 0)),
                                 info.properties.size(), info.propertyIsString.size()});
  const bool wantString = kind == PropertyKind::String;
  for (size_t i = 0; i < count; ++i) {
    const FontProperty& p = info.properties[i];
    if ((info.propertyIsString[i] != 0) != wantString) continue;
    // The null test keeps a property whose atom has no name from matching an empty search name,
    // since AtomText turns a missing name into an empty view.
    if (AtomName(p.nameAtom) != nullptr && AtomText(p.nameAtom) == name) return &p;
  }
  return nullptr;
}

int32_t IntegerFontProperty(const FontInfo& info, std::string_view name, int32_t fallback) {
  return FontIntegerProperty(info, name).value_or(fallback);
}

std::optional<std::string_view> FontStringProperty(const FontInfo& info, std::string_view name) {
  const FontProperty* p = FindFontProperty(info, name, PropertyKind::String);
  // The value of a string property is itself an atom; one without text counts as no property,
  // unlike a string that is present but empty.
  if (p == nullptr || AtomName(static_cast<Atom>(p->value)) == nullptr) return std::nullopt;
  return AtomText(static_cast<Atom>(p->value));
}

std::optional<int32_t> FontIntegerProperty(const FontInfo& info, std::string_view name) {
  const FontProperty* p = FindFontProperty(info, name, PropertyKind::Integer);
  if (p == nullptr) return std::nullopt;
  return p->value;
}

std::optional<std::string_view> XlfdField(std::string_view fontName, int index) {
  if (fontName.empty() || fontName[0] != '-' || index < 0 || index > 13) return std::nullopt;
  std::string_view fields[14];
  size_t start = 1;
  for (int i = 0; i < 14; ++i) {
    const size_t dash = fontName.find('-', start);
    const bool last = i == 13;
    // Fields 0 to 12 must end at a dash and field 13 must not, so a name of 13 or 15 fields is
    // refused whatever index was asked for.
    if (last != (dash == std::string_view::npos)) return std::nullopt;  // not 14 fields
    fields[i] = fontName.substr(start, last ? std::string_view::npos : dash - start);
    start = dash + 1;
  }
  return fields[index];
}

std::optional<std::string_view> FontNameField(const FontInfo& info, std::string_view property,
                                              int xlfdIndex) {
  if (auto value = FontStringProperty(info, property)) return value;
  if (auto name = FontStringProperty(info, "FONT")) return XlfdField(*name, xlfdIndex);
  return std::nullopt;
}
