#pragma once
// Turns a GNU Unifont .hex file (one glyph per line, "CODE:HEX", 32 hex digits for an
// 8x16 glyph, 64 for a 16x16 one) into a BDF 2.1 font. Used by the hex2bdf tool and the
// conversion benchmark, so both work on the same font.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace hexbdf {

struct HexGlyph {
  uint32_t code = 0;
  std::string bits;  // 32 or 64 hex digits, upper case
};

// Value of a hex digit, -1 for another character.
inline int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads the glyphs of a .hex text. Codes above 0xFFFF do not fit a 16-bit BDF
// encoding and are skipped; a malformed line fails with its line number in error.
inline bool ParseHexGlyphs(const std::string& text, std::vector<HexGlyph>& glyphs,
                           std::string* error) {
  size_t pos = 0;
  long lineNumber = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    size_t colon = line.find(':');
    bool ok = colon != std::string::npos && colon > 0 && colon <= 8;
    uint64_t code = 0;
    for (size_t i = 0; ok && i < colon; ++i) {
      int digit = HexValue(line[i]);
      ok = digit >= 0;
      code = code * 16 + static_cast<uint64_t>(digit < 0 ? 0 : digit);
    }
    std::string bits = ok ? line.substr(colon + 1) : std::string();
    ok = ok && (bits.size() == 32 || bits.size() == 64);
    for (char& c : bits) {
      if (HexValue(c) < 0) ok = false;
      if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
    if (!ok) {
      if (error) *error = "line " + std::to_string(lineNumber) + ": expected CODE:HEX";
      return false;
    }
    if (code > 0xFFFF) continue;
    glyphs.push_back(HexGlyph{static_cast<uint32_t>(code), std::move(bits)});
  }
  return true;
}

// Only the 8-pixel-wide glyphs, each box cropped to its ink: a terminal font whose
// glyphs the reader has to pad back to the cell, as it does for real terminal fonts.
struct HexBdfOptions {
  bool narrowCropped = false;
};

// The BBX line and BITMAP rows of an 8x16 glyph cropped to its ink (16 hex rows in bits).
inline void AppendCroppedNarrowGlyph(const std::string& bits, std::string& out) {
  uint8_t rows[16];
  int top = 16, bottom = -1, left = 8, right = -1;
  for (int r = 0; r < 16; ++r) {
    rows[r] = static_cast<uint8_t>(HexValue(bits[static_cast<size_t>(2 * r)]) * 16 +
                                   HexValue(bits[static_cast<size_t>(2 * r + 1)]));
    if (rows[r] == 0) continue;
    top = r < top ? r : top;
    bottom = r;
    for (int c = 0; c < 8; ++c) {
      if (rows[r] & (0x80 >> c)) {
        left = c < left ? c : left;
        right = c > right ? c : right;
      }
    }
  }
  char buffer[64];
  if (bottom < 0) {
    out += "BBX 0 0 0 0\nBITMAP\n";
    return;
  }
  // Row 15 of the full box lies 2 rows below the baseline.
  std::snprintf(buffer, sizeof buffer, "BBX %d %d %d %d\nBITMAP\n", right - left + 1,
                bottom - top + 1, left, -2 + (15 - bottom));
  out += buffer;
  for (int r = top; r <= bottom; ++r) {
    std::snprintf(buffer, sizeof buffer, "%02X\n", static_cast<unsigned>((rows[r] << left) & 0xFF));
    out += buffer;
  }
}

// The whole BDF text of the glyphs, in their order.
inline std::string FormatUnifontBdf(const std::vector<HexGlyph>& glyphs,
                                    HexBdfOptions options = {}) {
  bool hasReplacement = false;
  size_t count = 0;
  for (const HexGlyph& g : glyphs) {
    if (options.narrowCropped && g.bits.size() != 32) continue;
    hasReplacement |= g.code == 0xFFFD;
    ++count;
  }

  std::string out;
  out.reserve(count * 160 + 1024);
  out +=
      "STARTFONT 2.1\n"
      "COMMENT Made from unifont.hex by the project's hex2bdf\n";
  out += options.narrowCropped ? "FONT -gnu-unifont-medium-r-normal--16-160-75-75-c-80-iso10646-1\n"
                                 "SIZE 16 75 75\n"
                                 "FONTBOUNDINGBOX 8 16 0 -2\n"
                               : "FONT -gnu-unifont-medium-r-normal--16-160-75-75-c-80-iso10646-1\n"
                                 "SIZE 16 75 75\n"
                                 "FONTBOUNDINGBOX 16 16 0 -2\n";
  out += hasReplacement ? "STARTPROPERTIES 17\n" : "STARTPROPERTIES 16\n";
  out +=
      "FOUNDRY \"gnu\"\n"
      "FAMILY_NAME \"unifont\"\n"
      "WEIGHT_NAME \"medium\"\n"
      "SLANT \"r\"\n"
      "SETWIDTH_NAME \"normal\"\n"
      "ADD_STYLE_NAME \"\"\n"
      "PIXEL_SIZE 16\n"
      "POINT_SIZE 160\n"
      "RESOLUTION_X 75\n"
      "RESOLUTION_Y 75\n"
      "SPACING \"C\"\n"
      "AVERAGE_WIDTH 80\n"
      "CHARSET_REGISTRY \"iso10646\"\n"
      "CHARSET_ENCODING \"1\"\n"
      "FONT_ASCENT 14\n"
      "FONT_DESCENT 2\n";
  if (hasReplacement) out += "DEFAULT_CHAR 65533\n";
  out += "ENDPROPERTIES\n";
  out += "CHARS " + std::to_string(count) + "\n";

  char buffer[64];
  for (const HexGlyph& g : glyphs) {
    bool wide = g.bits.size() == 64;
    if (options.narrowCropped && wide) continue;
    std::snprintf(buffer, sizeof buffer, "STARTCHAR uni%04X\nENCODING %u\n",
                  static_cast<unsigned>(g.code), static_cast<unsigned>(g.code));
    out += buffer;
    out += wide ? "SWIDTH 1000 0\nDWIDTH 16 0\n" : "SWIDTH 500 0\nDWIDTH 8 0\n";
    if (options.narrowCropped) {
      AppendCroppedNarrowGlyph(g.bits, out);
    } else {
      out += wide ? "BBX 16 16 0 -2\nBITMAP\n" : "BBX 8 16 0 -2\nBITMAP\n";
      size_t rowDigits = wide ? 4 : 2;
      for (size_t row = 0; row < 16; ++row) {
        out.append(g.bits, row * rowDigits, rowDigits);
        out += '\n';
      }
    }
    out += "ENDCHAR\n";
  }
  out += "ENDFONT\n";
  return out;
}

// Reads IN (.hex) and writes OUT (.bdf). false with a reason on any failure.
inline bool ConvertHexFileToBdf(const char* inPath, const char* outPath, std::string* error,
                                HexBdfOptions options = {}) {
  std::string text;
  if (FILE* in = std::fopen(inPath, "rb")) {
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, n);
    bool readFailed = std::ferror(in) != 0;
    std::fclose(in);
    if (readFailed) {
      if (error) *error = std::string("cannot read ") + inPath;
      return false;
    }
  } else {
    if (error) *error = std::string("cannot open ") + inPath;
    return false;
  }
  std::vector<HexGlyph> glyphs;
  std::string reason;
  if (!ParseHexGlyphs(text, glyphs, &reason)) {
    if (error) *error = std::string(inPath) + ": " + reason;
    return false;
  }
  std::string bdf = FormatUnifontBdf(glyphs, options);
  FILE* out = std::fopen(outPath, "wb");
  if (!out) {
    if (error) *error = std::string("cannot create ") + outPath;
    return false;
  }
  bool ok = std::fwrite(bdf.data(), 1, bdf.size(), out) == bdf.size();
  ok = (std::fclose(out) == 0) && ok;
  if (!ok) {
    if (error) *error = std::string("cannot write ") + outPath;
    std::remove(outPath);
  }
  return ok;
}

}  // namespace hexbdf
