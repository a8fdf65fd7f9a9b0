#pragma once
// One entry of a font directory's name table: a font name and the file it is in. The texts
// lie in the table's arena, each followed by a NUL.
#include <cstdint>
#include <string_view>

struct FontNameEntry {
  std::string_view name;      // the font name, up to its first NUL
  int16_t length = 0;         // characters of name
  int16_t dashCount = 0;      // '-' characters in name
  std::string_view fileName;  // relative to the directory
};
