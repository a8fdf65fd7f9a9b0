#include "sfnt/post_table.h"

#include "sfnt/sfnt_metrics.h"

namespace {

PostTable PostOf(const SfntPlan& plan) {
  PostTable post;
  post.italicAngle = SfntItalicAngle(plan);
  post.underlinePosition = SfntClamp16(SfntUnderlinePosition(plan));
  post.underlineThickness = SfntClamp16(SfntUnderlineThickness(plan));
  post.isFixedPitch = SfntFixedPitch(plan) ? 1 : 0;
  return post;
}

}  // namespace

void BuildPostTable(const SfntPlan& plan, const SfntNeeds&, TableWriter& out) {
  SfntPutRecord(out, PostOf(plan));
}
