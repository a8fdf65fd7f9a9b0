#include "dialog/qt/qt_glyph_grid.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace {

// Used twice across a cell and three times down it: above the box, between box and label, and
// below the label.
constexpr int CellMargin = 3;
// A box larger than this (a broken font) is cut, so that cells stay on the screen.
constexpr int LargestBox = 512;

// Pads to four digits, so code 0x2A reads "002A".
QString CodeText(uint16_t code) {
  return QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

GlyphGrid::GlyphGrid(std::shared_ptr<const FontPreview> preview, QWidget* parent)
    : QAbstractScrollArea(parent), preview_(std::move(preview)) {
  // The preview must not be null, as it is read from here on. The bounds span all glyphs: a lowest
  // left bearing of -2 and a highest right bearing of 10 make a box 12 wide.
  const CharMetrics& lo = preview_->minBounds;
  const CharMetrics& hi = preview_->maxBounds;
  // The lower limit of 1 keeps a font with empty bounds from giving a box of no size, and the next
  // lines from dividing by zero.
  boxWidth_ = std::clamp(int{hi.rightBearing} - int{lo.leftBearing}, 1, LargestBox);
  boxHeight_ = std::clamp(int{hi.ascent} + int{hi.descent}, 1, LargestBox);
  // A box 8 high gives 4 and one 13 high gives 2; above 32 the division gives 0 and the lower
  // limit applies.
  zoom_ = std::clamp(32 / boxHeight_, MinimumZoom, 4);  // small fonts start large enough to see
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);
  UpdateScrollBars();
}

void GlyphGrid::SetZoom(int zoom) {
  zoom = std::clamp(zoom, MinimumZoom, MaximumZoom);
  // No signal is sent when the limits leave the zoom as it was.
  if (zoom == zoom_) return;
  // Keep the first glyph in view where it was.
  const int firstIndex = verticalScrollBar()->value() / CellSize().height() * Columns();
  zoom_ = zoom;
  UpdateScrollBars();
  // Comes after the ranges are updated, because a scroll bar cuts a value to its current range.
  verticalScrollBar()->setValue(firstIndex / Columns() * CellSize().height());
  viewport()->update();
  emit ZoomChanged(zoom_);
}

QSize GlyphGrid::CellSize() const {
  const QFontMetrics metrics = fontMetrics();
  // At small zooms the label is wider than the box, and the cell takes its width so that
  // neighbouring codes do not run together.
  const int width = std::max(boxWidth_ * zoom_, metrics.horizontalAdvance(QStringLiteral("FFFF")));
  return QSize(width + 2 * CellMargin, boxHeight_ * zoom_ + metrics.height() + 3 * CellMargin);
}

// At least one column, even in a viewport narrower than a cell; callers divide by this.
int GlyphGrid::Columns() const { return std::max(1, viewport()->width() / CellSize().width()); }

void GlyphGrid::UpdateScrollBars() {
  const QSize cell = CellSize();
  const int count = static_cast<int>(preview_->glyphs.size());
  // Rounds up so that a part-filled last row counts: 100 glyphs in 8 columns need 107 / 8 = 13
  // rows.
  const int rows = (count + Columns() - 1) / Columns();
  const int height = viewport()->height();
  verticalScrollBar()->setRange(0, std::max(0, rows * cell.height() - height));
  verticalScrollBar()->setPageStep(height);
  verticalScrollBar()->setSingleStep(cell.height());
  // Above zero only when a single cell is wider than the viewport, since otherwise the columns
  // fit.
  horizontalScrollBar()->setRange(0, std::max(0, cell.width() - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
}

void GlyphGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void GlyphGrid::wheelEvent(QWheelEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
    // One notch of a usual wheel is 120. A smaller delta gives no step, but the event is still
    // accepted and does not scroll.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) SetZoom(zoom_ + steps);
    event->accept();
    return;
  }
  QAbstractScrollArea::wheelEvent(event);
}

void GlyphGrid::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
    // The equals key counts as well, because on many keyboards plus is its shifted character.
    if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal) return SetZoom(zoom_ + 1);
    if (event->key() == Qt::Key_Minus) return SetZoom(zoom_ - 1);
  }
  QAbstractScrollArea::keyPressEvent(event);
}

int GlyphGrid::GlyphAt(const QPoint& point) const {
  const QSize cell = CellSize();
  const int x = point.x() + horizontalScrollBar()->value();
  const int y = point.y() + verticalScrollBar()->value();
  if (x < 0 || y < 0) return -1;
  const int column = x / cell.width();
  if (column >= Columns()) return -1;
  const int index = y / cell.height() * Columns() + column;
  return index < static_cast<int>(preview_->glyphs.size()) ? index : -1;
}

void GlyphGrid::ChooseGlyph(int index) {
  if (index < -1 || index >= static_cast<int>(preview_->glyphs.size())) index = -1;
  chosen_ = index;
  viewport()->update();
  emit GlyphChosen(index);
}

void GlyphGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    ChooseGlyph(GlyphAt(event->position().toPoint()));
    event->accept();
    return;
  }
  QAbstractScrollArea::mousePressEvent(event);
}

void GlyphGrid::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QSize cell = CellSize();
  const int columns = Columns();
  const int count = static_cast<int>(preview_->glyphs.size());
  const int top = verticalScrollBar()->value();
  const int left = horizontalScrollBar()->value();
  const QRect dirty = event->rect();
  const int firstRow = std::max(0, (top + dirty.top()) / cell.height());
  const int lastRow = (top + dirty.bottom()) / cell.height();
  paintedCells_ = 0;
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = 0; column < columns; ++column) {
      const int index = row * columns + column;
      if (index >= count) break;
      const QRect place(column * cell.width() - left, row * cell.height() - top, cell.width(),
                        cell.height());
      if (!place.intersects(dirty)) continue;
      DrawCell(painter, preview_->glyphs[static_cast<size_t>(index)], place, index == chosen_);
      ++paintedCells_;
    }
  }
}

void GlyphGrid::DrawCell(QPainter& painter, const PreviewGlyph& glyph, const QRect& cell,
                         bool chosen) const {
  const QRect inner = cell.adjusted(0, 0, -1, -1);
  if (chosen) painter.fillRect(inner, palette().color(QPalette::Highlight));
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(inner);

  // The font's box, its origin at the left bearing and its baseline at the ascent.
  const int boxLeft = cell.left() + (cell.width() - boxWidth_ * zoom_) / 2;
  const QRect box(boxLeft, cell.top() + CellMargin, boxWidth_ * zoom_, boxHeight_ * zoom_);
  painter.fillRect(box, palette().color(QPalette::AlternateBase));

  const int width = PreviewGlyphWidth(glyph);
  const int height = PreviewGlyphHeight(glyph);
  if (width > 0 && height > 0) {
    QImage image(width, height, QImage::Format_Mono);  // leftmost pixel in the high bit
    image.setColorTable({qRgba(0, 0, 0, 0), palette().color(QPalette::Text).rgba()});
    const int rowBytes = PreviewRowBytes(glyph);
    for (int y = 0; y < height; ++y) {
      std::copy_n(preview_->images.data() + glyph.imageOffset +
                      static_cast<size_t>(y) * static_cast<size_t>(rowBytes),
                  rowBytes, image.scanLine(y));
    }
    const int x =
        box.left() + (glyph.metrics.leftBearing - preview_->minBounds.leftBearing) * zoom_;
    const int y = box.top() + (preview_->maxBounds.ascent - glyph.metrics.ascent) * zoom_;
    painter.save();
    painter.setClipRect(box);
    painter.drawImage(QRect(x, y, width * zoom_, height * zoom_), image);
    painter.restore();
  }

  painter.setPen(palette().color(chosen ? QPalette::HighlightedText : QPalette::Text));
  const QRect label(cell.left(), box.bottom() + CellMargin, cell.width(), fontMetrics().height());
  painter.drawText(label, Qt::AlignCenter, CodeText(glyph.code));
}
