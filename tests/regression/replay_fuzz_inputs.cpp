// Feeds every file of a directory to one fuzz target, as the fuzzer fed it when the file
// was a finding: replay_fuzz_inputs TARGET DIRECTORY. A crash or a sanitizer report fails
// the run; so does an input that takes far longer than its fixed read should.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/targets/fuzz_targets.h"

namespace {

// Each finding ran in well under a second once fixed; this leaves room for slow machines
// and the sanitizer build.
constexpr double MaxSecondsPerInput = 20.0;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: replay_fuzz_inputs TARGET DIRECTORY\n");
    return 2;
  }
  const FuzzTarget* target = FindFuzzTarget(argv[1]);
  if (target == nullptr) {
    std::fprintf(stderr, "no fuzz target %s\n", argv[1]);
    return 2;
  }
  std::vector<std::filesystem::path> inputs;
  for (const auto& entry : std::filesystem::directory_iterator(argv[2])) {
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  int slow = 0;
  for (const std::filesystem::path& path : inputs) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    const auto start = std::chrono::steady_clock::now();
    target->run(bytes.data(), bytes.size());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds > MaxSecondsPerInput) {
      std::fprintf(stderr, "%s took %.1f s\n", path.filename().c_str(), seconds);
      ++slow;
    }
  }
  std::printf("%s: %zu inputs replayed, %d too slow\n", target->name, inputs.size(), slow);
  return slow == 0 ? 0 : 1;
}
