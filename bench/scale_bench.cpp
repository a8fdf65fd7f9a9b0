// Unifont (about 57,000 glyphs) converted to PCF as it is and enlarged twice: the enlarged
// font has four times the pixels, so the whole program may take at most four times as
// long. Also the enlargement alone, in this process, and a console font of 479 glyphs.
//
// scale_bench [UNIFONT.hex] [RUNS]   (defaults: /usr/share/unifont/unifont.hex, 5)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/timed_run.h"
#include "bdf/bdf_reader.h"
#include "font/glyph_scale.h"
#include "platform/font_stream.h"
#include "tools/unifont_bdf.h"

namespace {

constexpr double TargetRatio = 4.0;

// One entry in wall and one in cpu for each successful run, both in seconds; peakKb is the largest
// peak among those runs.
struct Times {
  std::vector<double> wall, cpu;
  long peakKb = 0;
};

// A failed run adds nothing to times, and its false result ends the chain of runs in main.
bool RunInto(const std::vector<std::string>& args, Times& times) {
  const benchrun::TimedRun run = benchrun::RunTimed(args);
  if (run.status != 0) {
    std::fprintf(stderr, "scale_bench: %s failed\n", args[0].c_str());
    return false;
  }
  times.wall.push_back(run.wall);
  times.cpu.push_back(run.cpu);
  times.peakKb = std::max(times.peakKb, run.peakKb);
  return true;
}

// Needs at least one recorded run, since Median indexes into the sorted times.
void Print(const char* label, const Times& t) {
  std::printf("%-44s median %8.1f ms   median CPU %8.1f ms   peak %.1f MiB\n", label,
              benchrun::Median(t.wall) * 1e3, benchrun::Median(t.cpu) * 1e3,
              static_cast<double>(t.peakKb) / 1024.0);
}

// The enlargement alone, each run on a font read afresh: the median of runs.
bool TimeScaleFont(const std::string& bdf, int factor, int runs, double& median) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    FontStreamPtr in = OpenFontFile(bdf.c_str());
    Font font;
    // The last four arguments are bit order, byte order, glyph pad and scan unit, so rows are
    // padded to whole bytes only. A failure here returns without setting median.
    if (!in || ReadBdfFont(font, *in, HighBitFirst, HighByteFirst, 1, 1) != StatusSuccess)
      return false;
    CloseFontFile(std::move(in));
    // The clock starts after the font is read and the file closed, so parsing does not count
    // towards the enlargement.
    const auto start = std::chrono::steady_clock::now();
    const bool ok = ScaleFont(font, factor);
    // The time is stored before ok is tested, which does no harm: a failure returns before the
    // median is taken from the list.
    times.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!ok) return false;
  }
  median = benchrun::Median(times);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const char* hexPath = argc > 1 ? argv[1] : "/usr/share/unifont/unifont.hex";
  int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  if (runs < 1) runs = 1;
  std::string dir = (std::filesystem::temp_directory_path() / "scale-bench-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) {
    std::perror("scale_bench: mkdtemp");
    return 1;
  }
  const std::string bdf = dir + "/unifont.bdf";
  std::string error;
  if (!unifontbdf::ConvertHexFileToBdf(hexPath, bdf, &error)) {
    std::fprintf(stderr, "scale_bench: %s\n", error.c_str());
    std::filesystem::remove_all(dir);
    return 1;
  }
  const std::string program = NORVANE_CONVERT_PROGRAM;
  // Code points all of which Unifont draws one cell wide, so the runs print nothing.
  const std::string set = dir + "/set.txt";
  if (FILE* f = std::fopen(set.c_str(), "w")) {
    std::fputs("U+0020-007E\nU+00A0-00AC\nU+00AE-017F\nU+2500-259F\n", f);
    std::fclose(f);
  }
  Times plain, scaled, scaled3, console;
  bool ok = true;
  for (int i = 0; i < runs && ok; ++i) {
    ok = RunInto({program, "-o", dir + "/plain.pcf", bdf}, plain) &&
         RunInto({program, "--scale=2", "-o", dir + "/scaled.pcf", bdf}, scaled) &&
         RunInto({program, "--scale=3", "-o", dir + "/scaled3.pcf", bdf}, scaled3) &&
         RunInto(
             {program, "--to=psf", "--glyphs=" + set, "--scale=2", "-o", dir + "/console.psf", bdf},
             console);
  }
  double scale2 = 0, scale3 = 0;
  ok = ok && TimeScaleFont(bdf, 2, runs, scale2) && TimeScaleFont(bdf, 3, runs, scale3);
  std::error_code ec;
  const uintmax_t plainBytes = std::filesystem::file_size(dir + "/plain.pcf", ec);
  const uintmax_t scaledBytes = std::filesystem::file_size(dir + "/scaled.pcf", ec);
  std::filesystem::remove_all(dir, ec);
  if (!ok) {
    std::fprintf(stderr, "scale_bench: a measurement failed\n");
    return 1;
  }
  std::printf("Unifont from %s, %d runs each; PCF %ju bytes, scaled twice %ju bytes\n", hexPath,
              runs, plainBytes, scaledBytes);
  Print("fonttool-convert -o OUT.pcf:", plain);
  Print("fonttool-convert --scale=2 -o OUT.pcf:", scaled);
  Print("fonttool-convert --scale=3 -o OUT.pcf:", scaled3);
  Print("fonttool-convert --to=psf --scale=2 (479 glyphs):", console);
  std::printf("ScaleFont alone: x2 %.1f ms, x3 %.1f ms (medians)\n", scale2 * 1e3, scale3 * 1e3);
  const double ratio = benchrun::Median(scaled.wall) / benchrun::Median(plain.wall);
  const double cpuRatio = benchrun::Median(scaled.cpu) / benchrun::Median(plain.cpu);
  std::printf("scaled twice / as it is: medians %.2f, CPU medians %.2f   target <= %.1f: %s\n",
              ratio, cpuRatio, TargetRatio, ratio <= TargetRatio ? "met" : "MISSED");
  return 0;
}
