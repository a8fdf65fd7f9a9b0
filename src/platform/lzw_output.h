#pragma once
// Writing compress (LZW, ".Z") data as the compress program writes it: 16-bit codes in
// block mode, the code width grown a group at a time, the table cleared when the
// compression ratio falls.
#include "platform/file_handle.h"
#include "platform/font_stream_record.h"

// Output stream over an open handle, which the stream then owns; the bytes are compressed
// as they come. The close fails (-1, errno set) when any byte could not be written. None
// when memory ran out (the handle is then closed).
FontStreamPtr CreateLzwStreamOnHandle(FileHandle handle);
