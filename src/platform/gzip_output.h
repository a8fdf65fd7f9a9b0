#pragma once
// Writing gzip data through a FontStream: zlib at its best compression, the form in which
// fonts are shipped as .pcf.gz.
#include "platform/file_handle.h"
#include "platform/font_stream_record.h"

// Output stream over an open handle, which the stream then owns: every byte written is
// compressed into one gzip member, which the close finishes; the close fails (-1) when any
// compressed byte could not be written. None when memory ran out (the handle is then
// closed).
FontStreamPtr CreateGzipStreamOnHandle(FileHandle handle);
