#pragma once
// The names of a font's glyphs, kept by the font itself rather than interned: a font of
// 57,000 glyphs would otherwise fill the process-wide atom table with names nothing looks
// up. The names lie one after the other, each followed by a zero byte, which is also the
// layout of a PCF name pool.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct GlyphNames {
  std::vector<char> pool;        // every name followed by a zero byte
  std::vector<uint32_t> starts;  // where each glyph's name begins in pool
  bool operator==(const GlyphNames&) const = default;
};

inline size_t GlyphNameCount(const GlyphNames& names) { return names.starts.size(); }

// Name i without its zero byte (i below the count).
inline std::string_view GlyphName(const GlyphNames& names, size_t i) {
  const size_t start = names.starts[i];
  const size_t end = i + 1 < names.starts.size() ? names.starts[i + 1] : names.pool.size();
  return {names.pool.data() + start, end - start - 1};
}

// Name i as a zero-terminated string.
inline const char* GlyphNameText(const GlyphNames& names, size_t i) {
  return names.pool.data() + names.starts[i];
}

// Appends the name of the next glyph; it holds no zero byte. Throws std::bad_alloc when
// memory runs out, and when the pool would pass 4 GiB.
void AddGlyphName(GlyphNames& names, std::string_view name);

// The same names with name i replaced.
GlyphNames WithGlyphName(const GlyphNames& names, size_t i, std::string_view name);

// The name of a glyph of a Unicode code point: "uni00C1" within 16 bits, "u1F600" beyond;
// written into text, which the result points into.
std::string_view CodePointGlyphName(uint32_t codePoint, char (&text)[16]);
