#pragma once
// Decoding gzip data of a regular file with a fast streaming inflater: as fast as
// inflating the whole file at once, while holding only the inflater's state and a block of
// input, not the whole encoded and decoded file.
#include "platform/font_stream_record.h"

// Whether this build has the fast inflater; without it OpenFastGzipStream is
// OpenWholeGzipStream.
bool HaveFastGzipStream();

// Like OpenWholeGzipStream, with the same results for every input: the fast inflater
// decodes a file of one member with no header check; at anything else it meets (damage,
// more data after the member, a read error, data near the decode limit) the file is read
// again from its first byte by the block-by-block decoder, which passes over what was
// handed out already, so every refusal is exactly that decoder's.
FontStreamPtr OpenFastGzipStream(FontStreamPtr& file);
