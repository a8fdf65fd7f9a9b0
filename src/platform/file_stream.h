#pragma once
// Internal pieces of file-backed streams, shared with the decoding streams.
#include "platform/font_stream.h"

struct FileStreamSource : FontStreamSource {
  explicit FileStreamSource(FileHandle h) : handle(h) {}
  ~FileStreamSource() override;
  FileHandle handle;
};

// Makes an input stream record on an open handle; closes the handle and returns
// none when the record cannot be allocated.
FontStreamPtr MakeFileInputStream(FileHandle handle);
// Undoes what a failed decoder probe consumed: the caller sees the file from byte one.
void RewindFirstBlock(FontStream& stream);
