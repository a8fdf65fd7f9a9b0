#include "sfnt/name_table.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "font/font_properties.h"

namespace {

// Property strings are UTF-8 where they decode as such, else ISO 8859-1.
std::u32string Decoded(std::string_view text) {
  std::u32string out;
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    const size_t length = b < 0x80         ? 1
                          : (b >> 5) == 6  ? 2
                          : (b >> 4) == 14 ? 3
                          : (b >> 3) == 30 ? 4
                                           : 0;
    if (length == 0 || i + length > text.size()) break;
    char32_t c = length == 1   ? b
                 : length == 2 ? (b & 0x1Fu)
                 : length == 3 ? (b & 0x0Fu)
                               : (b & 0x07u);
    bool ok = true;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      ok = ok && (next >> 6) == 2;
      c = c << 6 | (next & 0x3Fu);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok || c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) break;
    out += c;
    i += length;
  }
  if (i == text.size()) return out;
  out.clear();
  for (char c : text) out += static_cast<char32_t>(static_cast<unsigned char>(c));
  return out;
}

std::vector<uint8_t> Utf16(std::string_view text) {
  std::vector<uint8_t> out;
  auto put = [&](uint32_t unit) {
    out.push_back(static_cast<uint8_t>(unit >> 8));
    out.push_back(static_cast<uint8_t>(unit));
  };
  for (char32_t c : Decoded(text)) {
    if (c >= 0x10000) {
      put(0xD800 + ((c - 0x10000) >> 10));
      put(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      put(c);
    }
  }
  return out;
}

// PostScript names are printable ASCII without spaces and a few delimiters, at most 63 long.
std::string PostScriptName(const SfntStyle& style) {
  std::string name;
  const std::string whole = style.family + "-" + style.fullStyle;
  for (char c : whole) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 33 || u > 126 || std::string_view("[](){}<>/%").find(c) != std::string_view::npos)
      continue;
    name += c;
  }
  if (name.size() > 63) name.resize(63);
  return name;
}

}  // namespace

void BuildNameTable(const SfntPlan& plan, const SfntNeeds&, TableWriter& out) {
  const SfntStyle& style = plan.style;
  const FontInfo& info = plan.strikes[0].font->fontInfo;
  std::vector<std::pair<uint16_t, std::string>> records;
  if (auto copyright = FontStringProperty(info, "COPYRIGHT"); copyright && !copyright->empty()) {
    records.emplace_back(0, std::string(*copyright));
  }
  const std::string fullName =
      style.family + (style.fullStyle == "Regular" ? "" : " " + style.fullStyle) +
      (plan.fullNamePixels != 0 ? " " + std::to_string(plan.fullNamePixels) + "px" : "");
  const std::string version =
      "Version " + std::string(FontStringProperty(info, "FONT_VERSION").value_or("1.000"));
  const std::string postScript = PostScriptName(style);
  const std::string foundry(FontNameField(info, "FOUNDRY", XlfdFoundry).value_or(""));
  records.emplace_back(1, style.legacyFamily);
  records.emplace_back(2, style.subfamily);
  records.emplace_back(3, (foundry.empty() ? "" : foundry + ": ") + fullName + ": " + version);
  records.emplace_back(4, fullName);
  records.emplace_back(5, version);
  records.emplace_back(6, postScript);
  if (!foundry.empty()) records.emplace_back(8, foundry);
  if (style.legacyFamily != style.family || style.subfamily != style.fullStyle) {
    records.emplace_back(16, style.family);
    records.emplace_back(17, style.fullStyle);
  }

  NameHeader header;
  header.count = static_cast<uint16_t>(records.size());
  header.stringOffset = static_cast<uint16_t>(SfntRecordBytes<NameHeader>() +
                                              SfntRecordBytes<NameRecord>() * records.size());
  SfntPutRecord(out, header);
  std::vector<uint8_t> strings;
  for (const auto& [id, text] : records) {
    std::vector<uint8_t> encoded = Utf16(text);
    if (encoded.size() > 0xFFFF - strings.size()) encoded.resize(0);  // cannot be stored
    SfntPutRecord(out, NameRecord{3, 1, 0x0409, id, static_cast<uint16_t>(encoded.size()),
                                  static_cast<uint16_t>(strings.size())});
    strings.insert(strings.end(), encoded.begin(), encoded.end());
  }
  TableAppend(out, strings.data(), strings.size());
}
