#pragma once
// The preview window of a font file: its name, size and glyph count over a zoomable
// grid of its glyphs.
#include <QWidget>
#include <memory>
#include <string>

#include "dialog/font_preview.h"

class GlyphGrid;
class QLabel;
class QSpinBox;

class PreviewWindow : public QWidget {
  Q_OBJECT

 public:
  PreviewWindow(const std::string& fileName, std::shared_ptr<const FontPreview> preview,
                QWidget* parent = nullptr);

  GlyphGrid* Grid() const { return grid_; }
  QString Summary() const;  // the header's text

 private:
  QLabel* header_ = nullptr;
  QSpinBox* zoom_ = nullptr;
  GlyphGrid* grid_ = nullptr;
};

// Reads the font file (relative to the working directory) under the wait cursor and
// opens its preview window over parent; a file that cannot be shown gets a message box
// saying why. The window, or null.
PreviewWindow* OpenPreviewWindow(const std::string& fileName, QWidget* parent);
