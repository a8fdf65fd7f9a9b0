#pragma once
// The real fonts the benchmarks run on: DejaVu faces rendered by otf2bdf at seven sizes.
#include <cstdlib>
#include <string>

namespace benchfonts {

// Renders every face at every size as FACE-POINTS.bdf in dir. otf2bdf's exit status says
// nothing useful: callers count the files made.
inline void MakeDejaVuBdfs(const std::string& dir) {
  const char* faces[] = {"DejaVuSans",          "DejaVuSans-Bold", "DejaVuSans-Oblique",
                         "DejaVuSansCondensed", "DejaVuSerif",     "DejaVuSerif-Italic",
                         "DejaVuSerif-Bold",    "DejaVuSansMono",  "DejaVuSansMono-Bold",
                         "DejaVuSerifCondensed"};
  for (const char* face : faces) {
    for (int points : {8, 10, 12, 14, 18, 24, 36}) {
      const std::string command = "otf2bdf -r 75 -p " + std::to_string(points) + " -o '" + dir +
                                  "/" + face + "-" + std::to_string(points) +
                                  ".bdf' /usr/share/fonts/truetype/dejavu/" + face +
                                  ".ttf 2>/dev/null";
      if (std::system(command.c_str()) != 0) continue;
    }
  }
}

}  // namespace benchfonts
