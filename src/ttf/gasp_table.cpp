#include "ttf/gasp_table.h"

#include "ttf/table_bytes.h"

GaspTable PixelOutlineGasp() {
  GaspTable gasp;
  gasp.ranges.push_back({0xFFFF, GaspDoGray | GaspSymmetricSmoothing});
  return gasp;
}

void WriteGaspTable(const GaspTable& gasp, std::vector<uint8_t>& out) {
  TablePut16(out, gasp.version);
  TablePut16(out, static_cast<uint32_t>(gasp.ranges.size()));
  for (const GaspRange& range : gasp.ranges) {
    TablePut16(out, range.rangeMaxPpem);
    TablePut16(out, range.behavior);
  }
}
