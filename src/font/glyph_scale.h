#pragma once
// Integer enlargement of a whole font for high-resolution screens: every pixel becomes an
// N x N block, and the metrics and the properties that are pixel measures grow with it,
// so that the enlarged font is placed like the original at N times the size.
#include <string>
#include <string_view>

#include "font/font_model.h"
#include "platform/failure.h"

constexpr int MinFontScale = 2;
constexpr int MaxFontScale = 8;

// Enlarges the font factor times (2..8; 1 changes nothing): glyph boxes, advances, images
// and ink, the cell, the bounds and flags, the pixel-measure properties and the size fields
// of an XLFD FONT name. Resolutions and scalable widths stay: a scalable width is in
// thousandths of the size, which grows too. False, with the reason in failure when given,
// when the factor is out of range, a scaled value would not fit its field, or memory ran
// out; the font is then unchanged.
bool ScaleFont(Font& font, int factor, Failure* failure = nullptr);
