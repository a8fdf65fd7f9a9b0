#include "otb/otb_fonts.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <utility>
#include <set>

#include "client/client_fonts.h"
#include "font/unicode_map.h"
#include "support/test_support.h"

namespace otbtest {
namespace {

// A font of the list: the client or sample fonts its sizes are made from.
struct FontRecipe {
  // Also the OTB's file name and the gtest parameter's name, so it must be unique and hold only
  // letters, digits and underscores.
  std::string name;
  // Order matters: the first source wins ties in PrimarySize.
  std::vector<std::string> sources;  // client or sample font names
};

const std::vector<FontRecipe>& Recipes() {
  static const std::vector<FontRecipe> recipes = {
      {"Sample6x12", {"Sample6x12"}},
      {"SampleSans18", {"SampleSans18"}},
      {"SampleSymbols", {"SampleSymbols"}},
      {"SansMono12", {"SansMono12"}},
      {"Sans8", {"Sans8"}},
      {"Sans16", {"Sans16"}},
      {"SerifItalic12", {"SerifItalic12"}},
      {"SansMonoAscii12", {"SansMonoAscii12"}},
      {"Unifont", {"Unifont"}},
      // Three sizes in one file, given out of order; their advances are not proportional.
      {"SansMonoFamily", {"SansMono12", "SansMono8", "SansMono16"}},
      {"SansFamily", {"Sans16", "Sans8", "Sans12"}},
  };
  return recipes;
}

// Matching the name plus a space keeps FONT from matching FONT_ASCENT. The search ends at
// ENDPROPERTIES, before any glyph; an absent property gives an empty string, which atoi later
// turns into 0.
std::string Property(const std::string& text, const std::string& name) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.compare(0, name.size() + 1, name + " ") == 0) {
      std::string value = line.substr(name.size() + 1);
      if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
      return value;
    }
    if (line == "ENDPROPERTIES") break;
  }
  return {};
}

bool MakeBdf(const std::string& source, std::string& path, std::string* error) {
  for (const client::SampleFont& sample : client::SampleFonts()) {
    if (sample.name == source) {
      path = sample.bdfPath;
      return true;
    }
  }
  const client::ClientFont* font = client::FindClientFont(source);
  if (font == nullptr) {
    if (error) *error = "no font " + source;
    return false;
  }
  // Made once for all the fonts that use it.
  static std::map<std::string, std::string> made;
  if (auto found = made.find(source); found != made.end()) {
    path = found->second;
    return true;
  }
  // A failed build returns before its path is recorded, so the next font with this source tries
  // again.
  if (!client::BuildClientBdf(*font, OtbScratchDir(), path, error)) return false;
  made[source] = path;
  return true;
}

OtbFont Prepare(const FontRecipe& recipe, const std::string& format) {
  std::vector<std::string> bdfPaths;
  for (const std::string& source : recipe.sources) {
    std::string path, error;
    if (!MakeBdf(source, path, &error)) {
      OtbFont font;
      font.name = recipe.name;
      font.error = error;
      return font;
    }
    bdfPaths.push_back(path);
  }
  return ConvertBdfs(recipe.name, bdfPaths, format);
}

}  // namespace

OtbFont ConvertBdfsToOtb(const std::string& name, const std::vector<std::string>& bdfPaths) {
  return ConvertBdfs(name, bdfPaths, "otb");
}

OtbFont ConvertBdfs(const std::string& name, const std::vector<std::string>& bdfPaths,
                    const std::string& format) {
  OtbFont font;
  font.name = name;
  std::string inputs;
  for (const std::string& path : bdfPaths) {
    OtbSize size;
    size.bdfPath = path;
    if (font.firstGiven.empty()) font.firstGiven = size.bdfPath;
    const std::string text = testsupport::ReadTextFile(size.bdfPath);
    size.pixelSize = std::atoi(Property(text, "PIXEL_SIZE").c_str());
    size.ascent = std::atoi(Property(text, "FONT_ASCENT").c_str());
    size.descent = std::atoi(Property(text, "FONT_DESCENT").c_str());
    size.spacing = Property(text, "SPACING");
    if (!BdfUnicodeView(text, size.view, &font.error)) return font;
    inputs += ' ';
    inputs += Quote(size.bdfPath);
    font.sizes.push_back(std::move(size));
  }
  std::stable_sort(font.sizes.begin(), font.sizes.end(),
                   [](const OtbSize& a, const OtbSize& b) { return a.pixelSize < b.pixelSize; });
  font.otbPath = OtbScratchDir() + "/" + name + "." + format;
  const int status =
      RunConverter("--to=" + format + " -o " + Quote(font.otbPath) + inputs, &font.convertMessages);
  if (status != 0)
    font.error = "conversion failed (" + std::to_string(status) + "): " + font.convertMessages;
  return font;
}

const std::string& OtbScratchDir() {
  static const std::unique_ptr<testsupport::ScratchDir> dir =
      std::make_unique<testsupport::ScratchDir>();
  return dir->path();
}

// A single quote closes the string, adds an escaped quote and reopens it: a'b becomes 'a'\''b'.
std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string PrivateFontConfig(const std::string& dir, const std::string& fontPath) {
  if (testsupport::RunCommand("mkdir -p " + Quote(dir + "/fonts") + " && cp " + Quote(fontPath) +
                              " " + Quote(dir + "/fonts/")) != 0) {
    return {};
  }
  testsupport::WriteWholeFile(
      dir + "/fonts.conf",
      "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
      "<fontconfig>\n  <dir>" +
          dir + "/fonts</dir>\n  <cachedir>" + dir +
          "/cache</cachedir>\n"
          "  <selectfont><acceptfont><pattern><patelt name=\"scalable\"><bool>false</bool></patelt>"
          "</pattern></acceptfont></selectfont>\n</fontconfig>\n");
  return dir + "/fonts.conf";
}

std::string Utf8(uint32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// The arguments reach the shell as they are, so callers quote each path; stderr is merged into
// messages.
int RunConverter(const std::string& args, std::string* messages) {
  return testsupport::RunCommand(Quote(FONTTOOL_CONVERT_PATH) + " " + args + " 2>&1", messages);
}

std::vector<std::string> OtbFontNames() {
  std::vector<std::string> names;
  for (const FontRecipe& r : Recipes()) names.push_back(r.name);
  return names;
}

// Picks the size with the most glyphs, and on a tie the one given first to the converter. There
// must be at least one size.
const OtbSize& PrimarySize(const OtbFont& font) {
  const OtbSize* best = &font.sizes[0];
  for (const OtbSize& s : font.sizes) {
    if (s.view.size() > best->view.size() ||
        (s.view.size() == best->view.size() && s.bdfPath == font.firstGiven)) {
      best = &s;
    }
  }
  return *best;
}

const OtbFont& PreparedOtbFont(const std::string& name) { return PreparedFontAs(name, "otb"); }

const OtbFont& PreparedFontAs(const std::string& name, const std::string& format) {
  static std::map<std::pair<std::string, std::string>, OtbFont> prepared;
  const auto key = std::make_pair(name, format);
  if (auto found = prepared.find(key); found != prepared.end()) return found->second;
  for (const FontRecipe& r : Recipes()) {
    if (r.name == name) return prepared[key] = Prepare(r, format);
  }
  OtbFont& missing = prepared[key];
  missing.error = "no font " + name;
  return missing;
}

bool BdfUnicodeView(const std::string& bdfText, client::FontView& view, std::string* error) {
  client::FontView native;
  if (!client::ParseBdfView(bdfText, native, error)) return false;
  const UnicodeMap map =
      UnicodeMapFor(Property(bdfText, "CHARSET_REGISTRY"), Property(bdfText, "CHARSET_ENCODING"));
  view.clear();
  for (client::GlyphView& glyph : native) {
    uint32_t codePoint = 0;
    if (!MapCodeToUnicode(map, glyph.code, codePoint)) continue;
    glyph.code = codePoint;
    view.push_back(std::move(glyph));
  }
  // Mapping can reverse the order: KOI8-R 0xC1 becomes U+0430, but the higher 0xE1 becomes U+0410.
  std::sort(view.begin(), view.end(),
            [](const client::GlyphView& a, const client::GlyphView& b) { return a.code < b.code; });
  return true;
}

std::string ViewDifferences(const client::FontView& expected, const client::FontView& actual) {
  size_t count = 0;
  const std::vector<std::string> lines = client::CompareViews(expected, actual, 6, &count);
  if (count == 0) return {};
  std::string out = std::to_string(count) + " codes differ:\n";
  for (const std::string& line : lines) out += "  " + line + "\n";
  return out;
}

std::string Utf8(const std::vector<uint32_t>& codes) {
  std::string out;
  for (uint32_t c : codes) out += Utf8(c);
  return out;
}

std::vector<uint32_t> SampleText(const OtbSize& size) {
  std::vector<uint32_t> text;
  const std::string hello = "Hello, World!";
  for (char c : hello) text.push_back(static_cast<uint8_t>(c));
  if (std::all_of(text.begin(), text.end(),
                  [&](uint32_t c) { return client::FindGlyph(size.view, c) != nullptr; })) {
    return text;
  }
  text.clear();
  for (const client::GlyphView& g : size.view) {
    if (g.code > 0x20 && g.code != '\'' && g.code != '\\' && !g.ink.empty()) text.push_back(g.code);
    if (text.size() == 12) break;
  }
  return text;
}

LineMatch MatchDrawnLine(const InkImage& image, const OtbSize& size,
                         const std::vector<uint32_t>& text) {
  LineMatch match;
  std::set<std::pair<int, int>> drawn;
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      if (image.At(x, y)) drawn.insert({static_cast<int>(x), static_cast<int>(y)});
    }
  }
  // Rows counted down from the baseline (row 0).
  std::set<std::pair<int, int>> expected;
  int pen = 0;
  for (uint32_t c : text) {
    const client::GlyphView* glyph = client::FindGlyph(size.view, c);
    if (glyph == nullptr) continue;
    for (uint32_t p : glyph->ink) expected.insert({pen + client::PixelX(p), -client::PixelY(p)});
    pen += glyph->advance;
  }
  match.drawn = drawn.size();
  match.expected = expected.size();
  if (drawn.empty() || expected.empty()) return match;
  int minX = 1 << 30, minY = 1 << 30, drawnX = 1 << 30, drawnY = 1 << 30;
  for (const auto& [x, y] : expected) minX = std::min(minX, x), minY = std::min(minY, y);
  for (const auto& [x, y] : drawn) drawnX = std::min(drawnX, x), drawnY = std::min(drawnY, y);
  match.baseline = drawnY - minY;
  match.left = drawnX - minX;
  std::set<std::pair<int, int>> moved;
  for (const auto& [x, y] : expected) moved.insert({x + match.left, y + match.baseline});
  match.same = moved == drawn;
  return match;
}

}  // namespace otbtest
