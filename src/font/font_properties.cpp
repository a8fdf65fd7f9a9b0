#include "font/font_properties.h"

#include <algorithm>

#include "font/atom_table.h"

const FontProperty* FindFontProperty(const FontInfo& info, std::string_view name, PropertyKind kind) {
  // The count a reader stored, never more than the arrays hold.
  const size_t count = std::min({static_cast<size_t>(std::max(info.propertyCount, 0)),
                                 info.properties.size(), info.propertyIsString.size()});
  const bool wantString = kind == PropertyKind::String;
  for (size_t i = 0; i < count; ++i) {
    const FontProperty& p = info.properties[i];
    if ((info.propertyIsString[i] != 0) != wantString) continue;
    const char* text = AtomName(p.nameAtom);
    if (text != nullptr && std::string_view(text, static_cast<size_t>(AtomNameLength(p.nameAtom))) == name) {
      return &p;
    }
  }
  return nullptr;
}

int32_t IntegerFontProperty(const FontInfo& info, std::string_view name, int32_t fallback) {
  const FontProperty* p = FindFontProperty(info, name, PropertyKind::Integer);
  return p != nullptr ? p->value : fallback;
}

const char* StringFontProperty(const FontInfo& info, std::string_view name) {
  const FontProperty* p = FindFontProperty(info, name, PropertyKind::String);
  return p != nullptr ? AtomName(static_cast<Atom>(p->value)) : nullptr;
}
