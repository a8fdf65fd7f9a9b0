#pragma once
// Decoding gzip data of a regular file in one piece: the whole file read, then inflated
// at once, which is several times faster than inflating it a block at a time.
#include "platform/font_stream_record.h"

// Like OpenGzipStream (it returns what that would when the magic is absent or the file is
// no regular file): a stream over the decoded bytes when the gzip magic is present. Only
// data that decodes cleanly, every member with its check and length, to at most 64 MiB is
// handed out this way; anything else (damage, a read error, more data) goes through the
// block-by-block decoder over the bytes read, so every refusal is exactly its refusal.
FontStreamPtr OpenWholeGzipStream(FontStreamPtr& file);
