#include "dialog/qt/qt_preview_window.h"

#include <QFile>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/platform_services.h"
#include "dialog/qt/qt_glyph_grid.h"

namespace {

QString Count(qint64 n) { return QLocale(QLocale::English, QLocale::UnitedStates).toString(n); }

QString SizeText(const FontPreview& preview) {
  QString text = QStringLiteral("%1 pixels").arg(preview.pixelSize);
  if (preview.pointSize > 0) {
    text += QStringLiteral(", %1 pt").arg(QString::number(preview.pointSize / 10.0, 'g', 4));
  }
  if (preview.resolutionX > 0 && preview.resolutionY > 0) {
    text += QStringLiteral(" at %1 × %2 dpi").arg(preview.resolutionX).arg(preview.resolutionY);
  }
  return text;
}

}  // namespace

PreviewWindow::PreviewWindow(const std::string& fileName,
                             std::shared_ptr<const FontPreview> preview, QWidget* parent)
    : QWidget(parent, Qt::Window) {
  setAttribute(Qt::WA_DeleteOnClose);
  const QString file = QFile::decodeName(QByteArray::fromStdString(fileName));
  setWindowTitle(QStringLiteral("%1 – Font Preview").arg(file));

  header_ = new QLabel(this);
  header_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  grid_ = new GlyphGrid(preview, this);
  zoom_ = new QSpinBox(this);
  zoom_->setRange(GlyphGrid::MinimumZoom, GlyphGrid::MaximumZoom);
  zoom_->setSuffix(QStringLiteral("×"));
  zoom_->setValue(grid_->Zoom());
  auto* zoomLabel = new QLabel(QStringLiteral("&Zoom:"), this);
  zoomLabel->setBuddy(zoom_);

  QString name = preview->fontName.empty() ? file : QString::fromUtf8(preview->fontName);
  QString counts = QStringLiteral("%1 glyphs").arg(Count(preview->glyphCount));
  if (static_cast<qint64>(preview->glyphs.size()) != preview->glyphCount) {
    counts +=
        QStringLiteral(", %1 with a code").arg(Count(static_cast<qint64>(preview->glyphs.size())));
  }
  header_->setText(QStringLiteral("%1\n%2 · %3").arg(name, SizeText(*preview), counts));

  auto* controls = new QHBoxLayout;
  controls->addWidget(header_, 1);
  controls->addWidget(zoomLabel);
  controls->addWidget(zoom_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(controls);
  layout->addWidget(grid_, 1);

  connect(zoom_, &QSpinBox::valueChanged, grid_, &GlyphGrid::SetZoom);
  connect(grid_, &GlyphGrid::ZoomChanged, zoom_, &QSpinBox::setValue);
  connect(new QShortcut(QKeySequence::Close, this), &QShortcut::activated, this, &QWidget::close);
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
          &QWidget::close);
  resize(720, 520);
  grid_->setFocus();
}

QString PreviewWindow::Summary() const { return header_->text(); }

PreviewWindow* OpenPreviewWindow(const std::string& fileName, QWidget* parent) {
  auto preview = std::make_shared<FontPreview>();
  Failure failure;
  SetPlatformWaitCursor(true);
  const bool loaded = LoadFontPreview(fileName, *preview, &failure);
  SetPlatformWaitCursor(false);
  if (!loaded) {
    const std::string message = "Cannot preview '" + fileName + "': " + failure.reason;
    ShowPlatformMessage(message.c_str(), "Font Preview", MessageStyleExclamation);
    return nullptr;
  }
  auto* window = new PreviewWindow(fileName, std::move(preview), parent);
  window->show();
  return window;
}
