#pragma once
// Writing gzip data with libdeflate at the project's level, several times faster than
// zlib's best and smaller than its output, in pieces of a megabyte (gzip_chunks.h).
#include "platform/file_handle.h"
#include "platform/font_stream_record.h"

// The level: over the real fonts (DejaVu at seven sizes, Unifont) it gives files about 21 %
// smaller than gzip -9's in about two thirds of its time; the levels above add under 0.2 %
// for 40 to 80 % more time, those below lose 10 % of size.
constexpr int WholeGzipLevel = 6;

// Output stream over an open handle, which the stream then owns. On an empty regular file
// open for reading and writing (a new temporary file) the bytes are written as they are and
// compressed in place at the close, into one gzip member, when the font is no longer held;
// on any other handle each piece is compressed and written once it is gathered. The same bytes make
// the same file either way. The close fails (-1, errno set) when any byte could not be written or
// memory ran out. None when memory ran out (the handle is then closed).
FontStreamPtr CreateWholeGzipStreamOnHandle(FileHandle handle);
