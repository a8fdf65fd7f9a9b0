#include "ttf/ttf_plan.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>

#include "otb/otb_plan.h"
#include "platform/available_processors.h"
#include "platform/spread_thread.h"
#include "ttf/pixel_contours.h"

namespace {

constexpr int32_t MaxUnitsPerEm = 16384;
constexpr int32_t MinUnitsPerEm = 16;

bool Fail(Failure* failure, std::string reason) {
  if (failure != nullptr) failure->reason = std::move(reason);
  return false;
}

// The strike of the first source: its glyphs are the outlines.
size_t OutlineStrike(const SfntPlan& plan, const Font* first) {
  for (size_t s = 0; s < plan.strikes.size(); ++s) {
    if (plan.strikes[s].font == first) return s;
  }
  return plan.primary;
}

// Glyphs a worker traces at a time: enough that handing them out costs nothing, few
// enough that the workers end together.
constexpr uint32_t ChunkGlyphs = 64;
constexpr unsigned MostWorkers = 8;
constexpr uint32_t NoGlyph = UINT32_MAX;
constexpr uint32_t TooLarge = UINT32_MAX - 1;  // the table would pass loca's 32-bit offsets

}  // namespace

// Traces and encodes the glyph ids of the outline strike into plan.outlines, in chunks on
// a few threads, each chunk a piece of the glyf table of its own (so no worker waits for
// another, and nothing is copied into one table); each glyph's box and end within its piece
// go straight to their places. The threads start with the job; Finish has the calling
// thread trace what is left, then makes the ends offsets into the whole table.
struct TtfOutlineJob {
  struct ChunkTotals {
    uint64_t points = 0;
    uint16_t maxPoints = 0;
    uint16_t maxContours = 0;
  };

  const SfntStrike& outline;
  uint32_t glyphCount;
  TtfPlan& plan;
  uint32_t chunks;
  std::vector<ChunkTotals> totals;  // by chunk
  std::atomic<uint32_t> nextChunk{0};
  std::mutex failing;
  uint32_t refused = NoGlyph;  // the first glyph id an outline cannot hold
  std::exception_ptr error;
  std::vector<std::unique_ptr<SpreadThread>> threads;

  TtfOutlineJob(const SfntStrike& strike, uint32_t count, TtfPlan& into)
      : outline(strike), glyphCount(count), plan(into),
        chunks((count + ChunkGlyphs - 1) / ChunkGlyphs), totals(chunks) {
    GlyfOutlines& outlines = plan.outlines;
    outlines.pieces.resize(chunks);
    outlines.boxes.resize(glyphCount);
    outlines.offsets.assign(size_t{glyphCount} + 1, 0);
    // The processors this process may use (taskset, a container), not all the machine's.
    const unsigned workers = std::max(
        1u, std::min({static_cast<unsigned>(AvailableProcessors()), MostWorkers, chunks}));
    for (unsigned i = 1; i < workers; ++i) {
      try {
        threads.push_back(std::make_unique<SpreadThread>([this] { Work(); }));
      } catch (const std::system_error&) {
        break;  // fewer threads then
      }
    }
  }
  TtfOutlineJob(const TtfOutlineJob&) = delete;
  TtfOutlineJob& operator=(const TtfOutlineJob&) = delete;
  ~TtfOutlineJob() {
    nextChunk = chunks;  // no more chunks handed out; those begun end
    for (auto& t : threads) t->Join();
  }

  // The glyph id an outline cannot hold, TooLarge, or NoGlyph. A chunk that ran out of
  // memory is rethrown here.
  uint32_t Finish() {
    Work();
    for (auto& t : threads) t->Join();
    threads.clear();
    if (error) std::rethrow_exception(error);
    if (refused != NoGlyph) return refused;
    GlyfOutlines& outlines = plan.outlines;
    uint64_t base = 0;
    for (uint32_t chunk = 0; chunk < chunks; ++chunk) {
      const uint32_t end = std::min(glyphCount, (chunk + 1) * ChunkGlyphs);
      for (uint32_t g = chunk * ChunkGlyphs; g < end; ++g)
        outlines.offsets[g + 1] = static_cast<uint32_t>(base + outlines.offsets[g + 1]);
      base += outlines.pieces[chunk].bytes.size();
      if (base > UINT32_MAX) return TooLarge;
      const ChunkTotals& t = totals[chunk];
      plan.points += t.points;
      outlines.maxPoints = std::max(outlines.maxPoints, t.maxPoints);
      outlines.maxContours = std::max(outlines.maxContours, t.maxContours);
    }
    return NoGlyph;
  }

  void Record(uint32_t bad, std::exception_ptr failed) {
    std::lock_guard<std::mutex> lock(failing);
    if (failed && !error) error = failed;
    refused = std::min(refused, bad);
    nextChunk = chunks;  // the rest would not be written
  }

  void Work() {
    ContourTracer tracer;
    GlyfEncoder encoder;
    GlyfOutlines part;
    GlyfOutlines& outlines = plan.outlines;
    for (uint32_t chunk; (chunk = nextChunk++) < chunks;) {
      const uint32_t begin = chunk * ChunkGlyphs, end = std::min(glyphCount, begin + ChunkGlyphs);
      uint32_t bad = NoGlyph;
      try {
        part.glyphs.bytes.clear();
        part.glyphs.checksum = 0;
        part.offsets.clear();
        part.boxes.clear();
        part.maxPoints = part.maxContours = 0;
        ChunkTotals& t = totals[chunk];
        for (uint32_t g = begin; g < end && bad == NoGlyph; ++g) {
          uint32_t glyphPoints = 0;
          if (!AppendTracedGlyph(*outline.font, outline.glyphs[g], plan.unitsPerPixel, tracer,
                                 encoder, part, glyphPoints)) {
            bad = g;
          }
          t.points += glyphPoints;
        }
        if (bad != NoGlyph) {
          Record(bad, nullptr);
          continue;
        }
        // The piece as large as its bytes, so that none of the table's memory lies idle.
        TableWriter& piece = outlines.pieces[chunk];
        piece.bytes.assign(part.glyphs.bytes.begin(), part.glyphs.bytes.end());
        piece.checksum = part.glyphs.checksum;
        std::copy(part.boxes.begin(), part.boxes.end(), outlines.boxes.begin() + begin);
        std::copy(part.offsets.begin() + 1, part.offsets.end(),
                  outlines.offsets.begin() + begin + 1);
        t.maxPoints = part.maxPoints;
        t.maxContours = part.maxContours;
      } catch (...) {
        Record(NoGlyph, std::current_exception());
      }
    }
  }
};

TtfPlan::TtfPlan() = default;
TtfPlan::~TtfPlan() = default;

namespace {

// Waits for the tracing, then the outlines' failures and hmtx's left side bearings.
bool FinishOutlines(TtfPlan& plan, Failure* failure) {
  SfntPlan& sfnt = plan.sfnt;
  const SfntStrike& outline = sfnt.strikes[sfnt.primary];
  const uint32_t refused = plan.job->Finish();
  plan.job.reset();
  if (refused == TooLarge) {
    return Fail(failure, outline.name + ": the outlines take more than the 4 GiB a TrueType "
                                        "font can hold");
  }
  if (refused != NoGlyph) {
    return Fail(failure, outline.name + ": glyph " + std::to_string(refused) +
                             " has more contours or points than an outline holds");
  }
  // Without a single outline glyf is empty, and readers take the font for bitmaps only.
  if (plan.points == 0) {
    return Fail(failure, (outline.name.empty() ? std::string() : outline.name + ": ") +
                             "no glyph has ink, and a TrueType font needs at least one outline");
  }
  // Each left side bearing the outline's left edge, as rasterisers place the outline by it.
  for (uint32_t g = 0; g < sfnt.glyphCount; ++g) sfnt.leftBearings[g] = plan.outlines.boxes[g].xMin;
  sfnt.outlines = &plan.outlines;
  return true;
}

}  // namespace


int32_t TtfUnitsPerPixel(int32_t ppem, int32_t preferredUnitsPerEm, int32_t largestExtent,
                         int32_t largestAdvance) {
  if (ppem < 1 || ppem > MaxUnitsPerEm) return 0;
  int64_t units = 1;
  while (ppem * units * 2 <= std::max(preferredUnitsPerEm, MinUnitsPerEm) &&
         ppem * units * 2 <= MaxUnitsPerEm)
    units *= 2;
  while (ppem * units < MinUnitsPerEm && ppem * units * 2 <= MaxUnitsPerEm) units *= 2;
  while (units >= 1 &&
         (int64_t{largestExtent} * units > 32767 || int64_t{largestAdvance} * units > 0xFFFF))
    units /= 2;
  return static_cast<int32_t>(units);
}

bool StartTtfPlan(const std::vector<OtbStrikeSource>& sources, TtfPlan& plan, Failure* failure) {
  SfntPlan& sfnt = plan.sfnt;
  if (!PlanOtbFont(sources, sfnt, failure)) return false;
  sfnt.primary = OutlineStrike(sfnt, sources[0].font);
  const SfntStrike& outline = sfnt.strikes[sfnt.primary];

  int32_t extent = 0, advance = 0;
  for (const Glyph* glyph : outline.glyphs) {
    if (glyph == nullptr) continue;
    const CharMetrics& m = glyph->glyphMetrics;
    for (int32_t v : {int32_t{m.leftBearing}, int32_t{m.rightBearing}, int32_t{m.ascent},
                      int32_t{m.descent}, m.rightBearing - m.leftBearing, m.ascent + m.descent})
      extent = std::max(extent, std::abs(v));
    advance = std::max<int32_t>(advance, m.advance);
  }
  plan.unitsPerPixel = TtfUnitsPerPixel(outline.ppem, TtfPreferredUnitsPerEm, extent, advance);
  if (plan.unitsPerPixel == 0) {
    return Fail(failure, outline.name + ": glyphs of " + std::to_string(extent) +
                             " pixels do not fit the outlines of a " +
                             std::to_string(outline.ppem) + "-pixel font");
  }
  sfnt.unitsPerEm = static_cast<uint16_t>(outline.ppem * plan.unitsPerPixel);

  sfnt.fullNamePixels = outline.ppem;
  // The outlines of the glyph ids the outline size has; the others only in their strikes.
  plan.job = std::make_unique<TtfOutlineJob>(outline, sfnt.glyphCount, plan);
  sfnt.finishOutlines = [&plan](Failure* why) { return FinishOutlines(plan, why); };
  // hmtx, while the outlines are traced: each advance exact at the outline size (others
  // scaled from their own size); the left side bearings come with the outlines.
  for (uint32_t g = 0; g < sfnt.glyphCount; ++g) {
    const SfntStrike* from = &outline;
    for (size_t s = 0; from->glyphs[g] == nullptr && s < sfnt.strikes.size(); ++s)
      from = &sfnt.strikes[s];
    const int32_t pixels = from->glyphs[g]->glyphMetrics.advance;
    const int32_t units =
        from == &outline ? pixels * plan.unitsPerPixel : SfntFontUnits(sfnt, pixels, from->ppem);
    sfnt.advances[g] = static_cast<uint16_t>(std::clamp(units, 0, 0xFFFF));
  }
  return true;
}

bool PlanTtfFont(const std::vector<OtbStrikeSource>& sources, TtfPlan& plan, Failure* failure) {
  if (!StartTtfPlan(sources, plan, failure)) return false;
  const auto finish = std::move(plan.sfnt.finishOutlines);
  plan.sfnt.finishOutlines = nullptr;
  return finish(failure);
}
