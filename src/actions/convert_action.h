#pragma once
// The user action shared by the programs: converting a font file, of any format the table
// reads, into a file of any format it writes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "actions/font_formats.h"
#include "font/glyph_format.h"
#include "platform/font_stream.h"

// The result of converting one file; each failure names the step that failed.
enum ConvertResult : int {
  ConvertOk = 0,
  ConvertOpenInputFailed = 1,
  ConvertReadFailed = 2,
  ConvertOpenOutputFailed = 3,
  ConvertWriteFailed = 4,
};

// Why a conversion failed, for callers that show more than the fixed message.
// The code is the ConvertResult, the reason for example "expected ENCODING" or the
// system's error text, the line the input line of a read failure (0 when not known).
struct ConvertDetail : Failure {
  // What the reason is about when that is neither the input nor the output, such as the
  // directory that could not take the temporary file; empty otherwise.
  std::string path;
  // The folder of the output could not take the temporary file for want of permission
  // (or a read-only file system): the output may be written elsewhere.
  bool folderNotWritable = false;
  // Warnings and notes of a conversion, also of one that succeeded ("warning: ...").
  std::vector<std::string> notes;
  // What was written beyond the format's name ("sizes 14, 16"); empty when nothing more.
  std::string written;
};

// What a file is that no format of the table reads ("not a BDF, HEX, OTB, PCF or PSF font"):
// one no format recognises and that fails as the fallback's text on its first line.
std::string NotAFontText();

// The fixed message of a failed conversion, with the input or output name in it;
// empty for ConvertOk.
std::string ConvertResultMessage(ConvertResult result, const std::string& inputName,
                                 const std::string& outputName);

// What a conversion writes: a format of the table (PCF in the requested layout when none is
// named), as it is or compressed with gzip, enlarged scale times first.
struct OutputForm {
  const FontFormat* format = nullptr;
  bool gzip = false;
  int scale = 1;
  const PsfGlyphOptions* psfGlyphs = nullptr;  // the caller's; none: the console font's own choice
  const std::string* family = nullptr;          // the caller's; none: the font's own family
  // The strike of an input of several sizes (OTB) that is read, by its pixel size; 0 for
  // every strike, each to an output of its own named with its size (x-16.pcf).
  int strike = 0;
  bool lzw = false;  // compress (".Z") data instead, as a re-laid ".Z" file keeps (gzip unset)
};

inline const FontFormat& OutputFormat(const OutputForm& form) {
  return form.format != nullptr ? *form.format : DefaultOutputFormat();
}

// The output stream over an open handle, which it then owns: compressed when form.gzip or
// form.lzw says so. None when memory ran out (the handle is then closed).
FontStreamPtr CreateOutputStreamOnHandle(FileHandle handle, const OutputForm& form);

// The output name of a file: the whole name without a trailing ".gz" or ".Z" and then
// without a font suffix of the format table (".bdf", ".pcf", in any case), then the
// suffix of the form's format (".pcf" when none is named) and ".gz" or ".Z" when compressed. A
// name that ends in the output's own suffix keeps it as it is spelt. So
// "7x14-JISX0201.1976-0.bdf" gives "7x14-JISX0201.1976-0.pcf".
std::string MakeOutputName(const std::string& inputName);
std::string MakeOutputName(const std::string& inputName, const OutputForm& form);

// The compression suffix the name ends in (".gz" or ".Z", with something before it);
// empty when none.
std::string_view CompressionEnding(std::string_view name);

// The form a file is written in under its output name: one re-laid under its own name
// ("x.pcf.gz", "x.pcf.Z" to PCF) keeps the compression its name ends in, so that the name,
// and what fonts.dir lists, is the re-laid font; any other keeps the form asked for.
OutputForm OutputFormForName(std::string_view inputName, const OutputForm& form);

// Reads a font file, in the format its content shows (after any decompression; text that no
// format recognises is read as BDF, whose reader says what is wrong), with its images in the
// given layout: ConvertOk, ConvertOpenInputFailed or ConvertReadFailed.
ConvertResult ReadFontFile(const std::string& input, const GlyphFormat& layout, Font& font,
                           ConvertDetail* detail);

// ReadFontFile over an open input stream, which is closed here; format, when given, is
// set to the row the content was read as (none when it was refused as another format).
ConvertResult ReadFontStream(FontStreamPtr stream, const GlyphFormat& layout, Font& font,
                             ConvertDetail* detail, const FontFormat** format = nullptr);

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

// As ConvertFontFile with several inputs, the sizes of one family, into one output of a
// format that holds several (its writeSizes); an input that fails names itself in
// detail->path.
ConvertResult ConvertFontFamily(const std::vector<std::string>& inputs, const std::string& output,
                                const GlyphFormat& format, ConvertDetail* detail = nullptr,
                                const OutputForm& form = {});

// As ConvertFontFile, into an open output stream, which is closed here; a null stream is
// ConvertOpenOutputFailed. The stream itself compresses or not: form.gzip is not looked at.
ConvertResult ConvertFontToStream(const std::string& input, FontStreamPtr output,
                                  const GlyphFormat& format, ConvertDetail* detail = nullptr,
                                  const OutputForm& form = {});
