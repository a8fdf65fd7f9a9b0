#pragma once
// Opening font files for reading, with compressed content recognised by its first bytes.
#include "platform/file_handle.h"
#include "platform/font_stream_record.h"

// Opens a font file for reading; compress and gzip content is decoded transparently,
// whatever the name. None when the file cannot be opened. A read error met while looking
// at the first bytes stays on the stream (FontStreamFailureText), as any later one would.
FontStreamPtr OpenFontFile(const char* name);

// How the content of an opened font file was stored.
enum class FontFileCompression { None, Compress, Gzip };
// OpenFontFile, telling which decoder (if any) the content was put through.
FontStreamPtr OpenFontFile(const char* name, FontFileCompression& compression);
// The same over an already open handle, which the stream then owns.
FontStreamPtr OpenFontStreamOnHandle(FileHandle handle, FontFileCompression* compression = nullptr);
