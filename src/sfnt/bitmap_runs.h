#pragma once
// How a strike's glyphs are split into EBLC index subtables. EBLC and EBDT both follow this
// one layout (with the bytes ebdt_table.h says each image takes), so EBLC's offsets match the
// images EBDT holds without either table reading the other.
#include <cstdint>
#include <vector>

#include "sfnt/sfnt_plan.h"

enum class SfntRunForm {
  Constant,  // consecutive ids of one box: index format 2, images alone (image format 5)
  Sparse,    // ids with gaps, of one box: index format 5, images alone
  Varied,    // consecutive ids: index format 1 or 3, small metrics before each image (format 2)
};

// Glyph ids of one index subtable.
struct SfntIndexRun {
  SfntRunForm form = SfntRunForm::Varied;
  std::vector<uint16_t> glyphs;  // ascending; consecutive unless Sparse
};

// The strike's runs in glyph-id order: all of one box in one (sparse when the ids have
// gaps), else consecutive ranges, with long runs of one box each a run of their own.
std::vector<SfntIndexRun> SfntIndexRuns(const SfntStrike& strike);

// Bit-aligned image bytes of a glyph of this box.
inline uint32_t SfntImageBytes(const SfntGlyphMetrics& m) {
  return (uint32_t{m.width} * m.height + 7) / 8;
}
