#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "font/bdf_reader.h"
#include "pcf/pcf_writer.h"
#include "shell/actions.h"

namespace {

struct Layout {
  uint8_t bitOrder, byteOrder, glyphPad, scanUnit;
};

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

ConvertResult ReadInputFont(const std::string& input, const Layout& layout, Font& font,
                            ConvertDetail* detail) {
  errno = 0;
  FontStreamPtr stream = OpenFontFile(input.c_str());
  if (stream == nullptr) return Fail(detail, ConvertOpenInputFailed, SystemError("cannot open"));
  BdfReadError error;
  StatusCode status = ReadBdfFont(font, *stream, layout.bitOrder, layout.byteOrder,
                                  layout.glyphPad, layout.scanUnit, &error);
  CloseFontFile(std::move(stream));
  if (status != StatusSuccess) {
    return Fail(detail, ConvertReadFailed,
                error.reason.empty() ? "not a valid BDF font" : error.reason, error.line);
  }
  return ConvertOk;
}

// Writes, releases the font, and closes the stream: the file is complete only when
// the close, which writes out the last block, succeeds as well.
ConvertResult WriteOutputFont(Font& font, FontStreamPtr stream, ConvertDetail* detail) {
  std::string reason;
  errno = 0;
  StatusCode status = WritePcfFont(font, *stream, &reason);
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

mode_t CurrentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// The temporary file beside the output; removed unless it was renamed into place.
class TemporaryOutput {
 public:
  explicit TemporaryOutput(const std::string& output) {
    size_t slash = output.rfind('/');
    name_ = (slash == std::string::npos ? std::string() : output.substr(0, slash + 1)) +
            ".norvane-XXXXXX";
  }
  ~TemporaryOutput() {
    if (created_ && !kept_) ::unlink(name_.c_str());
  }
  TemporaryOutput(const TemporaryOutput&) = delete;
  TemporaryOutput& operator=(const TemporaryOutput&) = delete;

  // The open handle, or -1 with errno set.
  int Create() {
    int fd = ::mkostemp(name_.data(), O_CLOEXEC);
    created_ = fd >= 0;
    return fd;
  }
  bool RenameTo(const std::string& output) {
    if (::rename(name_.c_str(), output.c_str()) != 0) return false;
    kept_ = true;
    return true;
  }

 private:
  std::string name_;
  bool created_ = false;
  bool kept_ = false;
};

}  // namespace

ConvertResult ConvertFontFile(const std::string& input, const std::string& output,
                              uint8_t bitOrder, uint8_t byteOrder, uint8_t glyphPad,
                              uint8_t scanUnit, ConvertDetail* detail) {
  Font font;
  ConvertResult result =
      ReadInputFont(input, {bitOrder, byteOrder, glyphPad, scanUnit}, font, detail);
  if (result != ConvertOk) return result;

  TemporaryOutput temporary(output);
  int fd = temporary.Create();
  if (fd < 0) {
    ReleaseBdfFontData(font);
    return Fail(detail, ConvertOpenOutputFailed, SystemError("cannot create"));
  }
  // mkstemp makes the file 0600; the font gets what a newly created file would.
  if (::fchmod(fd, 0666 & ~CurrentUmask()) != 0) {
    std::string reason = SystemError("cannot set permissions");
    ::close(fd);
    ReleaseBdfFontData(font);
    return Fail(detail, ConvertOpenOutputFailed, reason);
  }
  FontStreamPtr stream = CreateFontStreamOnHandle(fd);
  if (stream == nullptr) {
    ReleaseBdfFontData(font);
    return Fail(detail, ConvertOpenOutputFailed, "out of memory");
  }
  result = WriteOutputFont(font, std::move(stream), detail);
  if (result != ConvertOk) return result;
  errno = 0;
  if (!temporary.RenameTo(output)) {
    return Fail(detail, ConvertWriteFailed, SystemError("cannot replace the output"));
  }
  return ConvertOk;
}

ConvertResult ConvertFontToStream(const std::string& input, FontStreamPtr output,
                                  uint8_t bitOrder, uint8_t byteOrder, uint8_t glyphPad,
                                  uint8_t scanUnit, ConvertDetail* detail) {
  Font font;
  ConvertResult result =
      ReadInputFont(input, {bitOrder, byteOrder, glyphPad, scanUnit}, font, detail);
  if (result != ConvertOk) return result;
  if (output == nullptr) {
    ReleaseBdfFontData(font);
    return Fail(detail, ConvertOpenOutputFailed, "no output stream");
  }
  return WriteOutputFont(font, std::move(output), detail);
}
