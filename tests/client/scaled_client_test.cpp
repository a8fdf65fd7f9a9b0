// Fonts enlarged by fonttool-convert --scale, read by FreeType: every glyph of the scaled
// PCF and BDF is its source's pixels blown up N x N, its advance N times, and the strike
// N times as large.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "client/client_fonts.h"
#include "client/glyph_view.h"
#include "support/test_support.h"

namespace client {
namespace {

using testsupport::ReadWholeFile;
using testsupport::RunCommand;

// The big fonts are enlarged twice only: three times Unifont's pixels is a view of
// hundreds of megabytes.
std::vector<int> FactorsFor(const std::string& name) {
  if (name == "Unifont" || name == "UnifontNarrow") return {2};
  return {2, 3};
}

// Builds the view a correct enlargement must show. Each source pixel becomes an n x n block, and
// since y names a pixel's top edge, the block grows right and downwards from the scaled corner.
// With n = 2, pixel (3, 5) gives x 6 and 7 at y 10 and 9.
FontView BlownUp(const FontView& view, int n) {
  FontView out;
  for (const GlyphView& g : view) {
    GlyphView big{g.code, g.advance * n, {}};
    for (uint32_t p : g.ink) {
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
          big.ink.push_back(PackPixel(PixelX(p) * n + i, PixelY(p) * n - j));
      }
    }
    // Blocks are appended one after another, so the rows of neighbouring blocks are out of order
    // until sorted.
    std::sort(big.ink.begin(), big.ink.end());
    out.push_back(std::move(big));
  }
  return out;
}

struct Strike {
  int height = 0;
  long yPpem = 0;  // 26.6
};

// Reads the size of the face's first fixed strike. It returns false, leaving strike untouched,
// when the file can't be opened or has no fixed sizes. The face is closed before its library.
bool FirstStrike(const std::string& path, Strike& strike) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  FT_Face face = nullptr;
  bool ok = FT_New_Face(library, path.c_str(), 0, &face) == 0 && face->num_fixed_sizes > 0;
  if (ok) strike = {face->available_sizes[0].height, face->available_sizes[0].y_ppem};
  if (face != nullptr) FT_Done_Face(face);
  FT_Done_FreeType(library);
  return ok;
}

// The fonts are built and converted once for the whole suite, and the test of each font only reads
// the results. Setup stops at its first failure and leaves the text in setUpError_, which each
// test checks before touching any file.
class ScaledClientTest : public ::testing::TestWithParam<std::string> {
 protected:
  // Every font's BDF in one directory, and for each factor one directory of its copies
  // (src/NAME.bdf) converted in one run to NAME.pcf and one to NAME.bdf beside src/.
  static void SetUpTestSuite() {
    scratch_ = std::make_unique<testsupport::ScratchDir>();
    for (const SampleFont& sample : SampleFonts()) {
      testsupport::WriteWholeFile(Dir() + "/" + sample.name + ".bdf",
                                  ReadWholeFile(sample.bdfPath));
    }
    for (const ClientFont& font : ClientFonts()) {
      std::string path;
      if (!BuildClientBdf(font, Dir(), path, &setUpError_)) return;
    }
    // These must cover every factor FactorsFor can return, or a test would look for a directory
    // that was never filled.
    for (int n : {2, 3}) {
      const std::string sub = Dir() + "/x" + std::to_string(n);
      // The copies are chained with && into one command, so the first one that fails stops the
      // rest and gives a nonzero status.
      std::string copies = "mkdir -p '" + sub + "/src'";
      for (const std::string& name : AllFontNames()) {
        const std::vector<int> factors = FactorsFor(name);
        // A font not enlarged by this factor is left out of src, so the *.bdf below never picks it
        // up.
        if (std::find(factors.begin(), factors.end(), n) == factors.end()) continue;
        copies += " && cp '" + Dir() + "/" + name + ".bdf' '" + sub + "/src/" + name + ".bdf'";
      }
      std::string out;
      if (RunCommand(copies + " 2>&1", &out) != 0) {
        setUpError_ = "copying the fonts failed: " + out;
        return;
      }
      // The empty form leaves the output at PCF. Writing to the parent directory keeps the BDF
      // results from landing on the copies in src that have the same names.
      for (const char* form : {"", "--to=bdf "}) {
        const std::string command = "cd '" + sub + "/src' && '" + FONTTOOL_CONVERT_PATH +
                                    "' --scale=" + std::to_string(n) + " " + form +
                                    "-d .. *.bdf 2>&1";
        if (RunCommand(command, &out) != 0) {
          setUpError_ = "'" + command + "' failed: " + out;
          return;
        }
      }
    }
  }
  static void TearDownTestSuite() { scratch_.reset(); }
  static const std::string& Dir() { return scratch_->path(); }

  static inline std::unique_ptr<testsupport::ScratchDir> scratch_;
  static inline std::string setUpError_;
};

// Loads the unscaled font once, then holds both output formats at each factor against the same
// computed view. Pixels and advances are compared glyph by glyph; the strike's own size is checked
// separately, because a view doesn't carry it.
TEST_P(ScaledClientTest, FreeTypeSeesTheSourceBlownUp) {
  ASSERT_EQ(setUpError_, "");
  const std::string source = Dir() + "/" + GetParam() + ".bdf";
  std::string error;
  FontView original;
  ASSERT_TRUE(LoadFreeTypeView(source, original, &error)) << error;
  ASSERT_GT(original.size(), 10u);
  Strike small;
  ASSERT_TRUE(FirstStrike(source, small));
  for (int n : FactorsFor(GetParam())) {
    const FontView expected = BlownUp(original, n);
    for (const char* suffix : {".pcf", ".bdf"}) {
      const std::string path = Dir() + "/x" + std::to_string(n) + "/" + GetParam() + suffix;
      SCOPED_TRACE(path);
      FontView view;
      ASSERT_TRUE(LoadFreeTypeView(path, view, &error)) << error;
      size_t count = 0;
      const std::vector<std::string> lines = CompareViews(expected, view, 6, &count);
      std::string report;
      for (const std::string& line : lines) report += "\n  " + line;
      EXPECT_EQ(count, 0u) << report;
      Strike big;
      ASSERT_TRUE(FirstStrike(path, big));
      EXPECT_EQ(big.height, small.height * n);
      // Both sides are 26.6 values, so the product is exact: 12 pixels is 768, and doubled 1536.
      EXPECT_EQ(big.yPpem, small.yPpem * n);
    }
  }
}

// The font name doubles as the test name, so each must be unique and made of letters, digits or
// underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Fonts, ScaledClientTest, ::testing::ValuesIn(AllFontNames()),
                         [](const ::testing::TestParamInfo<std::string>& test) {
                           return test.param;
                         });

}  // namespace
}  // namespace client
