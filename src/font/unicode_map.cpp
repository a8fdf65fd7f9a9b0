#include "font/unicode_map.h"

#include <iconv.h>

#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "font/font_properties.h"

namespace {

// How a font code becomes the bytes iconv reads.
enum class CodeBytes : uint8_t {
  Single,      // one byte, codes 0..255
  Gl94,        // two bytes of rows and columns 0x21..0x7E, as EUC bytes (each | 0x80)
  Gl94Prefix,  // the same after the charset's prefix bytes (a plane of EUC-JP or EUC-TW)
  Raw,         // the code's two bytes as they are, rows 0x81..0xFE
};

struct Charset {
  const char* registry;
  const char* encoding;  // null: any encoding of the registry
  const char* iconvName;
  CodeBytes bytes;
  const char* prefix = "\x8F";  // Gl94Prefix: the bytes before each code
};

// Charsets whose iconv name or byte form cannot be guessed from the XLFD fields.
const Charset KnownCharsets[] = {
    // Shift_JIS single bytes are JIS X 0201 (yen sign and overline in the Roman half).
    {"JISX0201.1976", nullptr, "SHIFT_JIS", CodeBytes::Single},
    {"JISX0208.1978", nullptr, "EUC-JP", CodeBytes::Gl94},
    {"JISX0208.1983", nullptr, "EUC-JP", CodeBytes::Gl94},
    {"JISX0208.1990", nullptr, "EUC-JP", CodeBytes::Gl94},
    {"JISX0208.1997", nullptr, "EUC-JP", CodeBytes::Gl94},
    {"JISX0212.1990", nullptr, "EUC-JP", CodeBytes::Gl94Prefix},
    // JIS X 0213: plane 1 as EUC bytes, plane 2 after 0x8F.
    {"JISX0213.2000", "1", "EUC-JISX0213", CodeBytes::Gl94},
    {"JISX0213.2000", "2", "EUC-JISX0213", CodeBytes::Gl94Prefix},
    {"JISX0213.2004", "1", "EUC-JISX0213", CodeBytes::Gl94},
    {"JISX0213.2004", "2", "EUC-JISX0213", CodeBytes::Gl94Prefix},
    // CNS 11643: plane 1 as EUC-TW's two bytes, the others after 0x8E and 0xA0 + plane.
    {"CNS11643.1992", "1", "EUC-TW", CodeBytes::Gl94},
    {"CNS11643.1992", "2", "EUC-TW", CodeBytes::Gl94Prefix, "\x8E\xA2"},
    {"CNS11643.1992", "3", "EUC-TW", CodeBytes::Gl94Prefix, "\x8E\xA3"},
    {"CNS11643.1992", "4", "EUC-TW", CodeBytes::Gl94Prefix, "\x8E\xA4"},
    {"CNS11643.1992", "5", "EUC-TW", CodeBytes::Gl94Prefix, "\x8E\xA5"},
    {"CNS11643.1992", "6", "EUC-TW", CodeBytes::Gl94Prefix, "\x8E\xA6"},
    {"CNS11643.1992", "7", "EUC-TW", CodeBytes::Gl94Prefix, "\x8E\xA7"},
    {"GB2312.1980", nullptr, "EUC-CN", CodeBytes::Gl94},
    {"KSC5601.1987", nullptr, "EUC-KR", CodeBytes::Gl94},
    {"KSC5601.1992", nullptr, "EUC-KR", CodeBytes::Gl94},
    {"BIG5", nullptr, "BIG5", CodeBytes::Raw},
    {"BIG5.ETEN", nullptr, "BIG5", CodeBytes::Raw},
    {"BIG5HKSCS", nullptr, "BIG5-HKSCS", CodeBytes::Raw},
    {"BIG5-HKSCS", nullptr, "BIG5-HKSCS", CodeBytes::Raw},
    {"GBK", nullptr, "GBK", CodeBytes::Raw},
    {"GB18030", nullptr, "GB18030", CodeBytes::Raw},
    {"GB18030.2000", "0", "GB18030", CodeBytes::Raw},
    {"TIS620", nullptr, "TIS-620", CodeBytes::Single},
    {"TIS620.2529", nullptr, "TIS-620", CodeBytes::Single},
    {"TIS620.2533", nullptr, "TIS-620", CodeBytes::Single},
    {"VISCII1.1", nullptr, "VISCII", CodeBytes::Single},
    {"ISO646.1991", "IRV", "ASCII", CodeBytes::Single},
    {"ASCII", nullptr, "ASCII", CodeBytes::Single},
    {"MICROSOFT", "WIN1250", "CP1250", CodeBytes::Single},
    {"MICROSOFT", "WIN1251", "CP1251", CodeBytes::Single},
    {"MICROSOFT", "WIN1252", "CP1252", CodeBytes::Single},
    {"MICROSOFT", "WIN1253", "CP1253", CodeBytes::Single},
    {"MICROSOFT", "WIN1254", "CP1254", CodeBytes::Single},
    {"MICROSOFT", "WIN1255", "CP1255", CodeBytes::Single},
    {"MICROSOFT", "WIN1256", "CP1256", CodeBytes::Single},
    {"MICROSOFT", "WIN1257", "CP1257", CodeBytes::Single},
    {"MICROSOFT", "WIN1258", "CP1258", CodeBytes::Single},
    {"APPLE", "ROMAN", "MACINTOSH", CodeBytes::Single},
};

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

struct IconvCloser {
  void operator()(iconv_t* cd) const {
    iconv_close(*cd);
    delete cd;
  }
};
using IconvHandle = std::unique_ptr<iconv_t, IconvCloser>;

IconvHandle OpenIconv(const std::string& from) {
  iconv_t cd = iconv_open("UTF-32BE", from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  return IconvHandle(new iconv_t(cd));
}

// The one character the bytes stand for, or NoCodePoint.
uint32_t ConvertOne(iconv_t cd, const char* bytes, size_t length) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial shift state
  char in[4];
  for (size_t i = 0; i < length; ++i) in[i] = bytes[i];
  unsigned char out[8];
  char* inPointer = in;
  char* outPointer = reinterpret_cast<char*>(out);
  size_t inLeft = length, outLeft = sizeof out;
  // The flush gives what the converter held back: a letter of CP1258, CP1255 or TCVN-5712
  // waits there for a combining mark that might follow.
  if (iconv(cd, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<size_t>(-1) ||
      inLeft != 0 ||
      iconv(cd, nullptr, nullptr, &outPointer, &outLeft) == static_cast<size_t>(-1) ||
      sizeof out - outLeft != 4) {
    return NoCodePoint;
  }
  const uint32_t codePoint = static_cast<uint32_t>(out[0]) << 24 |
                             static_cast<uint32_t>(out[1]) << 16 |
                             static_cast<uint32_t>(out[2]) << 8 | out[3];
  if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return NoCodePoint;
  return codePoint;
}

std::vector<uint32_t> BuildTable(iconv_t cd, CodeBytes form, const std::string& prefix) {
  if (form == CodeBytes::Single) {
    std::vector<uint32_t> table(256, NoCodePoint);
    for (uint32_t code = 0; code < 256; ++code) {
      const char byte = static_cast<char>(code);
      table[code] = ConvertOne(cd, &byte, 1);
    }
    return table;
  }
  std::vector<uint32_t> table(0x10000, NoCodePoint);
  const uint32_t low = form == CodeBytes::Raw ? 0x81 : 0x21;
  const uint32_t high = form == CodeBytes::Raw ? 0xFE : 0x7E;
  const uint32_t lowColumn = form == CodeBytes::Raw ? 0x40 : 0x21;
  for (uint32_t row = low; row <= high; ++row) {
    for (uint32_t column = lowColumn; column <= high; ++column) {
      char bytes[4];
      size_t length = 0;
      if (form == CodeBytes::Gl94Prefix) {
        for (char c : prefix) bytes[length++] = c;
      }
      const uint32_t set = form == CodeBytes::Raw ? 0 : 0x80;
      bytes[length++] = static_cast<char>(row | set);
      bytes[length++] = static_cast<char>(column | set);
      table[row << 8 | column] = ConvertOne(cd, bytes, length);
    }
  }
  return table;
}

// Tables made so far, by iconv name, byte form and prefix; they live as long as the process.
using TableKey = std::tuple<std::string, CodeBytes, std::string>;
struct TableCache {
  std::mutex lock;
  std::map<TableKey, std::vector<uint32_t>> tables;
  std::map<TableKey, bool> unknown;
};

TableCache& Cache() {
  static TableCache* cache = new TableCache;  // never destroyed: maps handed out stay valid
  return *cache;
}

// The table for the iconv charset, made once; false when iconv does not know it.
bool CachedTable(const std::string& name, CodeBytes form, UnicodeMap& map,
                 const std::string& prefix = "") {
  TableCache& cache = Cache();
  std::lock_guard<std::mutex> hold(cache.lock);
  const TableKey key{name, form, form == CodeBytes::Gl94Prefix ? prefix : ""};
  auto found = cache.tables.find(key);
  if (found == cache.tables.end()) {
    if (cache.unknown.count(key) != 0) return false;
    IconvHandle cd = OpenIconv(name);
    if (cd == nullptr) {
      cache.unknown[key] = true;
      return false;
    }
    found = cache.tables.emplace(key, BuildTable(*cd, form, std::get<2>(key))).first;
  }
  map.kind = UnicodeMap::Kind::Table;
  map.table = found->second.data();
  map.tableSize = found->second.size();
  return true;
}

}  // namespace

UnicodeMap UnicodeMapFor(std::string_view registryText, std::string_view encodingText) {
  const std::string registry = Upper(registryText), encoding = Upper(encodingText);
  UnicodeMap map;
  if (registry == "ISO10646") {
    map.kind = UnicodeMap::Kind::Identity;
    return map;
  }
  if ((registry == "ISO8859" && encoding == "1") || registry == "ISO8859-1") {
    map.kind = UnicodeMap::Kind::Latin1;
    return map;
  }
  for (const Charset& known : KnownCharsets) {
    if (registry == known.registry && (known.encoding == nullptr || encoding == known.encoding)) {
      CachedTable(known.iconvName, known.bytes, map, known.prefix);
      return map;
    }
  }
  if (registry.empty()) return map;
  // ISO8859-5 is iconv's ISO-8859-5; KOI8-R, CP1251 (MICROSOFT-CP1251) and CP437 (IBM-CP437)
  // are known by the whole name or by the encoding alone.
  std::vector<std::string> names;
  if (registry == "ISO8859") names.push_back("ISO-8859-" + encoding);
  if (!encoding.empty()) {
    names.push_back(registry + "-" + encoding);
    names.push_back(encoding);
  }
  for (const std::string& name : names) {
    if (CachedTable(name, CodeBytes::Single, map)) return map;
  }
  return map;
}

std::string FontCharsetName(const FontInfo& info) {
  const auto registry = FontNameField(info, "CHARSET_REGISTRY", XlfdCharsetRegistry);
  const auto encoding = FontNameField(info, "CHARSET_ENCODING", XlfdCharsetEncoding);
  if (!registry && !encoding) return "(none given)";
  return std::string(registry.value_or("")) + "-" + std::string(encoding.value_or(""));
}

std::string FontCharsetDisagreement(const FontInfo& info) {
  const auto registry = FontStringProperty(info, "CHARSET_REGISTRY");
  const auto encoding = FontStringProperty(info, "CHARSET_ENCODING");
  const auto fontName = FontStringProperty(info, "FONT");
  if (!registry || !fontName) return {};
  const auto nameRegistry = XlfdField(*fontName, XlfdCharsetRegistry);
  const auto nameEncoding = XlfdField(*fontName, XlfdCharsetEncoding);
  if (!nameRegistry) return {};
  const std::string properties = Upper(*registry) + "-" + Upper(encoding.value_or(""));
  const std::string named = Upper(*nameRegistry) + "-" + Upper(nameEncoding.value_or(""));
  if (properties == named) return {};
  return "the CHARSET_REGISTRY and CHARSET_ENCODING properties say " + std::string(*registry) +
         "-" + std::string(encoding.value_or("")) + ", the FONT name says " +
         std::string(*nameRegistry) + "-" + std::string(nameEncoding.value_or("")) +
         ": the codes are mapped as " + std::string(*registry) + "-" +
         std::string(encoding.value_or(""));
}

UnicodeMap UnicodeMapForFont(const FontInfo& info) {
  const auto registry = FontNameField(info, "CHARSET_REGISTRY", XlfdCharsetRegistry);
  const auto encoding = FontNameField(info, "CHARSET_ENCODING", XlfdCharsetEncoding);
  if (!registry) return {};
  return UnicodeMapFor(*registry, encoding.value_or(std::string_view{}));
}
