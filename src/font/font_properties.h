#pragma once
// Looking a font's properties up by name, and the fields of its XLFD name, for writers that
// need the family, the charset or the pixel size of a font.
#include <cstdint>
#include <optional>
#include <string_view>

#include "font/font_model.h"

enum class PropertyKind { Integer, String };

// The first property of that name and kind; none when the font has none.
const FontProperty* FindFontProperty(const FontInfo& info, std::string_view name,
                                     PropertyKind kind);

// An integer property's value, or fallback when the font has none.
int32_t IntegerFontProperty(const FontInfo& info, std::string_view name, int32_t fallback);

// The value of the string property of that name; none when the font has no such string.
std::optional<std::string_view> FontStringProperty(const FontInfo& info, std::string_view name);
// The value of the integer property of that name; none when the font has no such integer.
std::optional<int32_t> FontIntegerProperty(const FontInfo& info, std::string_view name);

// Field index of an XLFD name "-FOUNDRY-FAMILY_NAME-...-CHARSET_ENCODING", 0 for FOUNDRY
// and 13 for CHARSET_ENCODING; none when the name is no XLFD of 14 fields.
std::optional<std::string_view> XlfdField(std::string_view fontName, int index);

enum XlfdFieldIndex : int {
  XlfdFoundry = 0,
  XlfdFamilyName = 1,
  XlfdWeightName = 2,
  XlfdSlant = 3,
  XlfdSetwidthName = 4,
  XlfdAddStyleName = 5,
  XlfdPixelSize = 6,
  XlfdSpacing = 10,
  XlfdCharsetRegistry = 12,
  XlfdCharsetEncoding = 13,
};

// The string property, else the field of the FONT name that carries the same value.
std::optional<std::string_view> FontNameField(const FontInfo& info, std::string_view property,
                                              int xlfdIndex);
