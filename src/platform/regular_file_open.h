#pragma once
// Opening a file the program found by name in a directory (a font, fonts.scale), where
// anyone may have put a FIFO or a device under that name: without blocking in the open,
// and only when it is a regular file.
#include "platform/file_handle.h"

// A handle reading the regular file, or -1: then notRegular (when given) tells whether the
// name held a FIFO, a device or a socket rather than failing to open. A directory fails
// with EISDIR, as a read of it would.
FileHandle OpenRegularFileHandle(const char* name, bool* notRegular = nullptr);
