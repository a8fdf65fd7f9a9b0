#include "sfnt/sfnt_style.h"

#include <cctype>
#include <string_view>
#include <vector>

#include "font/font_properties.h"

namespace {

// Lower case without spaces and hyphens: "Demi Bold" and "demibold" are one weight.
std::string Folded(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' || c == '-' || c == '_') continue;
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

struct NamedClass {
  const char* folded;
  uint16_t value;
};

const NamedClass Weights[] = {
    {"thin", 100},    {"hairline", 100},  {"extralight", 200}, {"ultralight", 200},
    {"light", 300},   {"semilight", 350}, {"demilight", 350},  {"book", 400},
    {"regular", 400}, {"normal", 400},    {"medium", 400},     {"roman", 400},
    {"", 400},        {"semibold", 600},  {"demibold", 600},   {"demi", 600},
    {"bold", 700},    {"extrabold", 800}, {"ultrabold", 800},  {"heavy", 900},
    {"black", 900},
};

const NamedClass Widths[] = {
    {"ultracondensed", 1}, {"extracondensed", 2}, {"condensed", 3}, {"narrow", 3},
    {"compressed", 3},     {"semicondensed", 4},  {"normal", 5},    {"", 5},
    {"regular", 5},        {"semiexpanded", 6},   {"expanded", 7},  {"wide", 7},
    {"extraexpanded", 8},  {"ultraexpanded", 9},
};

// The class of a name; the word is the name itself unless it means the regular form.
uint16_t ClassOf(const NamedClass* table, size_t count, std::string_view name, uint16_t regular,
                 uint16_t fallback, std::string& word) {
  const std::string folded = Folded(name);
  for (size_t i = 0; i < count; ++i) {
    if (folded == table[i].folded) {
      word = table[i].value == regular ? "" : std::string(name);
      return table[i].value;
    }
  }
  word = std::string(name);
  return fallback;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) {
    if (w.empty()) continue;
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

}  // namespace

SfntStyle SfntStyleOf(const FontInfo& info) {
  SfntStyle style;
  std::string_view family = FontNameField(info, "FAMILY_NAME", XlfdFamilyName).value_or("");
  if (family.empty()) family = FontStringProperty(info, "FONT").value_or("");
  style.family = family.empty() ? std::string("Unnamed") : std::string(family);

  std::string weightWord, widthWord, slantWord;
  const std::string_view weight = FontNameField(info, "WEIGHT_NAME", XlfdWeightName).value_or("");
  style.weightClass = ClassOf(Weights, std::size(Weights), weight, 400, 400, weightWord);
  const std::string_view width =
      FontNameField(info, "SETWIDTH_NAME", XlfdSetwidthName).value_or("");
  style.widthClass = ClassOf(Widths, std::size(Widths), width, 5, 5, widthWord);
  const std::string slant = Folded(FontNameField(info, "SLANT", XlfdSlant).value_or("r"));
  if (slant == "i" || slant == "ri") slantWord = slant == "i" ? "Italic" : "Reverse Italic";
  if (slant == "o" || slant == "ro") slantWord = slant == "o" ? "Oblique" : "Reverse Oblique";
  style.italic = !slantWord.empty();
  style.oblique = slant == "o" || slant == "ro";
  style.bold = style.weightClass == 700 && Folded(weight) == "bold";

  // Bold and italic are the basic styles; other words name a family of their own.
  style.legacyFamily = Joined({style.family, style.bold ? "" : weightWord, widthWord});
  style.subfamily =
      style.bold ? (style.italic ? "Bold Italic" : "Bold") : (style.italic ? "Italic" : "Regular");
  style.fullStyle = Joined({weightWord, widthWord, slantWord});
  if (style.fullStyle.empty()) style.fullStyle = "Regular";
  return style;
}

void RenameSfntFamily(SfntStyle& style, const std::string& family) {
  // The legacy family is the family, then the words of the style it holds.
  std::string words = style.legacyFamily.compare(0, style.family.size(), style.family) == 0
                          ? style.legacyFamily.substr(style.family.size())
                          : std::string();
  if (!words.empty() && words[0] != ' ') words.insert(0, 1, ' ');  // from an empty family
  style.family = family;
  style.legacyFamily = family + words;
}
