#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "actions/font_formats.h"
#include "actions/foreign_formats.h"
#include "font/glyph_scale.h"
#include "platform/failure.h"
#include "platform/gzip_whole_output.h"
#include "platform/large_buffer.h"
#include "platform/lzw_output.h"
#include "platform/stream_peek.h"
#include "platform/temporary_output.h"
#include "actions/convert_action.h"

namespace {

ConvertResult Fail(ConvertDetail* detail, ConvertResult result, std::string reason,
                   int64_t line = 0) {
  if (detail != nullptr) {
    detail->code = result;
    detail->reason = std::move(reason);
    detail->line = line;
  }
  return result;
}

std::string SystemError(const char* fallback) {
  return errno != 0 ? std::string(std::strerror(errno)) : std::string(fallback);
}

// Whether the name leads to the open input, so that writing it replaces the input; then
// regular says whether that file is a regular one.
bool IsInputFile(const struct stat& input, const std::string& name, bool& regular) {
  struct stat st;
  if (::stat(name.c_str(), &st) != 0 || st.st_dev != input.st_dev || st.st_ino != input.st_ino) {
    return false;
  }
  regular = S_ISREG(st.st_mode);
  return true;
}

// Memory may also run out for a name or a message on the way: that is the step's failure.
// The literal fits a string's own storage, so reporting it needs no memory.
ConvertResult OutOfMemory(ConvertDetail* detail, ConvertResult result) {
  return Fail(detail, result, "out of memory");
}

// The format of an open input's content: a row of the table, or BDF text when none takes
// it (its reader then says what it found), or a refusal that names another font format.
ConvertResult RecogniseInput(FontStream& stream, const FontFormat*& format, ConvertDetail* detail) {
  format = RecogniseFontFormat(stream);
  if (format != nullptr && format->read != nullptr) return ConvertOk;
  if (const char* other = RecogniseForeignFont(stream)) {
    try {
      return Fail(detail, ConvertReadFailed, ForeignFontReason(other));
    } catch (const std::bad_alloc&) {
      return OutOfMemory(detail, ConvertReadFailed);
    }
  }
  format = &FallbackInputFormat();
  return ConvertOk;
}

// The input stream, and the format its content (after decompression) is in; opened, when
// given, gets the status of the file opened (st_ino 0 when it is unknown).
ConvertResult OpenInputFont(const std::string& input, FontStreamPtr& stream,
                            const FontFormat*& format, ConvertDetail* detail,
                            struct stat* opened = nullptr) {
  errno = 0;
  const FileHandle handle = OpenFileHandle(input.c_str(), OpenFontRead, 0);
  if (handle >= 0 && opened != nullptr && ::fstat(handle, opened) != 0) *opened = {};
  stream = handle >= 0 ? OpenFontStreamOnHandle(handle) : nullptr;
  if (stream == nullptr) {
    try {
      return Fail(detail, ConvertOpenInputFailed, SystemError("cannot open"));
    } catch (const std::bad_alloc&) {
      return OutOfMemory(detail, ConvertOpenInputFailed);
    }
  }
  return RecogniseInput(*stream, format, detail);
}

ConvertResult ReadOpenedFontSteps(FontStreamPtr stream, const FontFormat& input,
                                  const GlyphFormat& layout, Font& font, ConvertDetail* detail,
                                  int strike) {
  // Read as the fallback's text only because no format took the first bytes (left in the
  // stream, so looking again reads nothing).
  size_t n = 0;
  const uint8_t* head = &input == &FallbackInputFormat() ? PeekFontStream(*stream, n) : nullptr;
  bool guessed = head != nullptr && !input.recognise(head, n);
  Failure failure;
  StatusCode status = strike != 0 && input.readSize != nullptr
                          ? input.readSize(font, *stream, layout, strike, &failure)
                          : input.read(font, *stream, layout, &failure);
  // A read error or damaged gzip data ends the bytes early: that, not what the bytes
  // lacked, is the cause. (A text reader names the line where its input broke off.)
  if (!input.text) {
    if (const char* broken = FontStreamFailureText(*stream)) {
      font = Font{};
      status = StatusFailure;
      failure = Failure{};
      failure.reason = broken;
    }
  }
  // Bytes that broke off (memory for decoding ran out) are no sign of what the file is.
  if (FontStreamFailureText(*stream) != nullptr) guessed = false;
  CloseFontFile(std::move(stream));
  // The reader's scratch, before the writer takes its buffers.
  ReturnFreedMemory(FontFileOutputBlockBytes);
  if (status != StatusSuccess) {
    if (guessed && failure.line <= 1) return Fail(detail, ConvertReadFailed, NotAFontText());
    return Fail(detail, ConvertReadFailed,
                failure.reason.empty() ? std::string(input.invalidText) : failure.reason,
                failure.line);
  }
  return ConvertOk;
}

ConvertResult ReadOpenedFont(FontStreamPtr stream, const FontFormat& input,
                             const GlyphFormat& layout, Font& font, ConvertDetail* detail,
                             int strike = 0) {
  try {
    return ReadOpenedFontSteps(std::move(stream), input, layout, font, detail, strike);
  } catch (const std::bad_alloc&) {
    font = Font{};
    return OutOfMemory(detail, ConvertReadFailed);
  }
}

// Enlarges the font as the form asks, writes it and closes the stream: the file is complete
// only when the close, which writes out the last block, succeeds as well.
// Several fonts go into one file of a format that holds several sizes.
ConvertResult WriteOutputFont(std::vector<Font>& fonts, const std::vector<std::string>& inputs,
                              FontStreamPtr stream, const OutputForm& form, ConvertDetail* detail) {
  Failure failure;
  for (Font& font : fonts) {
    if (!ScaleFont(font, form.scale, &failure)) {
      CloseFontFile(std::move(stream));
      return Fail(detail, ConvertWriteFailed, failure.reason);
    }
  }
  FontWriteOptions options;
  options.psfGlyphs = form.psfGlyphs;
  options.family = form.family;
  options.notes = detail != nullptr ? &detail->notes : nullptr;
  options.written = detail != nullptr ? &detail->written : nullptr;
  const FontFormat& format = OutputFormat(form);
  StatusCode status;
  if (fonts.size() == 1) {
    status = format.write(fonts[0], *stream, options, &failure);
  } else {
    std::vector<const Font*> sizes;
    for (const Font& font : fonts) sizes.push_back(&font);
    status =
        format.writeSizes(sizes.data(), inputs.data(), sizes.size(), *stream, options, &failure);
  }
  if (status != StatusSuccess) {
    CloseFontFile(std::move(stream));
    return Fail(detail, ConvertWriteFailed,
                failure.reason.empty() ? "write failed" : failure.reason);
  }
  // The close of a gzip output compresses the whole file: without the fonts beside it.
  std::vector<Font>().swap(fonts);
  errno = 0;
  if (CloseFontFile(std::move(stream)) != 0) {
    return Fail(detail, ConvertWriteFailed, WithSystemReason("write failed"));
  }
  return ConvertOk;
}

// The read catches its own exhaustion: what reaches the caller comes from the write, and
// the font and the temporary file go with the unwinding. With strikes, an input of several
// sizes (an OTB of several strikes, no --strike given, a regular file: a pipe's bytes come
// once) is not read: strikes gets its sizes.
ConvertResult ReadInput(const std::string& input, const std::string& output,
                        const GlyphFormat& layout, const OutputForm& form, Font& font,
                        ConvertDetail* detail, std::vector<int>* strikes = nullptr) {
  FontStreamPtr in;
  const FontFormat* inputFormat = nullptr;
  struct stat opened {};
  ConvertResult result = OpenInputFont(input, in, inputFormat, detail, &opened);
  if (result != ConvertOk) return result;
  // Re-laying a file over itself keeps its font only where the format allows it (PCF: it
  // is read whole before the temporary file replaces it). Any other output over the input
  // would lose what the input held.
  const FontFormat& outputFormat = OutputFormat(form);
  bool regular = false;
  if (opened.st_ino != 0 && IsInputFile(opened, output, regular) &&
      !(inputFormat == &outputFormat && outputFormat.relaysInPlace && regular)) {
    return Fail(detail, ConvertOpenOutputFailed, "is the input file itself");
  }
  if (strikes != nullptr && form.strike == 0 && inputFormat->listSizes != nullptr &&
      opened.st_ino != 0 && S_ISREG(opened.st_mode)) {
    Failure failure;
    const bool listed = inputFormat->listSizes(*in, *strikes, &failure);
    CloseFontFile(std::move(in));
    if (!listed && failure.reason == "out of memory") return OutOfMemory(detail, ConvertReadFailed);
    if (listed && strikes->size() > 1) return ConvertOk;
    // One strike, or sizes that cannot be read (the read then says why): read from the start.
    strikes->clear();
    result = OpenInputFont(input, in, inputFormat, detail);
    if (result != ConvertOk) return result;
  }
  return ReadOpenedFont(std::move(in), *inputFormat, layout, font, detail, form.strike);
}

// With strikes, the sizes of a single input of several fill it and nothing is written.
ConvertResult ConvertFontFileSteps(const std::vector<std::string>& inputs,
                                   const std::string& output, const GlyphFormat& layout,
                                   ConvertDetail* detail, const OutputForm& form,
                                   std::vector<int>* strikes = nullptr) {
  std::vector<Font> fonts(inputs.size());
  for (size_t i = 0; i < inputs.size(); ++i) {
    const ConvertResult result = ReadInput(inputs[i], output, layout, form, fonts[i], detail,
                                           inputs.size() == 1 ? strikes : nullptr);
    if (result == ConvertOk && strikes != nullptr && !strikes->empty()) return ConvertOk;
    if (result == ConvertOk) continue;
    // Of several inputs, the message names the one that failed.
    if (inputs.size() > 1 && detail != nullptr && result != ConvertOpenOutputFailed)
      detail->path = inputs[i];
    return result;
  }

  TemporaryOutput temporary(output);
  errno = 0;
  int fd = temporary.Create();
  if (fd < 0) {
    const int error = errno;
    std::string reason = SystemError("cannot create");
    if (!temporary.RefusedLink().empty()) {
      return Fail(detail, ConvertOpenOutputFailed,
                  "will not follow the link " + temporary.RefusedLink() +
                      ": it lies in a world-writable sticky directory and belongs to neither "
                      "this user nor the directory's owner");
    }
    if (temporary.OwnerFailed()) {
      return Fail(detail, ConvertOpenOutputFailed,
                  "cannot give the new file the owner and group of the old: " + reason);
    }
    if (!temporary.DirectoryFailed()) return Fail(detail, ConvertOpenOutputFailed, reason);
    if (detail != nullptr) {
      detail->path = temporary.Directory();
      detail->folderNotWritable = error == EACCES || error == EPERM || error == EROFS;
    }
    return Fail(detail, ConvertOpenOutputFailed, "cannot create a temporary file: " + reason);
  }
  FontStreamPtr stream = CreateOutputStreamOnHandle(fd, form);
  if (stream == nullptr) return Fail(detail, ConvertOpenOutputFailed, "out of memory");
  const ConvertResult result = WriteOutputFont(fonts, inputs, std::move(stream), form, detail);
  if (result != ConvertOk) return result;
  errno = 0;
  if (!temporary.RenameToTarget()) {
    return Fail(detail, ConvertWriteFailed, SystemError("cannot replace the output"));
  }
  return ConvertOk;
}

}  // namespace

ConvertResult ReadFontFile(const std::string& input, const GlyphFormat& layout, Font& font,
                           ConvertDetail* detail) {
  FontStreamPtr stream;
  const FontFormat* format = nullptr;
  ConvertResult result = OpenInputFont(input, stream, format, detail);
  if (result != ConvertOk) return result;
  return ReadOpenedFont(std::move(stream), *format, layout, font, detail);
}

ConvertResult ReadFontStream(FontStreamPtr stream, const GlyphFormat& layout, Font& font,
                             ConvertDetail* detail, const FontFormat** format) {
  const FontFormat* found = nullptr;
  ConvertResult result = RecogniseInput(*stream, found, detail);
  if (format != nullptr) *format = found;
  if (result != ConvertOk) return result;
  return ReadOpenedFont(std::move(stream), *found, layout, font, detail);
}

FontStreamPtr CreateOutputStreamOnHandle(FileHandle handle, const OutputForm& form) {
  if (form.lzw) return CreateLzwStreamOnHandle(handle);
  return form.gzip ? CreateWholeGzipStreamOnHandle(handle) : CreateFontStreamOnHandle(handle);
}

namespace {

// The output of one strike: the pixel size before the suffix, "Terminus-16.pcf".
std::string StrikeOutputName(const std::string& output, int ppem) {
  const std::string_view compression = CompressionEnding(output);
  std::string base = output.substr(0, output.size() - compression.size());
  const size_t slash = base.rfind('/');
  const size_t dot = base.rfind('.');
  std::string suffix;
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) {
    suffix = base.substr(dot);
    base.resize(dot);
  }
  return base + "-" + std::to_string(ppem) + suffix + std::string(compression);
}

ConvertResult ConvertEachStrike(const std::string& input, const std::string& output,
                                const GlyphFormat& format, ConvertDetail* detail,
                                const OutputForm& form, const std::vector<int>& strikes) {
  std::string written;
  for (const int ppem : strikes) {
    OutputForm one = form;
    one.strike = ppem;
    const std::string name = StrikeOutputName(output, ppem);
    const ConvertResult result = ConvertFontFamily({input}, name, format, detail, one);
    if (result != ConvertOk) {
      if (detail != nullptr && detail->path.empty() && result != ConvertReadFailed)
        detail->path = name;
      return result;
    }
    written += (written.empty() ? "" : ", ") + name;
  }
  if (detail != nullptr) {
    detail->notes.push_back("note: " + std::to_string(strikes.size()) +
                            " strikes, one output each: " + written);
  }
  return ConvertOk;
}

}  // namespace

ConvertResult ConvertFontFile(const std::string& input, const std::string& output,
                              const GlyphFormat& format, ConvertDetail* detail,
                              const OutputForm& form) {
  std::vector<std::string> inputs;
  try {
    inputs.push_back(input);
  } catch (const std::bad_alloc&) {  // the list of one input
    return OutOfMemory(detail, ConvertOpenInputFailed);
  }
  try {
    std::vector<int> strikes;
    const ConvertResult result = ConvertFontFileSteps(inputs, output, format, detail, form, &strikes);
    if (result != ConvertOk || strikes.empty()) return result;
    return ConvertEachStrike(input, output, format, detail, form, strikes);
  } catch (const std::bad_alloc&) {
    return OutOfMemory(detail, ConvertWriteFailed);
  }
}

ConvertResult ConvertFontFamily(const std::vector<std::string>& inputs, const std::string& output,
                                const GlyphFormat& format, ConvertDetail* detail,
                                const OutputForm& form) {
  if (inputs.size() > 1 && OutputFormat(form).writeSizes == nullptr) {
    return Fail(detail, ConvertOpenOutputFailed, "the output format holds one font a file");
  }
  try {
    return ConvertFontFileSteps(inputs, output, format, detail, form);
  } catch (const std::bad_alloc&) {
    return OutOfMemory(detail, ConvertWriteFailed);
  }
}

ConvertResult ConvertFontToStream(const std::string& input, FontStreamPtr output,
                                  const GlyphFormat& format, ConvertDetail* detail,
                                  const OutputForm& form) {
  Font font;
  ConvertResult result = ReadFontFile(input, format, font, detail);
  if (result != ConvertOk) return result;
  if (output == nullptr) return Fail(detail, ConvertOpenOutputFailed, "no output stream");
  try {
    std::vector<Font> fonts;
    fonts.push_back(std::move(font));
    return WriteOutputFont(fonts, {input}, std::move(output), form, detail);
  } catch (const std::bad_alloc&) {
    return OutOfMemory(detail, ConvertWriteFailed);
  }
}

std::string NotAFontText() {
  std::vector<std::string> names;
  for (const FontFormat& format : FontFormats()) {
    if (format.read != nullptr) names.push_back(FontFormatTitle(format));
  }
  std::sort(names.begin(), names.end());
  std::string text = "not a ";
  for (size_t i = 0; i < names.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  }
  return text + " font";
}
