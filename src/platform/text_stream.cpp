/*
 * Buffers bytes between callers and a file handle, and gathers diagnostic text into lines for a
 * replaceable sink. The inline get and put in the header work on the buffer and fall through to
 * TextStreamLoad and TextStreamPutSlow when it is used up. One buffer serves both directions:
 * limit above start means loaded input, while limit equal to start with next above it means output
 * still to be written. A failed write is remembered in the stream and reported by CloseTextStream.
 */
#include "platform/text_stream.h"

#include <new>

namespace {

void DiscardDiagnostics(int, const char*, size_t) {}

DiagnosticSink diagnosticSink = DiscardDiagnostics;

// The standard streams are never opened; output and error gather into a line collector.
struct StandardStreams {
  char outputLine[DiagnosticLineSize];
  char errorLine[DiagnosticLineSize];
  TextStream input;
  TextStream output;
  TextStream error;

  StandardStreams() {
    input.handle = 0;
    Collect(output, outputLine, 1);
    Collect(error, errorLine, 2);
  }
  static void Collect(TextStream& stream, char* line, FileHandle handle) {
    stream.handle = handle;
    stream.kind = TextKindDiagnostic;
    stream.start = stream.next = stream.limit = line;
    // One byte short of the array, so 128 - 1 = 127 characters fill a line.
    stream.end = line + DiagnosticLineSize - 1;
  }
};

StandardStreams& Standard() {
  static StandardStreams streams;
  return streams;
}

int ReadDevice(TextStream& stream, char* buffer, unsigned count) {
  if (stream.kind != TextKindFile) return -1;
  return ReadFileHandle(stream.handle, buffer, count);
}

int WriteDevice(TextStream& stream, const char* buffer, unsigned count) {
  if (stream.kind != TextKindFile) return -1;
  return WriteFileHandle(stream.handle, buffer, count);
}

int CloseDevice(TextStream& stream) {
  if (stream.kind != TextKindFile) return -1;
  return CloseFileHandle(stream.handle);
}

// Writes the buffered characters of a file stream and empties the buffer.
void WriteOut(TextStream& stream) {
  unsigned count = static_cast<unsigned>(stream.next - stream.start);
  // Emptied whatever the outcome: a short or failed write is not retried, the unwritten bytes are
  // dropped and only writeFailed records it.
  stream.next = stream.start;
  if (count == 0) return;
  if (WriteDevice(stream, stream.start, count) != static_cast<int>(count))
    stream.writeFailed = true;
}

bool HasPendingOutput(const TextStream& stream) {
  // Input that has been read also leaves next above start; the limit test tells the two apart.
  return (stream.flags & TextWritable) && stream.limit == stream.start &&
         stream.next > stream.start;
}

// Parses the mode into open flags and stream flags; false for a bad mode.
bool ParseMode(const char* mode, unsigned& openFlags, uint16_t& streamFlags) {
  if (mode == nullptr) return false;
  const char* p = mode;
  if (*p == 's') ++p;
  // An empty mode consumes its terminator here and ends in default, so the loop below never starts
  // beyond the string.
  switch (*p++) {
    case 'r':
      openFlags = 0;
      streamFlags = TextReadable;
      break;
    case 'w':
      openFlags = OpenWriteOnly;
      streamFlags = TextWritable;
      break;
    case 'a':
      openFlags = OpenAppend;  // the file layer refuses it
      streamFlags = TextWritable;
      break;
    default:
      return false;
  }
  for (; *p != '\0'; ++p) {
    if (*p == '+') {
      openFlags = OpenReadWrite;
      streamFlags = TextReadable | TextWritable;
    } else if (*p != 'b') {
      return false;
    }
  }
  return true;
}

}  // namespace

TextStream& StandardInput() { return Standard().input; }
TextStream& StandardOutput() { return Standard().output; }
TextStream& StandardError() { return Standard().error; }

DiagnosticSink SetDiagnosticSink(DiagnosticSink sink) {
  DiagnosticSink previous = diagnosticSink;
  // Text already gathered is not flushed first, so it goes to the sink installed here.
  diagnosticSink = sink != nullptr ? sink : DiscardDiagnostics;
  return previous;
}

void ForwardDiagnosticsToStandardError(int, const char* text, size_t length) {
  WriteFileHandle(2, text, static_cast<unsigned>(length));  // pieces are at most 127 characters
}

void FlushDiagnostics(TextStream& stream) {
  if (stream.kind != TextKindDiagnostic || stream.next == stream.start) return;
  size_t length = static_cast<size_t>(stream.next - stream.start);
  // Emptied before the call, so a sink that flushes this stream again finds nothing to hand on.
  // The text still lies in the line buffer, without a terminator, until later characters overwrite
  // it.
  stream.next = stream.start;
  diagnosticSink(stream.handle, stream.start, length);
}

TextStreamPtr OpenTextStream(const char* name, const char* mode) {
  unsigned openFlags = 0;
  uint16_t streamFlags = 0;
  // The mode is checked before the file is opened, so a bad one cannot create or truncate
  // anything.
  if (name == nullptr || !ParseMode(mode, openFlags, streamFlags)) return nullptr;
  FileHandle handle = OpenFileHandle(name, openFlags, 0x1A4);
  if (handle < 0) return nullptr;
  return OpenTextStreamOnHandle(handle, mode);
}

TextStreamPtr OpenTextStreamOnHandle(FileHandle handle, const char* mode) {
  unsigned openFlags = 0;
  uint16_t streamFlags = 0;
  if (handle < 0) return nullptr;
  if (!ParseMode(mode, openFlags, streamFlags) || (openFlags & OpenAppend)) {
    CloseFileHandle(handle);
    return nullptr;
  }
  TextStreamPtr stream(new (std::nothrow) TextStream);
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[TextStreamBufferSize]);
  if (!stream || !buffer) {
    // The record's kind is still TextKindNone, so its deleter does not close the handle; that has
    // to happen here.
    CloseFileHandle(handle);
    return nullptr;
  }
  stream->handle = handle;
  stream->kind = TextKindFile;
  stream->flags = streamFlags | TextOwnsBuffer;
  stream->ownedBuffer = std::move(buffer);
  stream->start = stream->next = stream->limit = stream->ownedBuffer.get();
  stream->end = stream->start + TextStreamBufferSize;
  return stream;
}

int CloseTextStream(TextStream* stream) {
  if (stream == nullptr) return -1;
  // Owns the record from here on, so every return below deletes it.
  std::unique_ptr<TextStream> record(stream);
  if (stream->kind != TextKindFile || !(stream->flags & (TextReadable | TextWritable))) return -1;
  if (HasPendingOutput(*stream)) WriteOut(*stream);
  int result = stream->writeFailed ? -1 : 0;
  if (CloseDevice(*stream) != 0) result = -1;
  stream->flags &= static_cast<uint16_t>(~(TextReadable | TextWritable));
  return result;
}

int TextStreamLoad(TextStream& stream) {
  if (!(stream.flags & TextReadable) || (stream.flags & TextEndOfFile)) return -1;
  if (stream.kind != TextKindFile) return -1;
  if (HasPendingOutput(stream)) WriteOut(stream);
  // Counts the load about to be replaced: after loads of 512 and 100 bytes, the next call brings
  // this to 612.
  stream.earlierBytes += stream.limit - stream.start;
  stream.next = stream.limit = stream.start;
  int n = ReadDevice(stream, stream.start, TextStreamBufferSize);
  if (n <= 0) {
    // A read error ends the stream just as zero bytes do, and the flag makes later calls fail
    // without another read.
    stream.flags |= TextEndOfFile;
    return -1;
  }
  stream.limit = stream.start + n;
  return static_cast<unsigned char>(*stream.next++);
}

int TextStreamPutSlow(TextStream& stream, int character) {
  char c = static_cast<char>(character);
  switch (stream.kind) {
    case TextKindFile:
      break;
    case TextKindDiagnostic:
      *stream.next++ = c;
      stream.lastCharacter = character & 0xFF;
      // Flushing at the 127th character keeps a place free for the next one, so the store above
      // needs no bounds test.
      if (stream.next >= stream.end) FlushDiagnostics(stream);
      return character & 0xFF;
    default:
      if (stream.flags & TextStringTarget) {
        // Past the end the characters are counted by the formatter but not stored.
        if (stream.next < stream.end) *stream.next++ = c;
        stream.lastCharacter = character & 0xFF;
        return character & 0xFF;
      }
      return -1;
  }
  if (!(stream.flags & TextWritable)) {
    stream.writeFailed = true;
    return -1;
  }
  if (stream.limit != stream.start) stream.next = stream.limit = stream.start;  // drop unread input
  if (c != '\n' && stream.next < stream.end) {
    *stream.next++ = c;
  } else {
    // A line feed with room left goes out together with its line. When all 512 bytes are taken
    // they are written first, and the character starts the emptied buffer.
    bool stored = stream.next < stream.end;
    if (stored) *stream.next++ = c;
    WriteOut(stream);
    if (!stored) *stream.next++ = c;
  }
  stream.lastCharacter = character & 0xFF;
  return character & 0xFF;
}
