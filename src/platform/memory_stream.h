#pragma once
// Input streams over bytes in memory (tests, fixtures, whole decoded files): read as they
// are, no decoding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/font_stream_record.h"
#include "platform/large_buffer.h"

// The bytes must outlive the stream.
FontStreamPtr OpenFontStreamOnMemory(const uint8_t* data, size_t size);

// An input stream that takes bytes over (bytes is then empty) and hands them out where they
// lie; after them the data end with failureAtEnd as the stream's failure (0: cleanly).
// None, with bytes left as they were, when memory ran out or they exceed 2 GiB.
FontStreamPtr OpenFontStreamOnOwnedBytes(ByteBuffer& bytes, int failureAtEnd);
// Moves all the bytes of such a stream into bytes when none has been read yet and they end
// cleanly, leaving the stream at the end of its data; false for any other stream.
bool TakeOwnedBytes(FontStream& stream, ByteBuffer& bytes);
