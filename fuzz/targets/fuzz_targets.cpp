#include "fuzz/targets/fuzz_targets.h"

#include "fuzz/targets/font_targets.h"

namespace {

constexpr FuzzTarget Targets[] = {
    {"bdf_font", FuzzBdfFont},
    {"bdf_to_pcf", FuzzBdfToPcf},
    {"pcf_font", FuzzPcfFont},
    {"pcf_relayout", FuzzPcfRelayout},
    {"pcf_info", FuzzPcfInformation},
    {"snf_info", FuzzSnfInformation},
    {"open_font_file", FuzzOpenFontFile},
    {"fonts_scale", FuzzFontsScale},
    {"font_directory", FuzzFontDirectory},
    {"scan_text", FuzzScanText},
    {"to_otb", FuzzToOtb},
    {"to_ttf", FuzzToTtf},
    {"to_psf", FuzzToPsf},
    {"scale", FuzzScale},
    {"psf_font", FuzzPsfFont},
    {"hex_font", FuzzHexFont},
    {"otb_font", FuzzOtbFont},
};

}  // namespace

std::span<const FuzzTarget> FuzzTargets() { return Targets; }

const FuzzTarget* FindFuzzTarget(std::string_view name) {
  for (const FuzzTarget& target : Targets) {
    // string_view equality compares the characters, so a name must match in full and in case.
    if (name == target.name) return &target;
  }
  return nullptr;
}
