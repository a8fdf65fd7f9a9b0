#pragma once
// Streams straight over a file handle: reading a file's bytes as they are stored, and
// writing a font file.
#include <cstdint>
#include <vector>

#include "platform/file_handle.h"
#include "platform/font_stream_record.h"
#include "platform/large_buffer.h"

// Output goes to a file in blocks of this size (a large font takes a dozen writes), or in
// the stream record's block when the large one cannot be allocated.
constexpr unsigned FontFileOutputBlockBytes = 256 * 1024;

// Input stream over an open handle, which the stream then owns; no decoding. None when
// the record cannot be allocated (the handle is then closed).
FontStreamPtr MakeFileInputStream(FileHandle handle);
// For an input stream over a regular file of at most maxBytes not yet read: appends them
// all to out and leaves the stream at the end of its data. False, with nothing taken, for
// any other stream. A read error ends what is taken and stays on the stream. Allocation
// failure comes out as std::bad_alloc, before anything is taken.
bool TakeRestOfRegularFile(FontStream& stream, ByteBuffer& out, uint64_t maxBytes);
// Output stream over an already open handle, which the stream then owns.
FontStreamPtr CreateFontStreamOnHandle(FileHandle handle);
// For an output stream over a handle: writes out what the block holds, then closes the
// handle when closeFlag is set; 0, or -1 when either failed or the stream is of another kind.
int FlushFontFileOutput(FontStream& stream, int closeFlag);
// The handle under an output stream over a handle; -1 for another kind of stream.
FileHandle FontFileOutputHandle(FontStream& stream);
// Creates (or truncates) a font file for writing, permissions 0666 less the umask.
FontStreamPtr CreateFontFile(const char* name);
