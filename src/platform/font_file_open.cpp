#include "platform/font_file_open.h"

#include "platform/file_stream.h"
#include "platform/gzip_whole.h"
#include "platform/lzw_stream.h"

namespace {

// Undoes what a failed decoder probe consumed: the caller sees the file from byte one.
void RewindFirstBlock(FontStream& stream) {
  stream.remaining += static_cast<int32_t>(stream.cursor - stream.bytes);
  stream.cursor = stream.bytes;
}

}  // namespace

FontStreamPtr OpenFontStreamOnHandle(FileHandle handle, FontFileCompression* compression) {
  FontStreamPtr file = MakeFileInputStream(handle);
  if (!file) return nullptr;
  if (compression != nullptr) *compression = FontFileCompression::None;
  struct Probe {
    FontStreamPtr (*open)(FontStreamPtr&);
    FontFileCompression kind;
  };
  for (Probe probe : {Probe{OpenLzwStream, FontFileCompression::Compress},
                      Probe{OpenWholeGzipStream, FontFileCompression::Gzip}}) {
    if (FontStreamPtr decoded = probe.open(file)) {
      if (compression != nullptr) *compression = probe.kind;
      return decoded;
    }
    RewindFirstBlock(*file);
    // After a read error no other probe looks: the stream keeps the failure, and the reader
    // meets it after the bytes read so far, never a plain end of the file.
    if (file->failure != 0) break;
  }
  return file;
}

FontStreamPtr OpenFontFile(const char* name) {
  FontFileCompression unused;
  return OpenFontFile(name, unused);
}

FontStreamPtr OpenFontFile(const char* name, FontFileCompression& compression) {
  compression = FontFileCompression::None;
  FileHandle handle = OpenFileHandle(name, OpenFontRead, 0);
  if (handle < 0) return nullptr;
  return OpenFontStreamOnHandle(handle, &compression);
}
