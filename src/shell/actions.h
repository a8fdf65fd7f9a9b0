#pragma once
// The user actions shared by the programs: converting fonts (BDF or PCF in) to PCF or BDF
// files.
#include <cstdint>
#include <string>
#include <vector>

#include "font/glyph_format.h"
#include "platform/font_stream.h"
#include "psf/psf_glyph_choice.h"

// The result of converting one file; each failure names the step that failed.
enum ConvertResult : int {
  ConvertOk = 0,
  ConvertOpenInputFailed = 1,
  ConvertReadFailed = 2,
  ConvertOpenOutputFailed = 3,
  ConvertWriteFailed = 4,
};

// Why a conversion failed, for callers that show more than the fixed message.
struct ConvertDetail {
  std::string reason;  // for example "expected ENCODING" or the system's error text
  int64_t line = 0;    // input line of a read failure; 0 when not known
  // What the reason is about when that is neither the input nor the output, such as the
  // directory that could not take the temporary file; empty otherwise.
  std::string path;
  // Warnings and notes of a conversion, also of one that succeeded ("warning: ...").
  std::vector<std::string> notes;
};

// The fixed message of a failed conversion, with the input or output name in it;
// empty for ConvertOk.
std::string ConvertResultMessage(ConvertResult result, const std::string& inputName,
                                 const std::string& outputName);

// What a conversion writes: PCF in the requested layout, BDF 2.1 text or a PSF2 console
// font of the chosen glyphs; as it is or compressed with gzip; enlarged scale times first.
struct OutputForm {
  bool bdf = false;
  bool gzip = false;
  bool psf = false;
  int scale = 1;
  const PsfGlyphOptions* psfGlyphs = nullptr;  // the caller's; null: the automatic choice
};

// The output stream over an open handle, which it then owns: compressed when form.gzip says
// so. None when memory ran out (the handle is then closed).
FontStreamPtr CreateOutputStreamOnHandle(FileHandle handle, const OutputForm& form);

// The name up to its first '.' (the whole name when it has none), then ".pcf".
std::string MakeOutputName(const std::string& inputName);
// The same with the suffix of the form: ".pcf", ".bdf" or ".psf", then ".gz" when compressed.
std::string MakeOutputName(const std::string& inputName, const OutputForm& form);

// Reads the font input, BDF or PCF as its content shows (after any decompression), and
// writes it to output in the form asked for, PCF images in the given layout. An existing
// output is replaced only by a complete new file (keeping its permission bits); on any
// failure it is left as it was and no other file is left behind. A symbolic link stays a
// link: the file it leads to is replaced. An output that is not a regular file (a FIFO, a
// device) is written in place. An output that is the input file itself is refused, except
// for a PCF re-laid as PCF in a regular file: the input is read whole before the output
// replaces it, and the font it holds is kept.
ConvertResult ConvertFontFile(const std::string& input, const std::string& output,
                              const GlyphFormat& format, ConvertDetail* detail = nullptr,
                              const OutputForm& form = {});

// As ConvertFontFile, into an open output stream, which is closed here; a null stream is
// ConvertOpenOutputFailed. The stream itself compresses or not: form.gzip is not looked at.
ConvertResult ConvertFontToStream(const std::string& input, FontStreamPtr output,
                                  const GlyphFormat& format, ConvertDetail* detail = nullptr,
                                  const OutputForm& form = {});
