#include "cli/font_info_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "actions/convert_action.h"
#include "cli/convert_failure_line.h"
#include "cli/font_info_report.h"
#include "pcf/pcf_font_reader.h"
#include "pcf/pcf_format.h"

namespace {

constexpr GlyphFormat ReadLayout{HighBitFirst, HighByteFirst, 1, 1};

// The report of one file, or false with the failure filled.
bool DescribeFile(const std::string& file, std::string& report, ConvertResult& result,
                  ConvertDetail& detail) {
  FontFileFacts facts;
  facts.file = file;
  errno = 0;
  FontStreamPtr stream = OpenFontFile(file == "-" ? "/dev/stdin" : file.c_str(), facts.compression);
  if (stream == nullptr) {
    result = ConvertOpenInputFailed;
    detail.reason = errno != 0 ? std::strerror(errno) : "cannot open";
    return false;
  }
  // Read once into memory: standard input cannot be read again for a PCF file's layout.
  ByteBuffer bytes;
  if (!ReadWholePcfStream(*stream, bytes, &detail)) {
    result = ConvertReadFailed;
    return false;
  }
  CloseFontFile(std::move(stream));
  Font font;
  result = ReadFontStream(OpenFontStreamOnMemory(bytes.data(), bytes.size()), ReadLayout, font,
                          &detail, &facts.format);
  if (result != ConvertOk) return false;
  PcfFileLayout pcf;
  if (IsPcfContent(bytes.data(), bytes.size())) {
    if (!ReadPcfFileLayout(bytes.data(), bytes.size(), pcf, &detail)) {
      result = ConvertReadFailed;
      return false;
    }
    facts.pcf = &pcf;
  }
  PsfHeaderFacts psf;
  if (ReadPsfHeaderFacts(bytes.data(), bytes.size(), psf)) facts.psf = &psf;
  OtbFileFacts otb;
  std::string why;
  if (IsOtbContent(bytes.data(), bytes.size()) && ReadOtbFileFacts(bytes.data(), bytes.size(), otb, why))
    facts.otb = &otb;
  report = FontInfoReport(facts, font);
  return true;
}

}  // namespace

int RunFontInfo(const std::vector<std::string>& files) {
  bool allOk = true;
  bool first = true;
  for (const std::string& file : files) {
    const std::string input = file == "-" ? "standard input" : file;
    std::string report;
    ConvertResult result = ConvertOk;
    ConvertDetail detail;
    bool ok = false;
    // Caught for each file, so a font too large for memory does not stop the ones after it.
    try {
      ok = DescribeFile(file, report, result, detail);
    } catch (const std::bad_alloc&) {
      result = ConvertReadFailed;
      detail.reason = "out of memory";
    }
    if (!ok) {
      // Pushes out the reports so far, so that the failure line follows them when both streams
      // share a terminal.
      std::fflush(stdout);
      std::fputs(ConvertFailureLine(result, input, "", detail).c_str(), stderr);
      allOk = false;
      continue;
    }
    // Written before a report rather than after it, so a failed file leaves no stray blank line.
    if (!first) std::fputc('\n', stdout);
    first = false;
    std::fputs(report.c_str(), stdout);
  }
  return std::fflush(stdout) == 0 && allOk ? 0 : 1;
}
