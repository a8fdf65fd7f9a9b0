#include "sfnt/gasp_table.h"

void BuildGaspTable(const SfntPlan&, const SfntNeeds&, TableWriter& out) {
  SfntPutRecord(out, GaspTable{});
}
