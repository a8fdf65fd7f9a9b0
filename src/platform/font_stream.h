#pragma once
// Font streams as readers and writers of font files use them: the stream record with its
// byte operations, and the ways to open one on a file, a handle or bytes in memory.
#include "platform/file_stream.h"
#include "platform/font_file_open.h"
#include "platform/font_stream_record.h"
#include "platform/memory_stream.h"
