// A directory of compressed PCF fonts whose names hold dots, as distributions ship them,
// re-laid in place by fonttool-convert: the names and the gzip data stay, fonttool builds
// its fonts.dir with every font once, and FreeType reads every font back to the glyphs of
// its source.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/client_fonts.h"
#include "client/glyph_view.h"
#include "support/test_support.h"

namespace client {
namespace {

using testsupport::DirectoryEntries;
using testsupport::ReadWholeFile;
using testsupport::RunCommand;

// The FONT line's name of a BDF file.
std::string FontNameOf(const std::string& bdf) {
  const std::vector<uint8_t> bytes = ReadWholeFile(bdf);
  const std::string text(bytes.begin(), bytes.end());
  const size_t at = text.find("\nFONT ");
  if (at == std::string::npos) return {};
  return text.substr(at + 6, text.find('\n', at + 1) - at - 6);
}

int RunProgram(const std::string& dir, const std::string& program, const std::string& args,
               std::string* output) {
  return RunCommand("cd '" + dir + "' && '" + program + "' " + args + " 2>&1", output);
}

TEST(RelaidDirectoryClient, CompressedFontsWithDottedNamesAreReLaidInPlace) {
  testsupport::ScratchDir scratch;
  const std::string sources = scratch.File("sources");
  const std::string fonts = scratch.File("fonts");
  ASSERT_EQ(RunCommand("mkdir '" + sources + "' '" + fonts + "'"), 0);
  // Each font's BDF under a dotted name, the way X font files are named.
  std::map<std::string, std::string> sourceOf;  // font file -> its BDF
  for (const SampleFont& sample : SampleFonts()) {
    const std::string bdf = sources + "/" + sample.name + ".iso8859-1.bdf";
    testsupport::WriteWholeFile(bdf, ReadWholeFile(sample.bdfPath));
    sourceOf[sample.name + ".iso8859-1.pcf.gz"] = bdf;
  }
  std::set<std::string> fontNames;
  for (const auto& entry : sourceOf) fontNames.insert(FontNameOf(entry.second));
  for (const ClientFont& font : ClientFonts()) {
    std::string bdf, error;
    ASSERT_TRUE(BuildClientBdf(font, sources, bdf, &error)) << error;
    // A directory lists each font name once: a subset of a font named alike stays out.
    if (!fontNames.insert(FontNameOf(bdf)).second) {
      std::remove(bdf.c_str());
      continue;
    }
    const std::string dotted = sources + "/" + font.name + "-JISX0201.1976-0.bdf";
    ASSERT_EQ(std::rename(bdf.c_str(), dotted.c_str()), 0);
    sourceOf[font.name + "-JISX0201.1976-0.pcf.gz"] = dotted;
  }
  std::string output;
  ASSERT_EQ(RunProgram(fonts, FONTTOOL_CONVERT_PATH, "--gzip -d . ../sources/*.bdf", &output), 0)
      << output;
  std::vector<std::string> names;
  for (const auto& entry : sourceOf) names.push_back(entry.first);
  ASSERT_EQ(DirectoryEntries(fonts), names);
  ASSERT_GE(names.size(), 8u);

  ASSERT_EQ(RunProgram(fonts, FONTTOOL_CONVERT_PATH,
                       "--glyph-pad=4 --scan-unit=4 --bit-order=lsb *.pcf.gz", &output),
            0)
      << output;
  EXPECT_EQ(output, "");
  EXPECT_EQ(DirectoryEntries(fonts), names) << "re-laid in place, under the same names";
  ASSERT_EQ(RunProgram(fonts, FONTTOOL_CONVERT_PATH, "--info *.pcf.gz", &output), 0) << output;
  size_t described = 0;
  for (size_t at = output.find("compression: gzip\nglyph pad: 4\nscan unit: 4\nbit order: lsb\n");
       at != std::string::npos; at = output.find("compression: gzip\nglyph pad: 4\n", at + 1)) {
    ++described;
  }
  EXPECT_EQ(described, names.size()) << output;

  ASSERT_EQ(RunProgram(scratch.path(), FONTTOOL_PATH, "fonts", &output), 0) << output;
  const std::vector<uint8_t> index = ReadWholeFile(fonts + "/fonts.dir");
  const std::string text(index.begin(), index.end());
  EXPECT_EQ(text.rfind(std::to_string(names.size()) + "\r\n", 0), 0u) << text;
  for (const std::string& name : names) {
    size_t count = 0;
    for (size_t at = text.find("\n" + name + " "); at != std::string::npos;
         at = text.find("\n" + name + " ", at + 1)) {
      ++count;
    }
    EXPECT_EQ(count, 1u) << name << " in\n" << text;
  }

  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::string error;
    FontView expected, relaid;
    ASSERT_TRUE(LoadFreeTypeView(sourceOf[name], expected, &error)) << error;
    ASSERT_TRUE(LoadFreeTypeView(fonts + "/" + name, relaid, &error)) << error;
    size_t differing = 0;
    const std::vector<std::string> lines = CompareViews(expected, relaid, 6, &differing);
    EXPECT_EQ(differing, 0u) << (lines.empty() ? std::string() : lines.front());
    EXPECT_GT(relaid.size(), 10u);
  }
}

}  // namespace
}  // namespace client
