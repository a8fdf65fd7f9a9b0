// Where a conversion writes when no output is named: the rule the converter and the
// dialog share, and the one name of several sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/output_plan.h"

namespace {

TEST(OutputPlan, ACompressedFileReLaidKeepsItsCompression) {
  struct Case {
    const char* file;
    const char* to;  // null: PCF
    bool gzip;
    const char* dir;  // -d; null: beside the file
    const char* path;
    bool gzipped, compressed;
  };
  for (const Case& c : {
           Case{"fonts/x.pcf.gz", nullptr, false, nullptr, "fonts/x.pcf.gz", true, false},
           Case{"fonts/x.pcf.Z", nullptr, false, nullptr, "fonts/x.pcf.Z", false, true},
           Case{"fonts/x.pcf.Z", nullptr, true, "out", "out/x.pcf.Z", false, true},
           Case{"x.bdf.gz", nullptr, false, nullptr, "x.pcf", false, false},
           Case{"x.pcf.gz", "bdf", false, nullptr, "x.bdf", false, false},
           Case{"x.pcf.gz", "psf", true, "out/", "out/x.psf.gz", true, false},
       }) {
    SCOPED_TRACE(c.file);
    OutputForm form;
    form.format = c.to != nullptr ? FindFontFormat(c.to) : nullptr;
    form.gzip = c.gzip;
    const std::string dir = c.dir != nullptr ? c.dir : "";
    const PlannedOutput plan = PlanOutput(c.file, form, c.dir != nullptr ? &dir : nullptr);
    EXPECT_EQ(plan.path, c.path);
    EXPECT_EQ(plan.form.gzip, c.gzipped);
    EXPECT_EQ(plan.form.lzw, c.compressed);
  }
}

TEST(OutputPlan, SeveralSizesAreNamedByWhatTheirNamesShare) {
  struct Case {
    std::vector<std::string> files;
    bool gzip;
    const char* path;
  };
  for (const Case& c : {
           Case{
               {"terminus-12.bdf", "terminus-14.bdf", "terminus-16.pcf.gz"}, false, "terminus.otb"},
           Case{{"norvane6x12.bdf", "norvane6x12-large.bdf"}, false, "norvane6x12.otb"},
           Case{{"norvane6x12-large.bdf", "norvane6x12.bdf"}, false, "norvane6x12.otb"},
           Case{{"f10.bdf", "f9.bdf"}, false, "f.otb"},
           Case{{"sans.bdf", "serif.bdf"}, true, "sans.otb.gz"},  // "s" is no family name
           Case{{"a.bdf", "b.bdf"}, false, "a.otb"},
       }) {
    SCOPED_TRACE(c.files.front());
    OutputForm form;
    form.format = FindFontFormat("otb");
    form.gzip = c.gzip;
    EXPECT_EQ(PlanFamilyOutput(c.files, form).path, c.path);
  }
}

}  // namespace
