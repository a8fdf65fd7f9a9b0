#pragma once
// Small BDF files assembled from parts for the reader tests, and a one-call read.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bdf/bdf_reader.h"
#include "platform/font_stream.h"
#include "support/font_builder.h"

namespace bdftext {

// One glyph block; rows are the hex lines between BITMAP and ENDCHAR.
inline std::string Glyph(const std::string& name, const std::string& encoding,
                         const std::string& bbx, const std::vector<std::string>& rows,
                         const std::string& dwidth = "8 0", const std::string& extraLines = "") {
  // The arguments go in as given, so a test can pass malformed fields. extraLines must end with
  // its own newline, because BITMAP follows it directly.
  std::string text = "STARTCHAR " + name + "\nENCODING " + encoding + "\nSWIDTH 500 0\nDWIDTH " +
                     dwidth + "\nBBX " + bbx + "\n" + extraLines + "BITMAP\n";
  for (const std::string& row : rows) text += row + "\n";
  return text + "ENDCHAR\n";
}

// A whole font; counts not set are taken from the lines given.
struct Font {
  std::string header = "STARTFONT 2.1\nFONT -test-font\nSIZE 12 75 75\nFONTBOUNDINGBOX 8 8 0 0\n";
  std::vector<std::string> properties = {"FONT_ASCENT 6", "FONT_DESCENT 2"};
  std::optional<int> propertyCount;
  // The box is 3 pixels wide, so the top three bits of each row count: E0 gives 111 and 40 gives
  // 010.
  std::vector<std::string> glyphs = {Glyph("A", "65", "3 2 0 0", {"E0", "40"})};
  std::optional<int> charCount;
  std::string tail = "ENDFONT\n";

  std::string Text() const {
    // The defaults give STARTPROPERTIES 2 and CHARS 1. Setting a count changes only the number
    // printed, which lets a test make it disagree with the lines that follow.
    std::string text = header + "STARTPROPERTIES " +
                       std::to_string(propertyCount.value_or(static_cast<int>(properties.size()))) +
                       "\n";
    for (const std::string& line : properties) text += line + "\n";
    text += "ENDPROPERTIES\nCHARS " +
            std::to_string(charCount.value_or(static_cast<int>(glyphs.size()))) + "\n";
    for (const std::string& glyph : glyphs) text += glyph;
    return text + tail;
  }
};

struct ReadResult {
  StatusCode status = 0;
  ::Font font;
  Failure error;
};

inline ReadResult Read(const std::string& text, GlyphFormat format = {}) {
  ReadResult result;
  FontStreamPtr stream =
      OpenFontStreamOnMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  result.status = ReadBdfFont(result.font, *stream, format.bitOrder, format.byteOrder,
                              format.glyphPad, format.scanUnit, &result.error);
  return result;
}

inline std::vector<uint8_t> Image(const ::Font& font, size_t glyphIndex) {
  return testsupport::ImageOf(font, glyphIndex);
}

// The value of the (last) property of that name; found is false when there is none.
inline int32_t Property(const ::Font& font, const char* name, bool* found = nullptr,
                        bool* isString = nullptr) {
  const FontInfo& info = font.fontInfo;
  // Testing before decrementing lets the unsigned index run down to 0 without wrapping, and skips
  // an empty list.
  for (size_t i = info.properties.size(); i-- > 0;) {
    const char* text = AtomName(info.properties[i].nameAtom);
    if (text && std::string(text) == name) {
      if (found) *found = true;
      if (isString) *isString = info.propertyIsString[i] != 0;
      return info.properties[i].value;
    }
  }
  // isString is left untouched here, so callers need to initialise it or check found first.
  if (found) *found = false;
  return 0;
}

inline std::string StringProperty(const ::Font& font, const char* name) {
  bool found = false, isString = false;
  const int32_t value = Property(font, name, &found, &isString);
  if (!found || !isString) return "<none>";
  const char* text = AtomName(static_cast<Atom>(value));
  return text ? text : "<bad atom>";
}

}  // namespace bdftext
