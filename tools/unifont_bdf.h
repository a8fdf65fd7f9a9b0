#pragma once
// Unifont as BDF 2.1, made by the project's own .hex reader and BDF writer: for the hex2bdf
// tool, the benchmarks and the tests that start from Unifont's BDF. The narrow form keeps
// only the 8-pixel-wide glyphs, each box cropped to its ink: a terminal font whose glyphs
// the BDF reader has to pad back to the cell, as it does for real terminal fonts.
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "actions/convert_action.h"
#include "bdf/bdf_writer.h"
#include "font/font_assembly.h"
#include "font/glyph_geometry.h"
#include "font/glyph_ink.h"
#include "font/glyph_relayout.h"

namespace unifontbdf {

// The 8-wide glyphs of a font read in the plain layout, each cropped to its ink, with the
// font's properties and cell.
inline bool NarrowCropped(const Font& wide, Font& narrow, std::string* error) {
  FontAssembly assembly(GlyphFormat{});
  const FontInfo& info = wide.fontInfo;
  for (int32_t i = 0; i < info.propertyCount; ++i) {
    const FontProperty& p = info.properties[static_cast<size_t>(i)];
    const std::string_view name = AtomName(p.nameAtom);
    if (name == "WEIGHT") continue;  // worked out again
    if (info.propertyIsString[static_cast<size_t>(i)] != 0) {
      assembly.AddString(name, AtomName(static_cast<Atom>(p.value)));
    } else {
      assembly.AddInteger(name, p.value);
    }
  }
  assembly.SetCell(info.cellAscent, info.cellDescent);
  const BitmapFont& glyphs = *wide.bitmapFont;
  std::vector<int32_t> placeOf(glyphs.glyphs.size(), -1);
  for (size_t i = 0; i < glyphs.glyphs.size(); ++i) {
    const Glyph& g = glyphs.glyphs[i];
    const CharMetrics& m = g.glyphMetrics;
    if (m.advance != 8) continue;
    CharMetrics ink;
    ComputeGlyphInk(wide, g, ink);
    std::vector<uint8_t> rows;
    CharMetrics box{0, 0, 8, 0, 0, 0};
    if (ink.rightBearing > ink.leftBearing && ink.ascent + ink.descent > 0) {
      box = CharMetrics{ink.leftBearing, ink.rightBearing, 8, ink.ascent, ink.descent, 0};
      // The cell is one byte a row: the ink box's rows are that byte shifted to its left edge.
      for (int32_t y = m.ascent - ink.ascent; y < m.ascent + ink.descent; ++y) {
        rows.push_back(static_cast<uint8_t>(g.bitmap[y] << (ink.leftBearing - m.leftBearing)));
      }
    }
    placeOf[i] = assembly.AddGlyph(box, rows.empty() ? nullptr : rows.data(),
                                   GlyphName(glyphs.extra->names, i), 500);
  }
  for (uint32_t code = 0; code <= 0xFFFF; ++code) {
    const int32_t entry = EncodingIndexOfCode(info, code);
    const Glyph* g = entry < 0 ? nullptr : glyphs.encodingTable[static_cast<size_t>(entry)];
    if (g == nullptr) continue;
    const int32_t place = placeOf[static_cast<size_t>(GlyphIndex(glyphs, g))];
    if (place >= 0) assembly.AddCode(code, place);
  }
  if (info.defaultChar != 0xFFFF) assembly.SetDefaultChar(info.defaultChar);
  std::string why;
  if (assembly.Finish(narrow, why)) return true;
  if (error) *error = why;
  return false;
}

// Unifont read from its .hex file, whole or in the narrow form.
inline bool ReadUnifont(const std::string& hexPath, bool narrowCropped, Font& font,
                        std::string* error) {
  ConvertDetail detail;
  Font wide;
  if (ReadFontFile(hexPath, GlyphFormat{}, wide, &detail) != ConvertOk) {
    if (error) *error = hexPath + ": " + detail.reason;
    return false;
  }
  if (!narrowCropped) {
    font = std::move(wide);
    return true;
  }
  return NarrowCropped(wide, font, error);
}

// Writes the font's BDF text to the file; false with a reason.
inline bool WriteBdf(const Font& font, const std::string& bdfPath, std::string* error) {
  FontStreamPtr out = CreateFontFile(bdfPath.c_str());
  Failure failure;
  const bool ok = out != nullptr && WriteBdfFont(font, *out, &failure) == StatusSuccess;
  const bool closed = out != nullptr && CloseFontFile(std::move(out)) == 0;
  if (ok && closed) return true;
  if (error) *error = "cannot write " + bdfPath + (failure.reason.empty() ? "" : ": " + failure.reason);
  return false;
}

// Reads IN (.hex) and writes OUT (.bdf): false with a reason on any failure.
inline bool ConvertHexFileToBdf(const std::string& hexPath, const std::string& bdfPath,
                                std::string* error, bool narrowCropped = false) {
  Font font;
  return ReadUnifont(hexPath, narrowCropped, font, error) && WriteBdf(font, bdfPath, error);
}

// The BDF text of the .hex file; empty when it cannot be read.
inline std::string UnifontBdfText(const std::string& hexPath, bool narrowCropped = false) {
  Font font;
  if (!ReadUnifont(hexPath, narrowCropped, font, nullptr)) return {};
  const int fd = memfd_create("unifont-bdf", 0);
  if (fd < 0) return {};
  const int streamFd = dup(fd);
  FontStreamPtr out = streamFd >= 0 ? CreateFontStreamOnHandle(streamFd) : nullptr;
  std::string text;
  if (out != nullptr && WriteBdfFont(font, *out) == StatusSuccess && CloseFontFile(std::move(out)) == 0) {
    const off_t size = lseek(fd, 0, SEEK_END);
    text.resize(size > 0 ? static_cast<size_t>(size) : 0);
    if (pread(fd, text.data(), text.size(), 0) != size) text.clear();
  }
  close(fd);
  return text;
}

}  // namespace unifontbdf
