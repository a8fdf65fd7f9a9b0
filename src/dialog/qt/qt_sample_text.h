#pragma once
// The user's line of sample text drawn in the previewed font at 1×, 2× and 3×, one line
// under the other, each font pixel a square of whole screen pixels.
#include <QImage>
#include <QWidget>
#include <memory>

#include "dialog/font_preview.h"

class SampleText : public QWidget {
  Q_OBJECT

 public:
  static constexpr int Scales[] = {1, 2, 3};

  explicit SampleText(std::shared_ptr<const FontPreview> preview, QWidget* parent = nullptr);

  void SetText(const QString& text);
  QString Text() const { return text_; }
  // The line drawn at scales[i]: the font's pixels black on white.
  const QImage& Line(int i) const { return lines_[i]; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::shared_ptr<const FontPreview> preview_;
  QString text_;
  QImage lines_[3];
};
