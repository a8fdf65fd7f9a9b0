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

constexpr SfntTableRow Rows[] = {
    {SfntTagOf("head"), BuildHeadTable, {}},
    {SfntTagOf("hhea"), BuildHheaTable, {}},
    {SfntTagOf("maxp"), BuildMaxpTable, {}},
    {SfntTagOf("OS/2"), BuildOs2Table, {}},
    {SfntTagOf("hmtx"), BuildHmtxTable, {SfntTagOf("hhea")}},
    {SfntTagOf("cmap"), BuildCmapTable, {}},
    {SfntTagOf("name"), BuildNameTable, {}},
    {SfntTagOf("post"), BuildPostTable, {}},
    {SfntTagOf("EBLC"), BuildEblcTable, {}},
    {SfntTagOf("EBDT"), BuildEbdtTable, {}},
    {SfntTagOf("glyf"), BuildGlyfTable, {}},
    {SfntTagOf("loca"), BuildLocaTable, {}},
    {SfntTagOf("gasp"), BuildGaspTable, {}},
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

}  // namespace

std::span<const SfntTableRow> SfntTableRows() { return Rows; }
