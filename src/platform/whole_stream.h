#pragma once
// Taking the whole of an input stream into memory, for the readers of binary formats that
// look at their files out of order.
#include <cstdint>
#include <string>

#include "platform/failure.h"
#include "platform/font_stream_record.h"
#include "platform/large_buffer.h"

// The stream's bytes up to its end, the buffer growing only as data arrives: false with
// failure's reason when the data holds more than maxBytes or ended early (a read error,
// damaged gzip data, the limit on decoded bytes). Throws std::bad_alloc.
bool ReadStreamPieces(FontStream& stream, ByteBuffer& bytes, uint64_t maxBytes, Failure* failure);

// The same, taking a whole decoded file or a regular file in one piece.
bool ReadWholeFontStream(FontStream& stream, ByteBuffer& bytes, uint64_t maxBytes,
                         Failure* failure);
