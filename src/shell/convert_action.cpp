#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "font/bdf_reader.h"
#include "font/bdf_writer.h"
#include "pcf/pcf_font_reader.h"
#include "pcf/pcf_writer.h"
#include "platform/gzip_output.h"
#include "platform/stream_peek.h"
#include "platform/temporary_output.h"
#include "shell/actions.h"

namespace {

ConvertResult Fail(ConvertDetail* detail, ConvertResult result, std::string reason,
                   int64_t line = 0) {
  if (detail != nullptr) {
    detail->reason = std::move(reason);
    detail->line = line;
  }
  return result;
}

std::string SystemError(const char* fallback) {
  return errno != 0 ? std::string(std::strerror(errno)) : std::string(fallback);
}

// Whether both names lead to one file, so that writing the one replaces the other; then
// regular says whether that file is a regular one.
bool IsSameFile(const std::string& a, const std::string& b, bool& regular) {
  struct stat first, second;
  if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0 ||
      first.st_dev != second.st_dev || first.st_ino != second.st_ino) {
    return false;
  }
  regular = S_ISREG(second.st_mode);
  return true;
}

// Memory may also run out for a name or a message on the way: that is the step's failure.
// The literal fits a string's own storage, so reporting it needs no memory.
ConvertResult OutOfMemory(ConvertDetail* detail, ConvertResult result) {
  return Fail(detail, result, "out of memory");
}

// The input stream, and whether its content (after decompression) is PCF rather than BDF.
ConvertResult OpenInputFont(const std::string& input, FontStreamPtr& stream, bool& pcf,
                            ConvertDetail* detail) {
  errno = 0;
  stream = OpenFontFile(input.c_str());
  if (stream == nullptr) {
    try {
      return Fail(detail, ConvertOpenInputFailed, SystemError("cannot open"));
    } catch (const std::bad_alloc&) {
      return OutOfMemory(detail, ConvertOpenInputFailed);
    }
  }
  static const uint8_t PcfHeader[4] = {1, 'f', 'c', 'p'};
  pcf = FontStreamStartsWith(*stream, PcfHeader, sizeof PcfHeader);
  return ConvertOk;
}

ConvertResult ReadOpenedFontSteps(FontStreamPtr stream, bool pcf, const GlyphFormat& format,
                                  Font& font, ConvertDetail* detail) {
  StatusCode status;
  std::string reason;
  int64_t line = 0;
  if (pcf) {
    PcfReadError error;
    status = ReadPcfFont(font, *stream, format.bitOrder, format.byteOrder, format.glyphPad,
                         format.scanUnit, &error);
    reason = error.reason.empty() ? "not a valid PCF font" : error.reason;
    // A read error or damaged gzip data ends the bytes early: that, not what the bytes
    // lacked, is the cause.
    if (const char* failure = FontStreamFailureText(*stream)) {
      if (status == StatusSuccess) ReleaseBdfFontData(font);
      status = StatusFailure;
      reason = failure;
    }
  } else {
    BdfReadError error;
    status = ReadBdfFont(font, *stream, format.bitOrder, format.byteOrder, format.glyphPad,
                         format.scanUnit, &error);
    reason = error.reason.empty() ? "not a valid BDF font" : error.reason;
    line = error.line;
  }
  CloseFontFile(std::move(stream));
  if (status != StatusSuccess) return Fail(detail, ConvertReadFailed, reason, line);
  return ConvertOk;
}

ConvertResult ReadOpenedFont(FontStreamPtr stream, bool pcf, const GlyphFormat& format,
                             Font& font, ConvertDetail* detail) {
  try {
    return ReadOpenedFontSteps(std::move(stream), pcf, format, font, detail);
  } catch (const std::bad_alloc&) {
    ReleaseBdfFontData(font);
    return OutOfMemory(detail, ConvertReadFailed);
  }
}

ConvertResult ReadInputFont(const std::string& input, const GlyphFormat& format, Font& font,
                            ConvertDetail* detail) {
  FontStreamPtr stream;
  bool pcf = false;
  ConvertResult result = OpenInputFont(input, stream, pcf, detail);
  if (result != ConvertOk) return result;
  return ReadOpenedFont(std::move(stream), pcf, format, font, detail);
}

// Writes, releases the font, and closes the stream: the file is complete only when
// the close, which writes out the last block, succeeds as well.
ConvertResult WriteOutputFont(Font& font, FontStreamPtr stream, const OutputForm& form,
                              ConvertDetail* detail) {
  std::string reason;
  errno = 0;
  StatusCode status = form.bdf ? WriteBdfFont(font, *stream, &reason)
                               : WritePcfFont(font, *stream, &reason);
  int writeErrno = errno;
  ReleaseBdfFontData(font);
  if (status != StatusSuccess) {
    CloseFontFile(std::move(stream));
    if (reason == "write failed" && writeErrno != 0) {
      reason += ": " + std::string(std::strerror(writeErrno));
    }
    return Fail(detail, ConvertWriteFailed, reason.empty() ? "write failed" : reason);
  }
  errno = 0;
  if (CloseFontFile(std::move(stream)) != 0) {
    std::string text = "write failed";
    if (errno != 0) text += ": " + std::string(std::strerror(errno));
    return Fail(detail, ConvertWriteFailed, text);
  }
  return ConvertOk;
}

// The read catches its own exhaustion: what reaches the caller comes from the write, and
// the font and the temporary file go with the unwinding.
ConvertResult ConvertFontFileSteps(const std::string& input, const std::string& output,
                                   const GlyphFormat& format, ConvertDetail* detail,
                                   const OutputForm& form) {
  FontStreamPtr in;
  bool pcf = false;
  ConvertResult result = OpenInputFont(input, in, pcf, detail);
  if (result != ConvertOk) return result;
  // Re-laying a PCF over itself keeps its font: it is read whole before the temporary
  // file replaces it. Any other output over the input would lose what the input held.
  bool regular = false;
  if (IsSameFile(input, output, regular) && !(pcf && !form.bdf && regular)) {
    return Fail(detail, ConvertOpenOutputFailed, "is the input file itself");
  }
  Font font;
  result = ReadOpenedFont(std::move(in), pcf, format, font, detail);
  if (result != ConvertOk) return result;

  TemporaryOutput temporary(output);
  errno = 0;
  int fd = temporary.Create();
  if (fd < 0) {
    std::string reason = SystemError("cannot create");
    ReleaseBdfFontData(font);
    if (temporary.OwnerFailed()) {
      return Fail(detail, ConvertOpenOutputFailed, "cannot give the new file the owner and group of the old: " + reason);
    }
    if (!temporary.DirectoryFailed()) return Fail(detail, ConvertOpenOutputFailed, reason);
    if (detail != nullptr) detail->path = temporary.Directory();
    return Fail(detail, ConvertOpenOutputFailed, "cannot create a temporary file: " + reason);
  }
  FontStreamPtr stream = CreateOutputStreamOnHandle(fd, form);
  if (stream == nullptr) {
    ReleaseBdfFontData(font);
    return Fail(detail, ConvertOpenOutputFailed, "out of memory");
  }
  result = WriteOutputFont(font, std::move(stream), form, detail);
  if (result != ConvertOk) return result;
  errno = 0;
  if (!temporary.RenameToTarget()) {
    return Fail(detail, ConvertWriteFailed, SystemError("cannot replace the output"));
  }
  return ConvertOk;
}

}  // namespace

FontStreamPtr CreateOutputStreamOnHandle(FileHandle handle, const OutputForm& form) {
  return form.gzip ? CreateGzipStreamOnHandle(handle) : CreateFontStreamOnHandle(handle);
}

ConvertResult ConvertFontFile(const std::string& input, const std::string& output,
                              const GlyphFormat& format, ConvertDetail* detail,
                              const OutputForm& form) {
  try {
    return ConvertFontFileSteps(input, output, format, detail, form);
  } catch (const std::bad_alloc&) {
    return OutOfMemory(detail, ConvertWriteFailed);
  }
}

ConvertResult ConvertFontToStream(const std::string& input, FontStreamPtr output,
                                  const GlyphFormat& format, ConvertDetail* detail,
                                  const OutputForm& form) {
  Font font;
  ConvertResult result = ReadInputFont(input, format, font, detail);
  if (result != ConvertOk) return result;
  if (output == nullptr) {
    ReleaseBdfFontData(font);
    return Fail(detail, ConvertOpenOutputFailed, "no output stream");
  }
  try {
    return WriteOutputFont(font, std::move(output), form, detail);
  } catch (const std::bad_alloc&) {
    ReleaseBdfFontData(font);
    return OutOfMemory(detail, ConvertWriteFailed);
  }
}
