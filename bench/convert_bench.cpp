// Converting GNU Unifont (about 57,000 glyphs) to PCF, against FreeType opening the same
// BDF. Each measurement runs in a fresh child process, so that neither the process-wide
// atom table nor memory left by an earlier run helps the next one, and the child's peak
// resident size is the peak of that one operation.
//
// Two views: the conversion inside a forked child (split into read, write and release),
// and whole programs as a user runs them, process start included: fonttool-convert against
// a tiny program that only opens the font with FreeType. The programs' ratio is the target.
//
// convert_bench [UNIFONT.hex] [RUNS]   (defaults: /usr/share/unifont/unifont.hex, 5)
#include <ft2build.h>
#include FT_FREETYPE_H

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/timed_run.h"
#include "bdf/bdf_reader.h"
#include "pcf/pcf_writer.h"
#include "platform/font_stream.h"
#include "tools/unifont_bdf.h"

namespace {

constexpr double TargetRatio = 0.35;

struct ChildReport {
  int ok = 0;
  double seconds = 0;
  double cpuSeconds = 0;  // user + system time of the operation; steadier on a busy machine
  double readSeconds = 0, writeSeconds = 0, releaseSeconds = 0;  // parts of a conversion
  long startRssKb = 0;  // resident size when the child began its work
  long peakRssKb = 0;   // VmHWM once the work was done
  char error[200] = {};
};

long StatusFieldKb(const char* field) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long value = -1;
  size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
      value = std::strtol(line + n + 1, nullptr, 10);
      break;
    }
  }
  std::fclose(f);
  return value;
}

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double SecondsSince(Clock::time_point& mark) {
  Clock::time_point now = Clock::now();
  double seconds = std::chrono::duration<double>(now - mark).count();
  mark = now;
  return seconds;
}

// Reads the BDF in the default layout, writes it as PCF and releases the font.
bool ConvertOnce(const std::string& bdf, const std::string& pcf, std::string& error,
                 ChildReport& r) {
  Clock::time_point mark = Clock::now();
  FontStreamPtr in = OpenFontFile(bdf.c_str());
  if (!in) {
    error = "cannot open " + bdf;
    return false;
  }
  Font font;
  Failure readError;
  if (ReadBdfFont(font, *in, HighBitFirst, HighByteFirst, 1, 1, &readError) != StatusSuccess) {
    error = "read failed at line " + std::to_string(readError.line) + ": " + readError.reason;
    return false;
  }
  CloseFontFile(std::move(in));
  r.readSeconds = SecondsSince(mark);
  FontStreamPtr out = CreateFontFile(pcf.c_str());
  if (!out) {
    error = "cannot create " + pcf;
    return false;
  }
  Failure failure;
  bool ok = WritePcfFont(font, *out, &failure) == StatusSuccess;
  ok = CloseFontFile(std::move(out)) == 0 && ok;
  r.writeSeconds = SecondsSince(mark);
  font = Font{};
  r.releaseSeconds = SecondsSince(mark);
  if (!ok) error = "write failed: " + failure.reason;
  return ok;
}

bool FreeTypeOpenOnce(FT_Library library, const std::string& bdf, std::string& error) {
  FT_Face face = nullptr;
  if (FT_Error e = FT_New_Face(library, bdf.c_str(), 0, &face); e != 0) {
    error = "FT_New_Face failed with error " + std::to_string(e);
    return false;
  }
  FT_Done_Face(face);
  return true;
}

// Runs one measurement in a child; false when the child failed.
bool Measure(bool freeType, const std::string& bdf, const std::string& pcf, ChildReport& report) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    close(fds[0]);
    ChildReport r;
    std::string error;
    FT_Library library = nullptr;
    if (freeType && FT_Init_FreeType(&library) != 0) error = "FT_Init_FreeType failed";
    r.startRssKb = StatusFieldKb("VmRSS");
    if (error.empty()) {
      double cpuStart = CpuSeconds();
      Clock::time_point start = Clock::now();
      bool ok = freeType ? FreeTypeOpenOnce(library, bdf, error) : ConvertOnce(bdf, pcf, error, r);
      r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
      r.cpuSeconds = CpuSeconds() - cpuStart;
      r.ok = ok ? 1 : 0;
    }
    r.peakRssKb = StatusFieldKb("VmHWM");
    if (library) FT_Done_FreeType(library);
    std::snprintf(r.error, sizeof r.error, "%s", error.c_str());
    ssize_t written = write(fds[1], &r, sizeof r);
    _exit(written == static_cast<ssize_t>(sizeof r) ? 0 : 1);
  }
  close(fds[1]);
  ssize_t got = read(fds[0], &report, sizeof report);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (got != static_cast<ssize_t>(sizeof report)) return false;
  if (!report.ok) std::fprintf(stderr, "convert_bench: %s\n", report.error);
  return report.ok == 1;
}

// One run of a whole program: wall time from its start to its end, its CPU time and its
// peak resident size, as the kernel reports them.
using ProgramRun = benchrun::TimedRun;

bool RunProgram(const std::vector<std::string>& args, ProgramRun& run) {
  run = benchrun::RunTimed(args);
  if (run.status != 0) {
    std::fprintf(stderr, "convert_bench: %s failed\n", args[0].c_str());
    return false;
  }
  return true;
}

struct ProgramSummary {
  double best = 0, median = 0, cpuMedian = 0;
  long peakKb = 0;
};

ProgramSummary SummarizePrograms(const std::vector<ProgramRun>& runs) {
  std::vector<double> times, cpus;
  ProgramSummary s;
  for (const ProgramRun& r : runs) {
    times.push_back(r.wall);
    cpus.push_back(r.cpu);
    s.peakKb = std::max(s.peakKb, r.peakKb);
  }
  std::sort(times.begin(), times.end());
  std::sort(cpus.begin(), cpus.end());
  s.best = times.front();
  s.median = times[times.size() / 2];
  s.cpuMedian = cpus[cpus.size() / 2];
  return s;
}

void PrintProgram(const char* label, const ProgramSummary& s) {
  std::printf("%-52s best %8.1f ms   median %8.1f ms   median CPU %8.1f ms   peak %.1f MiB\n",
              label, s.best * 1e3, s.median * 1e3, s.cpuMedian * 1e3,
              static_cast<double>(s.peakKb) / 1024.0);
}

// A ratio of programs against FreeType's, with the verdict on the target.
bool PrintProgramRatio(const char* label, const ProgramSummary& ours, const ProgramSummary& ft) {
  const double ratio = ours.median / ft.median;
  const bool met = ratio <= TargetRatio && ours.peakKb < ft.peakKb;
  std::printf(
      "  %s / FreeType: medians %.3f, best times %.3f, CPU medians %.3f; "
      "peak memory %.1f against %.1f MiB   target time <= %.2f and less memory: %s\n",
      label, ratio, ours.best / ft.best, ours.cpuMedian / ft.cpuMedian,
      static_cast<double>(ours.peakKb) / 1024.0, static_cast<double>(ft.peakKb) / 1024.0,
      TargetRatio, met ? "met" : "MISSED");
  return met;
}

struct Summary {
  double best = 0, median = 0, cpuMedian = 0;
  double read = 0, write = 0, release = 0;  // medians of the parts
  long peakKb = 0, overStartKb = 0;
};

Summary Summarize(std::vector<ChildReport>& runs) {
  std::vector<double> times, cpus, reads, writes, releases;
  Summary s;
  for (const ChildReport& r : runs) {
    times.push_back(r.seconds);
    cpus.push_back(r.cpuSeconds);
    reads.push_back(r.readSeconds);
    writes.push_back(r.writeSeconds);
    releases.push_back(r.releaseSeconds);
    s.peakKb = std::max(s.peakKb, r.peakRssKb);
    s.overStartKb = std::max(s.overStartKb, r.peakRssKb - r.startRssKb);
  }
  std::sort(times.begin(), times.end());
  s.best = times.front();
  s.median = times[times.size() / 2];
  auto median = [](std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  s.cpuMedian = median(cpus);
  s.read = median(reads);
  s.write = median(writes);
  s.release = median(releases);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const char* hexPath = argc > 1 ? argv[1] : "/usr/share/unifont/unifont.hex";
  int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  if (runs < 1) runs = 1;

  std::string dir = (std::filesystem::temp_directory_path() / "convert-bench-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) {
    std::perror("convert_bench: mkdtemp");
    return 1;
  }
  std::string bdf = dir + "/unifont.bdf", pcf = dir + "/unifont.pcf";
  std::string error;
  if (!unifontbdf::ConvertHexFileToBdf(hexPath, bdf, &error)) {
    std::fprintf(stderr, "convert_bench: %s\n", error.c_str());
    std::filesystem::remove_all(dir);
    return 1;
  }
  malloc_trim(0);  // the children start from the parent's memory; keep it small
  std::printf("benchmark process resident size at the first fork: %.1f MiB\n",
              static_cast<double>(StatusFieldKb("VmRSS")) / 1024.0);

  std::vector<ChildReport> conversions, opens;
  std::vector<ProgramRun> replacing, creating, freeTypeOpens;
  const std::string programPcf = dir + "/program.pcf";
  const std::vector<std::string> convertArgs = {NORVANE_CONVERT_PROGRAM, "-o", programPcf, bdf};
  const std::vector<std::string> openArgs = {NORVANE_FREETYPE_OPEN_PROGRAM, bdf};
  bool ok = true;
  for (int i = 0; i < runs && ok; ++i) {
    ChildReport c, f;
    ok = Measure(false, bdf, pcf, c) && Measure(true, bdf, pcf, f);
    conversions.push_back(c);
    opens.push_back(f);
    // The output of a new conversion, and one that replaces the output of the last run.
    ProgramRun created, replaced, opened;
    std::filesystem::remove(programPcf);
    ok = ok && RunProgram(convertArgs, created) && RunProgram(openArgs, opened) &&
         RunProgram(convertArgs, replaced);
    creating.push_back(created);
    replacing.push_back(replaced);
    freeTypeOpens.push_back(opened);
  }
  std::error_code ec;
  uintmax_t bdfBytes = std::filesystem::file_size(bdf, ec);
  uintmax_t pcfBytes = std::filesystem::file_size(pcf, ec);
  std::filesystem::remove_all(dir, ec);
  if (!ok) {
    std::fprintf(stderr, "convert_bench: a measurement failed\n");
    return 1;
  }

  Summary conv = Summarize(conversions), ft = Summarize(opens);
  double ratio = conv.median / ft.median;
  std::printf("Unifont BDF from %s: %ju bytes; PCF %ju bytes; %d runs each, one per process\n",
              hexPath, bdfBytes, pcfBytes, runs);
  std::printf("%-52s best %8.1f ms   median %8.1f ms   median CPU %8.1f ms\n",
              "conversion (read pad 1 unit 1 msb msb, write, free):", conv.best * 1e3,
              conv.median * 1e3, conv.cpuMedian * 1e3);
  std::printf("  of which read %.1f ms, write %.1f ms, release %.1f ms (medians)\n",
              conv.read * 1e3, conv.write * 1e3, conv.release * 1e3);
  std::printf("%-52s best %8.1f ms   median %8.1f ms   median CPU %8.1f ms\n",
              "FreeType FT_New_Face + FT_Done_Face:", ft.best * 1e3, ft.median * 1e3,
              ft.cpuMedian * 1e3);
  std::printf(
      "time ratio conversion / FreeType: medians %.3f, best times %.3f, CPU medians %.3f"
      "\n",
      ratio, conv.best / ft.best, conv.cpuMedian / ft.cpuMedian);
  std::printf(
      "peak memory (VmHWM): conversion %.1f MiB (%.1f MiB above its start), "
      "FreeType %.1f MiB (%.1f MiB above its start)\n",
      static_cast<double>(conv.peakKb) / 1024.0, static_cast<double>(conv.overStartKb) / 1024.0,
      static_cast<double>(ft.peakKb) / 1024.0, static_cast<double>(ft.overStartKb) / 1024.0);
  std::printf("peak memory below FreeType's: %s\n",
              conv.peakKb < ft.peakKb && conv.overStartKb < ft.overStartKb ? "met" : "MISSED");

  ProgramSummary created = SummarizePrograms(creating), replaced = SummarizePrograms(replacing),
                 opened = SummarizePrograms(freeTypeOpens);
  std::printf("\nWhole programs, process start included (%d runs each):\n", runs);
  PrintProgram("fonttool-convert -o OUT (OUT new):", created);
  PrintProgram("fonttool-convert -o OUT (OUT replaced):", replaced);
  PrintProgram("freetype_open (FT_New_Face, FT_Done_Face):", opened);
  PrintProgramRatio("new output", created, opened);
  PrintProgramRatio("replaced output", replaced, opened);
  return 0;
}
