// A whole BDF read: header, properties, characters, then the font-wide values.
#include <cstdint>
#include <memory>
#include <cstring>
#include <new>
#include <vector>

#include "bdf/bdf_image_bound.h"
#include "bdf/bdf_read_failure.h"
#include "bdf/bdf_reader.h"
#include "font/font_metrics.h"
#include "font/glyph_geometry.h"
#include "font/glyph_transforms.h"

namespace {

void FillDerivedProperties(Font& font, const BdfReadState& state) {
  FontInfo& info = font.fontInfo;
  auto entry = [&info](int32_t index) -> FontProperty* {
    if (index < 0 || index >= static_cast<int32_t>(info.properties.size())) return nullptr;
    FontProperty& p = info.properties[static_cast<size_t>(index)];
    return p.value == -1 ? &p : nullptr;  // only values still unknown, also a -1 from the file
  };
  if (FontProperty* xHeight = entry(state.xHeightEntry)) {
    xHeight->value = state.xGlyphHeight != 0 ? state.xGlyphHeight : info.inkMinMetrics.ascent;
  }
  if (FontProperty* quadWidth = entry(state.quadWidthEntry)) {
    if (state.digitGlyphCount != 0) {
      // Single precision is part of the result: large sums round before the division.
      const float average =
          static_cast<float>(state.digitAdvanceSum) / static_cast<float>(state.digitGlyphCount);
      quadWidth->value = average < 2147483648.0f ? static_cast<int32_t>(average) : INT32_MAX;
    } else {
      quadWidth->value = (info.inkMinMetrics.advance + info.inkMaxMetrics.advance) / 2;
    }
  }
  if (FontProperty* weight = entry(state.weightEntry)) weight->value = ComputeFontWeight(font);
}

StatusCode ReadWholeFont(Font& font, BdfReadState& state, uint8_t bitOrder, uint8_t byteOrder,
                         uint8_t glyphPad, uint8_t scanUnit) {
  font.bitmapFont.reset();
  font.fontInfo = FontInfo{};
  font.fontInfo.defaultChar = 0xFFFF;  // no such character, unless DEFAULT_CHAR names one
  font.lookupGlyphs = nullptr;
  font.lookupMetrics = nullptr;
  font.release = nullptr;
  if (!ReadBdfHeader(state)) return StatusFailure;

  font.bitmapFont = std::make_unique<BitmapFont>();
  font.bitmapFont->extra = std::make_unique<BitmapFontExtra>();
  if (!ReadBdfProperties(font, state) || !ReadBdfCharacters(font, state, bitOrder, glyphPad)) {
    return StatusFailure;
  }

  BitmapFont& bitmapFont = *font.bitmapFont;
  FontInfo& info = font.fontInfo;
  if (state.defaultGiven) {
    const int32_t entry = EncodingIndexOfCode(info, info.defaultChar);
    if (entry >= 0) bitmapFont.defaultGlyph = bitmapFont.encodingTable[static_cast<size_t>(entry)];
  }
  font.glyphFormat = GlyphFormat{bitOrder, byteOrder, glyphPad, scanUnit};

  ComputeFontBounds(font);
  if (FitsTerminalCell(info)) {
    // Checked before any cell image is allocated; the cell comes from FONT_ASCENT,
    // FONT_DESCENT and the advance, so no one line is to blame.
    const int64_t cellImageBytes = TerminalCellImageBytes(font, 8);
    const char* tooLarge = !ImageBytesAllowed(cellImageBytes, BdfBytesRead(state.lines))
                               ? ImageBoundFailure
                           : cellImageBytes > INT32_MAX ? "glyph images too large"
                                                        : nullptr;
    if (tooLarge) {
      FailBdfReadAt(state, 0, tooLarge);
      return StatusFailure;
    }
    PadGlyphsToTerminalCell(font);  // a font left unpadded for want of memory is still valid
    ComputeFontBounds(font);
  }
  ComputeFlagsAndInk(font);
  FillDerivedProperties(font, state);

  bitmapFont.extra->sourceBytes = BdfBytesRead(state.lines);
  // Padding and ink worked on pixels; only now are the bytes put in scan-unit order.
  ApplyScanUnitOrder(font);
  font.lookupGlyphs = LookupGlyphs;
  font.lookupMetrics = LookupMetrics;
  font.release = ReleaseFont;
  return StatusSuccess;
}

}  // namespace

StatusCode ReadBdfFont(Font& font, FontStream& stream, uint8_t bitOrder, uint8_t byteOrder,
                       uint8_t glyphPad, uint8_t scanUnit, Failure* failure) {
  BdfReadState state(stream);
  StatusCode status = StatusFailure;
  try {
    status = ReadWholeFont(font, state, bitOrder, byteOrder, glyphPad, scanUnit);
  } catch (const std::bad_alloc&) {
    FailBdfRead(state, "out of memory");
    status = StatusFailure;
  }
  // The input must end cleanly. Damaged gzip data may show only at its check after the
  // last byte: past ENDFONT, or after the garbled text already failed the read. The damage,
  // or a read error, is then the reason, not the end of the data or the text it garbled.
  // Other input that already failed to parse is not read on to its end: a large file
  // given by mistake, or a terminal, would hold the error back.
  const bool drain = status == StatusSuccess || stream.checkedAtEnd;
  if ((drain && FinishFontStreamInput(stream) != 0) || (!drain && stream.failure != 0)) {
    status = StatusFailure;
    try {
      FailBdfReadAt(state, 0, FontStreamFailureText(stream));
    } catch (const std::bad_alloc&) {
      FailBdfReadAt(state, 0, "out of memory");  // short enough to need no memory
    }
  }
  if (status != StatusSuccess) {
    font = Font{};
    if (failure != nullptr) {
      *failure = std::move(state.failure);
      failure->code = status;
      if (failure->reason.empty()) failure->reason = "malformed font";  // needs no memory either
    }
  }
  return status;
}

StatusCode ReadBdfFontInfo(FontInfo& info, FontStream& stream, Failure* failure) {
  Font font;
  const StatusCode status = ReadBdfFont(font, stream, HighBitFirst, LowByteFirst, 1, 1, failure);
  if (status != StatusSuccess) return status;
  info = std::move(font.fontInfo);  // the property arrays go to the receiver
  return StatusSuccess;
}

bool IsBdfContent(const uint8_t* head, size_t n) {
  return n >= 9 && std::memcmp(head, "STARTFONT", 9) == 0;
}
