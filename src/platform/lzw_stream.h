#pragma once
// Decoding of the compress (LZW, ".Z") format behind the FontStream operations.
#include "platform/font_stream_record.h"

// Offers an input file stream to the decoder. When its first bytes are the compress
// header, returns a decoding stream that owns the file stream (file is then empty);
// otherwise none, having consumed at most twelve bytes of file's first block.
FontStreamPtr OpenLzwStream(FontStreamPtr& file);
