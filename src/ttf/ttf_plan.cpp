#include "ttf/ttf_plan.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "font/glyph_geometry.h"
#include "otb/otb_plan.h"
#include "platform/available_processors.h"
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

// The ink of a glyph's image bytes, a word at a time.
uint64_t InkOf(const uint8_t* bytes, size_t count) {
  uint64_t ink = 0;
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    ink += static_cast<uint64_t>(std::popcount(word));
  }
  for (; i < count; ++i) ink += static_cast<uint64_t>(std::popcount(bytes[i]));
  return ink;
}

#if defined(__x86_64__) && defined(__GNUC__)
// Built for processors with a popcount instruction too, which the generic build may not
// use (there each count is a library call); the one to run is chosen when the program loads.
__attribute__((target_clones("popcnt", "default"))) uint64_t InkOfEither(const uint8_t* bytes,
                                                                          size_t count) {
  return InkOf(bytes, count);
}
#else
uint64_t InkOfEither(const uint8_t* bytes, size_t count) { return InkOf(bytes, count); }
#endif

// About what the outlines of the strike's glyphs take, so that the table is not copied as
// it grows: traced pixel glyphs have about one point per ink pixel, a point takes a flag
// and a byte or two, a glyph a header of some 20 bytes. Pages reserved beyond what is
// written are never touched.
size_t GlyfBytesExpected(const SfntStrike& strike) {
  uint64_t ink = 0;
  const RowPadding padding = RowPaddingOf(strike.font->glyphFormat.glyphPad);
  for (const Glyph* glyph : strike.glyphs) {
    if (glyph == nullptr || glyph->bitmap == nullptr) continue;
    ink += InkOfEither(glyph->bitmap,
                       static_cast<size_t>(GlyphImageBytes(glyph->glyphMetrics, padding)));
  }
  return static_cast<size_t>(3 * ink + 24 * uint64_t{strike.glyphs.size()});
}

// Glyphs a worker traces at a time: enough that handing them out costs nothing, few
// enough that the chunks waiting to join the table take little memory.
constexpr uint32_t ChunkGlyphs = 64;
constexpr unsigned MostWorkers = 8;
constexpr uint32_t NoGlyph = UINT32_MAX;
// How long a worker watches for the chunk ahead of its own to join before it sleeps: a
// chunk takes some tens of microseconds, a sleep and a wake-up can take longer than that.
constexpr auto WatchBeforeSleep = std::chrono::microseconds(300);

inline void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

}  // namespace

// Traces and encodes the glyph ids of the outline strike into plan.outlines, in chunks on
// a few threads; each chunk joins the table in glyph-id order as soon as those before it
// have. The threads start with the job; Finish has the calling thread trace what is left.
struct TtfOutlineJob {
  const SfntStrike& outline;
  uint32_t glyphCount;
  TtfPlan& plan;
  uint32_t chunks;
  std::atomic<uint32_t> nextChunk{0};
  std::mutex joining;
  std::condition_variable joined;
  std::atomic<uint32_t> joinedChunks{0};
  uint32_t sleepers = 0;  // workers waiting on joined
  uint32_t refused = NoGlyph;  // the glyph id an outline cannot hold
  std::exception_ptr error;
  std::vector<std::thread> threads;

  TtfOutlineJob(const SfntStrike& strike, uint32_t count, TtfPlan& into)
      : outline(strike), glyphCount(count), plan(into),
        chunks((count + ChunkGlyphs - 1) / ChunkGlyphs) {
    // The processors this process may use (taskset, a container), not all the machine's:
    // a worker watching for its turn must not take the processor of the one it waits for.
    const unsigned workers = std::max(
        1u, std::min({static_cast<unsigned>(AvailableProcessors()), MostWorkers, chunks}));
    for (unsigned i = 1; i < workers; ++i) {
      try {
        threads.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        break;  // fewer threads then
      }
    }
  }
  TtfOutlineJob(const TtfOutlineJob&) = delete;
  TtfOutlineJob& operator=(const TtfOutlineJob&) = delete;
  ~TtfOutlineJob() {
    nextChunk = chunks;  // no more chunks handed out; those begun end
    for (std::thread& t : threads) t.join();
  }

  // The glyph id an outline cannot hold, else NoGlyph. A chunk that ran out of memory is
  // rethrown here.
  uint32_t Finish() {
    Work();
    for (std::thread& t : threads) t.join();
    threads.clear();
    if (error) std::rethrow_exception(error);
    return refused;
  }

  // Until the chunks ahead of this one have joined, or WatchBeforeSleep has passed.
  void WatchForTurn(uint32_t chunk) const {
    const auto until = std::chrono::steady_clock::now() + WatchBeforeSleep;
    while (joinedChunks.load(std::memory_order_acquire) != chunk) {
      for (int i = 0; i < 64; ++i) SpinPause();
      if (std::chrono::steady_clock::now() >= until) return;
    }
  }

  void Work() {
    ContourTracer tracer;
    GlyfEncoder encoder;
    GlyfOutlines part;
    uint64_t points = 0;
    for (uint32_t chunk; (chunk = nextChunk++) < chunks;) {
      uint32_t bad = NoGlyph;
      std::exception_ptr failed;
      part.glyphs.bytes.clear();
      part.glyphs.checksum = 0;
      part.offsets.clear();
      part.boxes.clear();
      points = 0;
      try {
        const uint32_t end = std::min(glyphCount, (chunk + 1) * ChunkGlyphs);
        for (uint32_t g = chunk * ChunkGlyphs; g < end && bad == NoGlyph; ++g) {
          uint32_t glyphPoints = 0;
          if (!AppendTracedGlyph(*outline.font, outline.glyphs[g], plan.unitsPerPixel, tracer,
                                 encoder, part, glyphPoints)) {
            bad = g;
          }
          points += glyphPoints;
        }
      } catch (...) {
        failed = std::current_exception();
      }
      WatchForTurn(chunk);
      std::unique_lock<std::mutex> lock(joining);
      if (joinedChunks != chunk) {
        ++sleepers;
        joined.wait(lock, [&] { return joinedChunks == chunk; });
        --sleepers;
      }
      if (failed && !error) error = failed;
      if (bad != NoGlyph && refused == NoGlyph) refused = bad;
      if (!error && refused == NoGlyph) {
        try {
          JoinOutlines(plan.outlines, part);
          plan.points += points;
        } catch (...) {
          error = std::current_exception();
        }
      }
      joinedChunks.fetch_add(1, std::memory_order_release);
      if (sleepers != 0) joined.notify_all();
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

  // The outlines of the glyph ids the outline size has; the others only in their strikes.
  plan.outlines.offsets.reserve(size_t{sfnt.glyphCount} + 1);
  plan.outlines.boxes.reserve(sfnt.glyphCount);
  plan.outlines.glyphs.bytes.reserve(GlyfBytesExpected(outline));
  sfnt.fullNamePixels = outline.ppem;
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
