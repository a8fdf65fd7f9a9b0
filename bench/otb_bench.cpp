// Unifont (about 57,000 glyphs) to OTB against the same BDF to PCF, both as whole
// fonttool-convert runs, alternating, so that the machine's load falls on both alike.
// The targets: OTB takes at most 1.5 times the PCF conversion's time and at most twice
// its peak memory.
//
// otb_bench [UNIFONT.hex] [RUNS]   (defaults: /usr/share/unifont/unifont.hex, 7)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/timed_run.h"
#include "tools/unifont_bdf.h"

namespace {

// Both limits are ratios of OTB to PCF and inclusive: at 300 ms against 200 ms the time ratio is
// exactly 1.5 and still meets its target.
constexpr double TimeTarget = 1.5;
constexpr double MemoryTarget = 2.0;

}  // namespace

int main(int argc, char** argv) {
  const char* hexPath = argc > 1 ? argv[1] : "/usr/share/unifont/unifont.hex";
  int runs = argc > 2 ? std::atoi(argv[2]) : 7;
  if (runs < 1) runs = 1;
  std::string dir = (std::filesystem::temp_directory_path() / "otb-bench-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) {
    std::perror("otb_bench: mkdtemp");
    return 1;
  }
  const std::string bdf = dir + "/unifont.bdf", pcf = dir + "/unifont.pcf",
                    otb = dir + "/unifont.otb";
  std::string error;
  if (!unifontbdf::ConvertHexFileToBdf(hexPath, bdf, &error)) {
    std::fprintf(stderr, "otb_bench: %s\n", error.c_str());
    std::filesystem::remove_all(dir);
    return 1;
  }
  std::vector<benchrun::TimedRun> pcfRuns, otbRuns;
  bool ok = true;
  for (int i = 0; i < runs && ok; ++i) {
    pcfRuns.push_back(benchrun::RunTimed({NORVANE_CONVERT_PROGRAM, "-o", pcf, bdf}));
    otbRuns.push_back(benchrun::RunTimed({NORVANE_CONVERT_PROGRAM, "--to=otb", "-o", otb, bdf}));
    ok = pcfRuns.back().status == 0 && otbRuns.back().status == 0;
  }
  std::error_code ec;
  const uintmax_t pcfBytes = std::filesystem::file_size(pcf, ec),
                  otbBytes = std::filesystem::file_size(otb, ec);
  std::filesystem::remove_all(dir, ec);
  if (!ok) {
    std::fprintf(stderr, "otb_bench: a conversion failed\n");
    return 1;
  }
  const benchrun::RunSummary p = benchrun::Summarize(pcfRuns), o = benchrun::Summarize(otbRuns);
  std::printf("Unifont from %s, %d runs each, whole fonttool-convert runs (medians):\n", hexPath,
              runs);
  std::printf("  BDF -> PCF: %8.1f ms, CPU %8.1f ms, peak %6.1f MiB, %ju bytes\n", p.wall * 1e3,
              p.cpu * 1e3, static_cast<double>(p.peakKb) / 1024.0, pcfBytes);
  std::printf("  BDF -> OTB: %8.1f ms, CPU %8.1f ms, peak %6.1f MiB, %ju bytes\n", o.wall * 1e3,
              o.cpu * 1e3, static_cast<double>(o.peakKb) / 1024.0, otbBytes);
  const double timeRatio = o.wall / p.wall,
               memoryRatio = static_cast<double>(o.peakKb) / static_cast<double>(p.peakKb);
  const bool met = timeRatio <= TimeTarget && memoryRatio <= MemoryTarget;
  std::printf(
      "  OTB / PCF: time %.3f (CPU %.3f, target <= %.1f), peak memory %.3f (target <= %.1f): %s\n",
      timeRatio, o.cpu / p.cpu, TimeTarget, memoryRatio, MemoryTarget, met ? "met" : "MISSED");
  return met ? 0 : 1;
}
