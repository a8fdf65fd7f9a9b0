#pragma once
// A scrolling grid of glyph images, each over its code, drawn at a chosen zoom. Only the
// cells in view are drawn, so a font of tens of thousands of glyphs scrolls freely.
#include <QAbstractScrollArea>
#include <memory>

#include "dialog/font_preview.h"

class GlyphGrid : public QAbstractScrollArea {
  Q_OBJECT

 public:
  static constexpr int MinimumZoom = 1;
  static constexpr int MaximumZoom = 16;

  explicit GlyphGrid(std::shared_ptr<const FontPreview> preview, QWidget* parent = nullptr);

  int Zoom() const { return zoom_; }
  void SetZoom(int zoom);
  QSize CellSize() const;
  int Columns() const;
  // The cells the last paint drew.
  int PaintedCells() const { return paintedCells_; }
  // The index into the preview's glyphs of the cell at a point of the viewport; -1 for none.
  int GlyphAt(const QPoint& point) const;
  // The glyph clicked last, drawn marked; -1 for none.
  int ChosenGlyph() const { return chosen_; }
  void ChooseGlyph(int index);

 signals:
  void ZoomChanged(int zoom);
  void GlyphChosen(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void UpdateScrollBars();
  void DrawCell(QPainter& painter, const PreviewGlyph& glyph, const QRect& cell, bool chosen) const;

  std::shared_ptr<const FontPreview> preview_;
  int zoom_ = 1;
  int boxWidth_ = 1;  // the font's bounding box in pixels
  int boxHeight_ = 1;
  int paintedCells_ = 0;
  int chosen_ = -1;
};
