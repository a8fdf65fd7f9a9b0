#pragma once
// Text files with a 512-byte buffer, read and written without any line-end translation.
// Formatted output: platform/format_text.h; formatted input: platform/scan_text.h.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/file_handle.h"

constexpr int TextStreamBufferSize = 512;
constexpr int DiagnosticLineSize = 128;

// Device kinds: what reads, writes and closes a stream.
constexpr int16_t TextKindNone = 0;        // every operation fails
constexpr int16_t TextKindFile = 1;        // a FileHandle
constexpr int16_t TextKindDiagnostic = 2;  // standard output or error: goes to the DiagnosticSink

constexpr uint16_t TextReadable = 0x01;
constexpr uint16_t TextWritable = 0x02;
constexpr uint16_t TextEndOfFile = 0x08;
constexpr uint16_t TextOwnsBuffer = 0x40;
constexpr uint16_t TextStringTarget = 0x100;  // formatting into memory

struct TextStream {
  char* next = nullptr;   // next character to read or write
  char* limit = nullptr;  // reading: end of the characters loaded; equals start while writing
  char* end = nullptr;    // end of the buffer
  char* start = nullptr;
  FileHandle handle = -1;
  int16_t kind = TextKindNone;
  uint16_t flags = 0;
  int32_t lastCharacter = 0;
  int64_t earlierBytes = 0;  // bytes of the file that lay in earlier buffer loads
  bool writeFailed = false;  // some write-out did not write everything
  std::unique_ptr<char[]> ownedBuffer;
};

// Standard input (never readable), standard output and standard error. Text written to
// the last two goes to the DiagnosticSink.
TextStream& StandardInput();
TextStream& StandardOutput();
TextStream& StandardError();

// Receives diagnostic text: stream is 1 (standard output) or 2 (standard error). Text comes
// in pieces of at most 127 characters, handed on when that many have gathered and at the
// end of every formatted-output call.
using DiagnosticSink = void (*)(int stream, const char* text, size_t length);
// Installs a sink (null: discard, the default); returns the one it replaces.
DiagnosticSink SetDiagnosticSink(DiagnosticSink sink);
// A ready sink for command-line programs: writes the text to the process's standard error.
void ForwardDiagnosticsToStandardError(int stream, const char* text, size_t length);
// Hands on what a standard stream has gathered.
void FlushDiagnostics(TextStream& stream);

int CloseTextStream(TextStream* stream);
struct TextStreamDeleter {
  void operator()(TextStream* stream) const { CloseTextStream(stream); }
};
using TextStreamPtr = std::unique_ptr<TextStream, TextStreamDeleter>;

// Mode: an optional 's', one of 'r', 'w' (create or truncate) or 'a' (always refused), then
// any of '+' (read and write; creates or truncates) and 'b' (changes nothing). Any other
// letter fails the open. None when the mode is bad or the file cannot be opened.
TextStreamPtr OpenTextStream(const char* name, const char* mode);
// A stream over a handle that is already open (for example a temporary file), which the
// stream then owns; the mode says only how it is used. None (and the handle closed) when
// the mode is bad or memory runs out.
TextStreamPtr OpenTextStreamOnHandle(FileHandle handle, const char* mode);
// Writes out what is buffered and closes the file. 0, or -1 when the stream was not open,
// the handle could not be closed, or any write of the stream failed (the file is incomplete).
inline int CloseTextStream(TextStreamPtr stream) { return CloseTextStream(stream.release()); }

int TextStreamLoad(TextStream& stream);
int TextStreamPutSlow(TextStream& stream, int character);

// The next byte (0..255), or -1 at the end of the file (and ever after) or when not readable.
inline int TextStreamGetCharacter(TextStream& stream) {
  if (stream.next < stream.limit) return static_cast<unsigned char>(*stream.next++);
  return TextStreamLoad(stream);
}

// Puts back the byte just read, so the next read yields it again; -1 is ignored.
inline void TextStreamUngetCharacter(TextStream& stream, int character) {
  if (character >= 0 && stream.next > stream.start) --stream.next;
}

// A file stream is written out at every line feed (one write per line) and whenever the
// buffer is full. Returns the byte, or -1 when the stream cannot be written.
inline int TextStreamPutCharacter(TextStream& stream, int character) {
  if (stream.kind == TextKindFile && character != '\n' && stream.next < stream.end &&
      stream.limit == stream.start && (stream.flags & TextWritable)) {
    *stream.next++ = static_cast<char>(character);
    stream.lastCharacter = character & 0xFF;
    return character & 0xFF;
  }
  return TextStreamPutSlow(stream, character);
}
