// Interning the glyph names of a large font: ~57,000 names per font.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "font/atom_table.h"

namespace {

constexpr int GlyphNames = 57000;

std::vector<std::string> Names(int batch) {
  std::vector<std::string> names;
  names.reserve(GlyphNames);
  char buffer[32];
  for (int i = 0; i < GlyphNames; ++i) {
    std::snprintf(buffer, sizeof buffer, "uni%04X.b%d", i, batch);
    names.emplace_back(buffer);
  }
  return names;
}

// Every iteration interns a font's worth of names never seen before.
void BM_InternNewGlyphNames(benchmark::State& state) {
  int batch = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> names = Names(batch++);
    state.ResumeTiming();
    for (const std::string& name : names) benchmark::DoNotOptimize(InternString(name.c_str()));
  }
  state.SetItemsProcessed(state.iterations() * GlyphNames);
}
BENCHMARK(BM_InternNewGlyphNames)->Iterations(10)->Unit(benchmark::kMillisecond);

// The same names again: lookups only.
void BM_InternKnownGlyphNames(benchmark::State& state) {
  std::vector<std::string> names = Names(-1);
  for (const std::string& name : names) InternString(name.c_str());
  for (auto _ : state) {
    for (const std::string& name : names) benchmark::DoNotOptimize(InternString(name.c_str()));
  }
  state.SetItemsProcessed(state.iterations() * GlyphNames);
}
BENCHMARK(BM_InternKnownGlyphNames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
