#include "font/glyph_names.h"

#include <new>

void AddGlyphName(GlyphNames& names, std::string_view name) {
  const size_t start = names.pool.size();
  if (name.size() >= UINT32_MAX - start) throw std::bad_alloc();
  names.starts.push_back(static_cast<uint32_t>(start));
  names.pool.insert(names.pool.end(), name.begin(), name.end());
  names.pool.push_back('\0');
}

// Rebuilds the pool because a new length shifts all later offsets.
GlyphNames WithGlyphName(const GlyphNames& names, size_t i, std::string_view name) {
  GlyphNames changed;
  for (size_t k = 0; k < GlyphNameCount(names); ++k)
    AddGlyphName(changed, k == i ? name : GlyphName(names, k));
  return changed;
}

std::string_view CodePointGlyphName(uint32_t codePoint, char (&text)[16]) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  size_t n = 0;
  const int digits = codePoint > 0xFFFFF ? 6 : codePoint > 0xFFFF ? 5 : 4;
  for (const char c : std::string_view(codePoint > 0xFFFF ? "u" : "uni")) text[n++] = c;
  for (int d = digits - 1; d >= 0; --d) text[n++] = Digits[(codePoint >> (4 * d)) & 0xF];
  return {text, n};
}
