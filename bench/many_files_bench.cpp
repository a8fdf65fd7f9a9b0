// fonttool-convert over a directory of real fonts of mixed sizes (Unifont, DejaVu faces at
// seven sizes, the samples: 75 files), one by one (-j 1) and with 2, 4 and 8 workers and
// the default. Each run is its own process, timed from start to exit; the rounds take the
// settings in turn, so that a change in the machine's load falls on all of them alike.
//
// many_files_bench [BUILD_DIR] [RUNS]   (defaults: the directory above this program, 9)
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/real_fonts.h"
#include "bench/timed_run.h"

namespace fs = std::filesystem;
using benchrun::Median;

namespace {

struct Setting {
  std::string name;
  std::vector<std::string> options;
  std::vector<double> wall, cpu;  // seconds per run
};

// Runs the program with the arguments in dir; false when it failed. Adds the run's wall
// and processor time (its own and its workers').
bool Run(const std::string& dir, const std::vector<std::string>& args, double* wall, double* cpu) {
  const benchrun::TimedRun run = benchrun::RunTimed(args, {dir.c_str(), false});
  if (wall != nullptr) *wall = run.wall;
  if (cpu != nullptr) *cpu = run.cpu;
  return run.status == 0;
}

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

// Makes the fonts in dir; their names, sorted.
std::vector<std::string> MakeFonts(const std::string& build, const std::string& dir) {
  const std::string hex = "/usr/share/unifont/unifont.hex";
  bool ok =
      Shell("cp '" NORVANE_SOURCE_DIR "'/examples/*.bdf '" + dir + "'/") &&
      Shell("'" + build + "/hex2bdf' " + hex + " '" + dir + "/unifont.bdf'") &&
      Shell("'" + build + "/hex2bdf' --narrow-cropped " + hex + " '" + dir + "/unifontnarrow.bdf'");
  benchfonts::MakeDejaVuBdfs(dir);
  std::vector<std::string> names;
  if (!ok) return names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".bdf" && entry.file_size() > 0)
      names.push_back(entry.path().filename());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen, running;
  in >> one >> five >> fifteen >> running;
  return one + " " + five + " " + fifteen + " (running/total tasks " + running + ")";
}

std::vector<uint8_t> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Every PCF of the directory, in name order.
std::vector<std::vector<uint8_t>> Outputs(const std::string& dir,
                                          const std::vector<std::string>& fonts) {
  std::vector<std::vector<uint8_t>> all;
  for (const std::string& font : fonts)
    all.push_back(Bytes(fs::path(dir) / fs::path(font).replace_extension(".pcf")));
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  std::string build =
      argc > 1 ? argv[1] : fs::canonical("/proc/self/exe").parent_path().parent_path().string();
  const int runs = std::max(1, argc > 2 ? std::atoi(argv[2]) : 9);
  build = fs::absolute(build).string();
  const std::string program = build + "/fonttool-convert";

  std::string dir = (fs::temp_directory_path() / "many-files-bench-XXXXXX").string();
  if (::mkdtemp(dir.data()) == nullptr) {
    std::perror("many_files_bench: mkdtemp");
    return 1;
  }
  const std::vector<std::string> fonts = MakeFonts(build, dir);
  uintmax_t bytes = 0, largest = 0;
  for (const std::string& font : fonts) {
    const uintmax_t size = fs::file_size(fs::path(dir) / font);
    bytes += size;
    largest = std::max(largest, size);
  }
  if (fonts.size() < 70) {
    std::fprintf(stderr, "many_files_bench: only %zu fonts could be made in %s\n", fonts.size(),
                 dir.c_str());
    fs::remove_all(dir);
    return 1;
  }

  cpu_set_t set;
  CPU_ZERO(&set);
  const int processors = ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
  std::vector<Setting> settings = {{"-j 1", {"-j", "1"}, {}, {}},
                                   {"-j 2", {"-j", "2"}, {}, {}},
                                   {"-j 4", {"-j", "4"}, {}, {}},
                                   {"-j 8", {"-j", "8"}, {}, {}},
                                   {"default (-j " + std::to_string(processors) + ")", {}, {}, {}}};
  auto argsOf = [&](const Setting& s) {
    std::vector<std::string> args = {program};
    args.insert(args.end(), s.options.begin(), s.options.end());
    args.insert(args.end(), fonts.begin(), fonts.end());
    return args;
  };

  // The bytes of a parallel run must be those of the run one by one.
  bool ok = Run(dir, argsOf(settings[0]), nullptr, nullptr);
  const std::vector<std::vector<uint8_t>> oneByOne = Outputs(dir, fonts);
  ok = ok && Run(dir, argsOf(settings.back()), nullptr, nullptr);
  const bool sameBytes = ok && Outputs(dir, fonts) == oneByOne;

  const std::string loadBefore = LoadAverage();
  for (int round = 0; round < runs && ok; ++round) {
    for (Setting& s : settings) {
      double wall = 0, cpu = 0;
      ok = ok && Run(dir, argsOf(s), &wall, &cpu);
      s.wall.push_back(wall);
      s.cpu.push_back(cpu);
    }
  }
  const std::string loadAfter = LoadAverage();
  fs::remove_all(dir);
  if (!ok) {
    std::fprintf(stderr, "many_files_bench: a run of fonttool-convert failed\n");
    return 1;
  }

  std::printf(
      "%zu fonts, %.1f MB of BDF (largest %.1f MB); %d runs of each setting; %d processors "
      "available\n",
      fonts.size(), static_cast<double>(bytes) / 1e6, static_cast<double>(largest) / 1e6, runs,
      processors);
  std::printf("load average before %s, after %s\n", loadBefore.c_str(), loadAfter.c_str());
  const double base = Median(settings[0].wall);
  for (const Setting& s : settings) {
    std::printf("%-16s median %7.1f ms  best %7.1f ms  median CPU %7.1f ms  ratio to -j 1: %.3f\n",
                s.name.c_str(), Median(s.wall) * 1e3,
                *std::min_element(s.wall.begin(), s.wall.end()) * 1e3, Median(s.cpu) * 1e3,
                Median(s.wall) / base);
  }
  const double ratio = Median(settings.back().wall) / base;
  std::printf("default -j against -j 1: %.3f   target <= 0.4 with 8 or more processors: %s\n",
              ratio,
              processors < 8 ? "not applicable"
              : ratio <= 0.4 ? "met"
                             : "MISSED");
  std::printf("bytes written with -j %d the same as with -j 1: %s\n", processors,
              sameBytes ? "yes" : "NO");
  return sameBytes ? 0 : 1;
}
