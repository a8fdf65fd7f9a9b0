// Scaling over what the BDF and PCF readers accept: the first byte picks the layout, the
// second the factor (2 to 8). A font the scaler refuses stays as it was; a scaled one has
// every glyph's metrics times the factor and factor squared times its ink, is written as
// a console font, and goes with the original into one OTB file of two strikes, in which
// FreeType finds the scaled strike's every glyph holding factor squared times the ink.
#include <vector>

#include "font/glyph_scale.h"
#include "fuzz/targets/font_targets.h"
#include "fuzz/targets/fuzz_support.h"
#include "fuzz/targets/written_checks.h"
#include "otb/otb_writer.h"

namespace {

bool ScaledMetrics(const CharMetrics& m, const CharMetrics& s, int n) {
  return s.leftBearing == m.leftBearing * n && s.rightBearing == m.rightBearing * n &&
         s.advance == m.advance * n && s.ascent == m.ascent * n && s.descent == m.descent * n &&
         s.attributes == m.attributes;
}

void CheckScaledGlyphs(const Font& original, const Font& scaled, int n) {
  const BitmapFont& a = *original.bitmapFont;
  const BitmapFont& b = *scaled.bitmapFont;
  fuzzsupport::Check(a.glyphs.size() == b.glyphs.size(), "scaling keeps every glyph");
  for (size_t i = 0; i < a.glyphs.size(); ++i) {
    fuzzsupport::Check(ScaledMetrics(a.glyphs[i].glyphMetrics, b.glyphs[i].glyphMetrics, n),
                       "every glyph's metrics grow by the factor");
    fuzzsupport::Check(fuzzsupport::InkOf(b.glyphs[i], scaled.glyphFormat) ==
                           n * n * fuzzsupport::InkOf(a.glyphs[i], original.glyphFormat),
                       "every glyph's ink grows by the factor squared");
  }
  fuzzsupport::Check(a.glyphInk.size() == b.glyphInk.size(), "the ink metrics are kept");
  for (size_t i = 0; i < a.glyphInk.size(); ++i) {
    fuzzsupport::Check(ScaledMetrics(a.glyphInk[i], b.glyphInk[i], n),
                       "the ink metrics grow by the factor");
  }
}

void CheckTwoStrikes(const Font& original, const Font& scaled, int n) {
  std::vector<uint8_t> file;
  Failure failure;
  const StatusCode status =
      BuildOtbFile({{&original, "original"}, {&scaled, "scaled"}}, file, &failure);
  fuzzsupport::Check(
      status == StatusSuccess || (status == StatusFailure && !failure.reason.empty()),
      "the OTB writer succeeds or says why not");
  if (status != StatusSuccess) return;
  const std::vector<std::vector<int64_t>> inks = fuzzsupport::CheckOtbFile(file, 2);
  if (inks.empty()) return;  // no FreeType outside the fuzz build
  for (size_t g = 0; g < inks[0].size(); ++g) {
    fuzzsupport::Check(inks[1][g] == n * n * inks[0][g],
                       "the scaled strike holds factor squared times the ink");
  }
}

}  // namespace

int FuzzScale(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const GlyphFormat layout = fuzzsupport::LayoutFromByte(data[0]);
  const int factor = MinFontScale + data[1] % (MaxFontScale - MinFontScale + 1);
  Font original, scaled;
  if (!fuzzsupport::ReadBdfOrPcf(layout, data + 2, size - 2, original)) return 0;
  fuzzsupport::Check(fuzzsupport::ReadBdfOrPcf(layout, data + 2, size - 2, scaled),
                     "the same bytes read twice");
  Failure failure;
  if (!ScaleFont(scaled, factor, &failure)) {
    fuzzsupport::Check(!failure.reason.empty(), "a refused scale says why");
    fuzzsupport::CheckSameGlyphs(original, scaled);
    return 0;
  }
  CheckScaledGlyphs(original, scaled, factor);
  fuzzsupport::CheckPsfWrite(scaled);
  CheckTwoStrikes(original, scaled, factor);
  return 0;
}
