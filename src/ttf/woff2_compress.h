#pragma once
// WOFF2: a whole TrueType font compressed for web pages by the woff2 library, whose glyf
// and loca transform and Brotli streams browsers expect.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/failure.h"

// The Brotli quality a WOFF2 output gets unless asked otherwise (0..11; 11 smallest).
constexpr int DefaultWoff2Quality = 11;

// Compresses the font into out. False with failure->reason when the library cannot be
// loaded or refuses the font.
bool CompressWoff2(const uint8_t* font, size_t length, int quality, std::vector<uint8_t>& out,
                   Failure* failure);
