#include "sfnt/post_table.h"

#include <algorithm>

#include "font/font_properties.h"
#include "sfnt/sfnt_metrics.h"

namespace {

PostTable PostOf(const SfntPlan& plan) {
  PostTable post;
  // ITALIC_ANGLE counts 1/64 degrees from the 3 o'clock direction; post counts degrees
  // from the vertical, negative leaning right.
  int32_t angle = 0;
  if (auto value = FontIntegerProperty(SfntPrimary(plan).font->fontInfo, "ITALIC_ANGLE")) {
    angle = std::clamp(*value / 64 - 90, -89, 89);
  }
  post.italicAngle = static_cast<int32_t>(static_cast<uint32_t>(angle) << 16);
  post.underlinePosition = SfntClamp16(SfntUnderlinePosition(plan));
  post.underlineThickness = SfntClamp16(SfntUnderlineThickness(plan));
  post.isFixedPitch = SfntFixedPitch(plan) ? 1 : 0;
  return post;
}

}  // namespace

void BuildPostTable(const SfntPlan& plan, const SfntNeeds&, TableWriter& out) {
  SfntPutRecord(out, PostOf(plan));
}
