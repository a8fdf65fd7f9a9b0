#pragma once
// Reading a whole PCF file (every glyph, not only the font information) into the font
// model, with the glyph images re-laid in the layout the caller asks for.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "font/font_model.h"
#include "platform/failure.h"
#include "platform/font_stream.h"
#include "platform/large_buffer.h"

// The largest file the reader takes in (after decompression).
constexpr uint64_t MaxPcfFileBytes = uint64_t{1} << 30;

// The stream's bytes up to its end, the buffer growing only as data arrives: false, with
// the reason in failure when given, when the data holds more than MaxPcfFileBytes or ended
// early (a read error, damaged gzip data, the limit on decoded bytes).
bool ReadWholePcfStream(FontStream& stream, ByteBuffer& bytes, Failure* failure);

// Reads the stream to its end (compress and gzip content is already decoded by
// OpenFontFile) and then the font from those bytes. 85 on success, the font complete
// and its images in the given layout; 80 on any failure, with nothing left allocated in
// the font and failure, when given, filled: the status and the reason, for example "the
// bitmaps table holds 12 glyphs, the metrics table 14".
StatusCode ReadPcfFont(Font& font, FontStream& stream, uint8_t bitOrder, uint8_t byteOrder,
                       uint8_t glyphPad, uint8_t scanUnit, Failure* failure = nullptr);

// The same over a whole file already in memory.
StatusCode ReadPcfFontBytes(Font& font, const uint8_t* data, size_t size, uint8_t bitOrder,
                            uint8_t byteOrder, uint8_t glyphPad, uint8_t scanUnit,
                            Failure* failure = nullptr);
