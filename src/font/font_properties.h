#pragma once
// Looking a font's properties up by name.
#include <cstdint>
#include <string_view>

#include "font/font_model.h"

enum class PropertyKind { Integer, String };

// The first property of that name and kind; none when the font has none.
const FontProperty* FindFontProperty(const FontInfo& info, std::string_view name, PropertyKind kind);

// An integer property's value, or fallback when the font has none.
int32_t IntegerFontProperty(const FontInfo& info, std::string_view name, int32_t fallback);

// A string property's text; none when the font has none.
const char* StringFontProperty(const FontInfo& info, std::string_view name);
