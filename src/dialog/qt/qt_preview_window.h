#pragma once
// The preview window of a font file: its name, size and glyph count, a line of sample
// text drawn in it, a zoomable grid of its glyphs, what the clicked glyph is, and a
// Convert of the file with the dialog's current choices.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "dialog/font_preview.h"

class GlyphGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class SampleText;

// Converts the named file as the dialog's Convert would.
using PreviewConvert = std::function<void(const std::string& fileName)>;

class PreviewWindow : public QWidget {
  Q_OBJECT

 public:
  PreviewWindow(const std::string& fileName, std::shared_ptr<const FontPreview> preview,
                QWidget* parent = nullptr, PreviewConvert convert = {});

  GlyphGrid* Grid() const { return grid_; }
  QString Summary() const;  // the header's text
  QLineEdit* SampleEdit() const { return sampleEdit_; }
  SampleText* Sample() const { return sample_; }
  QString GlyphDetails() const;  // what the clicked glyph is; empty before a click
  QPushButton* ConvertButton() const { return convert_; }

 private:
  QLabel* header_ = nullptr;
  QSpinBox* zoom_ = nullptr;
  GlyphGrid* grid_ = nullptr;
  QLineEdit* sampleEdit_ = nullptr;
  SampleText* sample_ = nullptr;
  QLabel* details_ = nullptr;
  QPushButton* convert_ = nullptr;
};

// Reads the font file (relative to the working directory) under the wait cursor and
// opens its preview window over parent; a file that cannot be shown gets a message box
// saying why. The window, or null. Without convert the window has no Convert button.
PreviewWindow* OpenPreviewWindow(const std::string& fileName, QWidget* parent,
                                 PreviewConvert convert = {});
