#pragma once
// The font formats the programs read and write, one row each. A new format is a folder of
// its own (its reader and writer) and one row here.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "font/font_model.h"
#include "font/glyph_format.h"
#include "platform/failure.h"
#include "platform/font_stream.h"
#include "psf/psf_glyph_choice.h"

// What a writer may be told besides the font: the glyphs a console font takes (none: its
// own choice), the family name of a font that has one (none: the font's own), where the
// warnings of a write that succeeds go (none: dropped), and where it says what it wrote
// beyond the format's name, such as an OTB's sizes (none: dropped).
struct FontWriteOptions {
  const PsfGlyphOptions* psfGlyphs = nullptr;
  const std::string* family = nullptr;
  std::vector<std::string>* notes = nullptr;
  std::string* written = nullptr;
};

// The options of the converter that act on a format's output, for the options column of
// its row: an option a format does not take is refused as doing nothing.
enum FormatTakes : unsigned {
  TakesLayout = 1,  // --glyph-pad, --scan-unit, --bit-order, --byte-order
  TakesGzip = 2,    // --gzip: the format's readers take gzip data
  TakesGlyphs = 4,  // --glyphs
  TakesForce = 8,   // -f: an existing output is kept unless forced
  TakesFamily = 16, // --family: the font written carries a family name
};

struct FontFormat {
  const char* name;    // as --to takes it: "pcf"
  const char* suffix;  // of the files written in it, before any ".gz": ".pcf"
  // Whether the first bytes of a file's (decoded) content are of this format; none for a
  // format that is only written.
  bool (*recognise)(const uint8_t* head, size_t n);
  // Reads a whole font with its images in the given layout: 85, or a failure status with
  // failure filled (nothing left in the font); none for a format that is only written.
  StatusCode (*read)(Font& font, FontStream& stream, const GlyphFormat& layout, Failure* failure);
  // Writes the font: 85, or a failure status with failure filled.
  StatusCode (*write)(const Font& font, FontStream& stream, const FontWriteOptions& options,
                      Failure* failure);
  // Whether a file may be re-laid over itself: its reader takes all of it in before the
  // output replaces it, and the file is not a source someone edits.
  bool relaysInPlace;
  // Read line by line: the reader itself names the line where the input failed and why.
  bool text;
  // What a failed read is called when the reader gave no reason.
  const char* invalidText;
  // What --to=name writes, for the converter's help.
  const char* help;
  // Writes several fonts, the sizes of one family, as one file (names say which input each
  // came from in messages); none for a format of one font a file.
  StatusCode (*writeSizes)(const Font* const* fonts, const std::string* names, size_t count,
                           FontStream& stream, const FontWriteOptions& options,
                           Failure* failure) = nullptr;
  // The FormatTakes options that act on this format's output.
  unsigned takes = 0;
  // For a format of several sizes in one file: reads the size of ppem pixels (0: the
  // file's first), and lists the sizes the file holds (false with failure filled when it
  // is not a file of this format).
  StatusCode (*readSize)(Font& font, FontStream& stream, const GlyphFormat& layout, int ppem,
                         Failure* failure) = nullptr;
  bool (*listSizes)(FontStream& stream, std::vector<int>& ppems, Failure* failure) = nullptr;
};

std::span<const FontFormat> FontFormats();

// The format --to names; none for a name no row has.
const FontFormat* FindFontFormat(std::string_view name);

// The format read when no row recognises the content: BDF text, which may begin with a
// comment; a failure on its first line is then "not a BDF, ... or PSF font".
const FontFormat& FallbackInputFormat();

// The format whose recogniser takes the stream's first bytes (after decompression, left in
// the stream); none when no row does.
const FontFormat* RecogniseFontFormat(FontStream& stream);

// The output format of a conversion when none is asked for.
const FontFormat& DefaultOutputFormat();

// The format's name as messages write it: "PCF".
std::string FontFormatTitle(const FontFormat& format);
