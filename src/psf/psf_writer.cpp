#include "psf/psf_writer.h"

#include <bit>
#include <new>

#include "bytes/byte_writer.h"
#include "font/glyph_geometry.h"
#include "font/glyph_relayout.h"
#include "font/glyph_transforms.h"
#include "psf/psf_format.h"

namespace {

// Comparing this count before and after a glyph is moved into the cell shows whether ink was lost.
// Bytes 0xF0 and 0x01 give 4 + 1 = 5.
int32_t SetPixels(const std::vector<uint8_t>& bytes) {
  int32_t n = 0;
  for (uint8_t b : bytes) n += std::popcount(b);
  return n;
}

// Draws glyphs into the cell in the console's layout; whatever ink falls outside is counted.
class CellPainter {
 public:
  explicit CellPainter(const PsfPlan& plan) {
    plain_.glyphFormat = BdfRowFormat;
    // The origin lies on the cell's left edge, and ascent and descent add up to the height: height
    // 16 with ascent 12 leaves 4 rows below the baseline.
    cell_.glyphMetrics = CharMetrics{0,
                                     static_cast<int16_t>(plan.width),
                                     static_cast<int16_t>(plan.width),
                                     static_cast<int16_t>(plan.ascent),
                                     static_cast<int16_t>(plan.height - plan.ascent),
                                     0};
    image_.resize(static_cast<size_t>(GlyphImageBytes(cell_.glyphMetrics, 1)));
  }

  const std::vector<uint8_t>& Paint(const Font& font, const Glyph& glyph) {
    const CharMetrics& m = glyph.glyphMetrics;
    const int32_t width = int32_t{m.rightBearing} - m.leftBearing;
    const int32_t rows = int32_t{m.ascent} + m.descent;
    Glyph source{m, nullptr};
    // Without this, an empty glyph would be compared with the ink of the glyph before it and
    // counted as clipped.
    rows_.clear();
    if (width > 0 && rows > 0 && glyph.bitmap != nullptr) {
      rows_.resize(static_cast<size_t>(GlyphImageBytes(m, 1)));
      RelayoutGlyphImage(glyph.bitmap, font.glyphFormat, rows_.data(), BdfRowFormat, width, rows);
      source.bitmap = rows_.data();
    }
    cell_.bitmap = image_.data();
    ReframeGlyphBitmap(plain_, source, cell_);
    // Counts glyphs, not pixels: 20 set before and 17 after adds one.
    if (SetPixels(image_) != SetPixels(rows_)) ++clipped_;
    return image_;
  }

  int32_t clipped() const { return clipped_; }

 private:
  Font plain_;  // stands for the layout of both images: rows of whole bytes, high bit first
  Glyph cell_;
  std::vector<uint8_t> image_;
  std::vector<uint8_t> rows_;
  int32_t clipped_ = 0;
};

// The ranges pick one to four bytes, six bits in each byte after the first: 0x2500 becomes E2 94
// 80.
void PutUtf8(ByteWriter& out, uint32_t c) {
  if (c < 0x80) {
    BytePutByte(out, c);
  } else if (c < 0x800) {
    BytePutByte(out, 0xC0 | c >> 6);
    BytePutByte(out, 0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    BytePutByte(out, 0xE0 | c >> 12);
    BytePutByte(out, 0x80 | (c >> 6 & 0x3F));
    BytePutByte(out, 0x80 | (c & 0x3F));
  } else {
    BytePutByte(out, 0xF0 | c >> 18);
    BytePutByte(out, 0x80 | (c >> 12 & 0x3F));
    BytePutByte(out, 0x80 | (c >> 6 & 0x3F));
    BytePutByte(out, 0x80 | (c & 0x3F));
  }
}

StatusCode WriteFont(const Font& font, FontStream& stream, const PsfGlyphOptions& options,
                     std::string& why, std::vector<std::string>& notes) {
  PsfPlan plan;
  Failure unplanned;
  if (!PlanPsfGlyphs(font, options, plan, notes, &unplanned)) {
    why = std::move(unplanned.reason);
    return StatusFailure;
  }

  const uint32_t rowBytes = (static_cast<uint32_t>(plan.width) + 7) / 8;
  ByteWriter out(stream);
  BytePutBytes(out, PsfMagic, sizeof PsfMagic);
  BytePutLsb32(out, PsfVersion);
  BytePutLsb32(out, PsfHeaderSize);
  BytePutLsb32(out, PsfHasUnicodeTable);
  BytePutLsb32(out, static_cast<uint32_t>(plan.glyphs.size()));
  BytePutLsb32(out, static_cast<uint32_t>(plan.height) * rowBytes);
  BytePutLsb32(out, static_cast<uint32_t>(plan.height));
  BytePutLsb32(out, static_cast<uint32_t>(plan.width));

  CellPainter painter(plan);
  for (const PsfGlyph& g : plan.glyphs) {
    const std::vector<uint8_t>& image =
        painter.Paint(font, font.bitmapFont->glyphs[static_cast<size_t>(g.glyphIndex)]);
    BytePutBytes(out, image.data(), static_cast<uint32_t>(image.size()));
  }
  for (const PsfGlyph& g : plan.glyphs) {
    for (uint32_t codePoint : g.codePoints) {
      if (codePoint == CodeSequenceMark) {
        BytePutByte(out, PsfSequenceStart);
      } else {
        PutUtf8(out, codePoint);
      }
    }
    BytePutByte(out, PsfEntryEnd);
  }
  if (painter.clipped() > 0) {
    notes.push_back("warning: " + std::to_string(painter.clipped()) +
                    (painter.clipped() == 1 ? " glyph" : " glyphs") + " clipped to the " +
                    std::to_string(plan.width) + "x" + std::to_string(plan.height) + " cell");
  }
  if (out.failed) {
    why = WithSystemReason("write failed");
    return StatusFailure;
  }
  return StatusSuccess;
}

}  // namespace

StatusCode WritePsfFont(const Font& font, FontStream& stream, const PsfGlyphOptions& options,
                        Failure* failure, std::vector<std::string>* notes) {
  return RunWriterSteps(failure, [&](std::string& why) {
    std::vector<std::string> lines;
    const StatusCode status = WriteFont(font, stream, options, why, lines);
    if (notes != nullptr) notes->insert(notes->end(), lines.begin(), lines.end());
    return status;
  });
}
