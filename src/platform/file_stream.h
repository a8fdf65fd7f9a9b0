#pragma once
// Streams straight over a file handle: reading a file's bytes as they are stored, and
// writing a font file.
#include "platform/file_handle.h"
#include "platform/font_stream_record.h"

// Input stream over an open handle, which the stream then owns; no decoding. None when
// the record cannot be allocated (the handle is then closed).
FontStreamPtr MakeFileInputStream(FileHandle handle);
// Output stream over an already open handle, which the stream then owns.
FontStreamPtr CreateFontStreamOnHandle(FileHandle handle);
// Creates (or truncates) a font file for writing, permissions 0666 less the umask.
FontStreamPtr CreateFontFile(const char* name);
