#pragma once
// Input streams over bytes in memory (tests, fixtures): read as they are, no decoding.
#include <cstddef>
#include <cstdint>

#include "platform/font_stream_record.h"

// The bytes must outlive the stream.
FontStreamPtr OpenFontStreamOnMemory(const uint8_t* data, size_t size);
