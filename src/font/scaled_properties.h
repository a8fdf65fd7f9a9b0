#pragma once
// The font properties that follow the size of the pixels when a font is enlarged.
#include <string>
#include <string_view>
#include <vector>

#include "font/font_model.h"
#include "platform/failure.h"

// Whether an integer property of this name is a measure in pixels (or in tenths of pixels
// or of points) and so grows with the font.
bool IsPixelMeasureProperty(std::string_view name);

// An XLFD name with its pixel size, point size and average width fields times factor;
// any other name, and fields that are not plain numbers, as they are. False when a field
// would pass 32 bits.
bool ScaleXlfdName(std::string_view name, int factor, std::string& scaled);

// The info's properties with every pixel measure and the FONT name enlarged factor times;
// false, with the reason in failure when given, when a value would pass 32 bits. Throws
// std::bad_alloc.
bool ScaledProperties(const FontInfo& info, int factor, std::vector<FontProperty>& scaled,
                      Failure* failure);
