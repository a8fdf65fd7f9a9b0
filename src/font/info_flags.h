#pragma once
// The accelerator flags that follow from a FontInfo's bounds and cell, and the font weight.
#include <cstdint>

#include "font/font_model.h"

void ComputeInfoFlags(FontInfo& info);
int32_t ComputeFontWeight(const Font& font);
