#pragma once
// Working state of one BDF read and the steps that share it.
#include <cstdint>
#include <string>

#include "bdf/bdf_lines.h"
#include "font/font_model.h"
#include "platform/failure.h"

constexpr int32_t MaxBdfGlyphNameLength = 99;
constexpr int32_t NoPropertyEntry = -1;

struct BdfReadState {
  explicit BdfReadState(FontStream& stream) : lines(stream) {}
  BdfLineReader lines;

  std::string fontLineName;
  float sizeInPoints = 0.0f;
  int32_t xResolution = 0;
  int32_t yResolution = 0;
  int32_t digitGlyphCount = 0;
  int32_t digitAdvanceSum = 0;
  int32_t xGlyphHeight = 0;
  bool seenPointSize = false;
  bool seenFont = false;
  bool seenWeight = false;
  bool seenResolution = false;
  bool seenResolutionX = false;
  bool seenResolutionY = false;
  bool seenXHeight = false;
  bool seenQuadWidth = false;
  // Indices into the font's properties (the array may still grow while they are set).
  int32_t xHeightEntry = NoPropertyEntry;
  int32_t weightEntry = NoPropertyEntry;
  int32_t quadWidthEntry = NoPropertyEntry;
  bool ascentGiven = false;
  bool descentGiven = false;
  bool defaultGiven = false;
  int64_t sizeLine = 0;  // where the SIZE line stood, for faults found in its values later

  // Why the read failed and the physical line it was found on (0: no one line).
  Failure failure;
};

bool ReadBdfHeader(BdfReadState& state);
bool ReadBdfProperties(Font& font, BdfReadState& state);
// Images come out in the given bit order and glyph pad; the byte order of a scan unit is
// applied to the whole font afterwards.
bool ReadBdfCharacters(Font& font, BdfReadState& state, uint8_t bitOrder, uint8_t glyphPad);
// The BITMAP rows and ENDCHAR line of a glyph whose metrics are set. totals gathers the
// image bytes for glyph pads 1, 2, 4 and 8.
bool ReadGlyphBitmap(Glyph& glyph, GlyphImageStore& images, BdfReadState& state, uint8_t bitOrder,
                     uint8_t glyphPad, int64_t totals[4]);
