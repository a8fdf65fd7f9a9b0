#include "sfnt/sfnt_tables.h"

const TableWriter* SfntNeededTable(const SfntNeeds& needs, SfntTag tag) {
  for (size_t i = 0; i < SfntMaxNeeds; ++i) {
    if (tag != 0 && needs.tags[i] == tag) return needs.tables[i];
  }
  return nullptr;
}
