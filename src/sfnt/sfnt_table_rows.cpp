#include "sfnt/sfnt_table_rows.h"

#include <iterator>

#include "sfnt/cmap_table.h"
#include "sfnt/ebdt_table.h"
#include "sfnt/eblc_table.h"
#include "sfnt/gasp_table.h"
#include "sfnt/glyf_table.h"
#include "sfnt/head_table.h"
#include "sfnt/hhea_table.h"
#include "sfnt/hmtx_table.h"
#include "sfnt/loca_table.h"
#include "sfnt/maxp_table.h"
#include "sfnt/name_table.h"
#include "sfnt/os2_table.h"
#include "sfnt/post_table.h"

namespace {

// The tables of bitmaps first, so that they are built while the outlines are traced.
constexpr SfntTableRow Rows[] = {
    {SfntTagOf("cmap"), BuildCmapTable, {}},
    {SfntTagOf("name"), BuildNameTable, {}},
    {SfntTagOf("EBLC"), BuildEblcTable, {}},
    {SfntTagOf("EBDT"), BuildEbdtTable, {}},
    {SfntTagOf("gasp"), BuildGaspTable, {}},
    {SfntTagOf("head"), BuildHeadTable, {}, true},
    {SfntTagOf("hhea"), BuildHheaTable, {}, true},
    {SfntTagOf("maxp"), BuildMaxpTable, {}, true},
    {SfntTagOf("OS/2"), BuildOs2Table, {}, true},
    {SfntTagOf("hmtx"), BuildHmtxTable, {SfntTagOf("hhea")}, true},
    {SfntTagOf("post"), BuildPostTable, {}, true},
    {SfntTagOf("glyf"), BuildGlyfTable, {}, true, TakeGlyfPieces},
    {SfntTagOf("loca"), BuildLocaTable, {}, true},
};

constexpr bool EachNeedComesFirst() {
  for (size_t i = 0; i < std::size(Rows); ++i) {
    for (SfntTag need : Rows[i].needs) {
      if (need == 0) continue;
      bool above = false;
      for (size_t k = 0; k < i; ++k) above = above || Rows[k].tag == need;
      if (!above) return false;
    }
  }
  return true;
}
static_assert(EachNeedComesFirst(), "a table's row comes after the rows of the tables it needs");

constexpr bool OutlineReadersLast() {
  for (size_t i = 1; i < std::size(Rows); ++i) {
    if (Rows[i - 1].readsOutlines && !Rows[i].readsOutlines) return false;
  }
  return true;
}
static_assert(OutlineReadersLast(), "the rows that read the outlines come after all the others");

}  // namespace

std::span<const SfntTableRow> SfntTableRows() { return Rows; }
