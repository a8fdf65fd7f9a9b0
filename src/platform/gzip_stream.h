#pragma once
// Decoding of gzip data (first bytes 1F 8B) behind the FontStream operations.
#include "platform/font_stream_record.h"

// Like OpenLzwStream: a decoding stream owning file when the gzip magic is present,
// otherwise none, having consumed only bytes of file's first block. Data that zlib refuses
// (a wrong check or length included) and input that ends inside a member fail the stream
// with FontStreamDamagedGzip; members written one after another read as one stream.
FontStreamPtr OpenGzipStream(FontStreamPtr& file);
