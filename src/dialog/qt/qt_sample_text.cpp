#include "dialog/qt/qt_sample_text.h"

#include <QPainter>
#include <algorithm>

#include "dialog/preview_text.h"

namespace {

constexpr int LineGap = 4;

QImage ToImage(const PreviewTextImage& drawn, const QPalette& palette) {
  if (drawn.width <= 0 || drawn.height <= 0) return {};
  QImage image(drawn.width, drawn.height, QImage::Format_Indexed8);
  image.setColorTable({palette.color(QPalette::Base).rgba(), palette.color(QPalette::Text).rgba()});
  for (int y = 0; y < drawn.height; ++y) {
    std::copy_n(drawn.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(drawn.width),
                drawn.width, image.scanLine(y));
  }
  return image;
}

}  // namespace

SampleText::SampleText(std::shared_ptr<const FontPreview> preview, QWidget* parent)
    : QWidget(parent), preview_(std::move(preview)) {
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SampleText::SetText(const QString& text) {
  text_ = text;
  const std::u32string characters = text.toStdU32String();
  const std::vector<const PreviewGlyph*> glyphs = PreviewTextGlyphs(*preview_, characters);
  for (int i = 0; i < 3; ++i) {
    PreviewTextImage drawn;
    lines_[i] =
        DrawPreviewText(*preview_, glyphs, Scales[i], drawn) ? ToImage(drawn, palette()) : QImage();
  }
  updateGeometry();
  update();
}

QSize SampleText::sizeHint() const {
  // As high as the three lines of the font's box, whatever the text.
  const int box = std::max(1, preview_->maxBounds.ascent + preview_->maxBounds.descent);
  return QSize(200, std::min(box * (1 + 2 + 3), 600) + 4 * LineGap);
}

void SampleText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  const int box = std::max(1, preview_->maxBounds.ascent + preview_->maxBounds.descent);
  int y = LineGap;
  for (int i = 0; i < 3; ++i) {
    if (!lines_[i].isNull()) painter.drawImage(QPoint(LineGap, y), lines_[i]);
    y += box * Scales[i] + LineGap;
  }
}
