#pragma once
// A font's family and style as OpenType names and classes, from its WEIGHT_NAME, SLANT
// and SETWIDTH_NAME (or the XLFD fields of its FONT name).
#include <cstdint>
#include <string>

#include "font/font_model.h"

struct SfntStyle {
  std::string family;          // FAMILY_NAME
  std::string legacyFamily;    // the family with the style words outside the four basic styles
  std::string subfamily;       // one of Regular, Bold, Italic, Bold Italic
  std::string fullStyle;       // every style word, "Regular" when there is none
  uint16_t weightClass = 400;  // 100 to 900
  uint16_t widthClass = 5;     // 1 to 9
  bool bold = false;
  bool italic = false;  // italic or oblique
  bool oblique = false;
};

SfntStyle SfntStyleOf(const FontInfo& info);

// Gives the style another family name; the style words that the legacy family carries
// stay on it.
void RenameSfntFamily(SfntStyle& style, const std::string& family);
