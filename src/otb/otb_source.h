#pragma once
// What the OTB writer is given: the fonts of a family, one per size.
#include <string>

#include "font/font_model.h"

// One size of the family; name says which input it came from in messages.
struct OtbStrikeSource {
  const Font* font = nullptr;
  std::string name;
};
