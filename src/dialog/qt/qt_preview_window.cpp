#include "dialog/qt/qt_preview_window.h"

#include <QFile>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/platform_services.h"
#include "dialog/qt/qt_glyph_grid.h"
#include "dialog/qt/qt_sample_text.h"

namespace {

// Groups digits the US English way whatever the desktop's locale: 12345 reads 12,345.
QString Count(qint64 n) { return QLocale(QLocale::English, QLocale::UnitedStates).toString(n); }

// pointSize counts tenths of a point, so 125 reads "12.5 pt". A point size or resolution that is
// not positive is left out of the text.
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

constexpr const char* DefaultSample = "The quick brown fox jumps over the lazy dog 0123456789";

}  // namespace

PreviewWindow::PreviewWindow(const std::string& fileName,
                             std::shared_ptr<const FontPreview> preview, QWidget* parent,
                             PreviewConvert convert)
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
  sampleEdit_ = new QLineEdit(QString::fromLatin1(DefaultSample), this);
  auto* sampleLabel = new QLabel(QStringLiteral("Sample &text:"), this);
  sampleLabel->setBuddy(sampleEdit_);
  sample_ = new SampleText(preview, this);
  sample_->SetText(sampleEdit_->text());
  details_ = new QLabel(QStringLiteral("Click a glyph to see what it is."), this);
  details_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  details_->setTextFormat(Qt::PlainText);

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
  if (convert) {
    convert_ = new QPushButton(QStringLiteral("&Convert"), this);
    convert_->setAutoDefault(false);
    convert_->setToolTip(QStringLiteral("Convert this file with the dialog's output choices"));
    controls->addWidget(convert_);
    connect(convert_, &QPushButton::clicked, this,
            [fileName, convert = std::move(convert)] { convert(fileName); });
  }
  auto* sampleRow = new QHBoxLayout;
  sampleRow->addWidget(sampleLabel);
  sampleRow->addWidget(sampleEdit_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(controls);
  layout->addLayout(sampleRow);
  layout->addWidget(sample_);
  layout->addWidget(grid_, 1);
  layout->addWidget(details_);

  connect(sampleEdit_, &QLineEdit::textChanged, sample_, &SampleText::SetText);
  connect(grid_, &GlyphGrid::GlyphChosen, this, [this, preview](int index) {
    details_->setText(index < 0 ? QString()
                                : QString::fromStdString(DescribePreviewGlyph(
                                      *preview, preview->glyphs[static_cast<size_t>(index)])));
  });

  connect(zoom_, &QSpinBox::valueChanged, grid_, &GlyphGrid::SetZoom);
  connect(grid_, &GlyphGrid::ZoomChanged, zoom_, &QSpinBox::setValue);
  connect(new QShortcut(QKeySequence::Close, this), &QShortcut::activated, this, &QWidget::close);
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
          &QWidget::close);
  resize(720, 520);
  grid_->setFocus();
}

QString PreviewWindow::Summary() const { return header_->text(); }

QString PreviewWindow::GlyphDetails() const {
  return grid_->ChosenGlyph() < 0 ? QString() : details_->text();
}

PreviewWindow* OpenPreviewWindow(const std::string& fileName, QWidget* parent,
                                 PreviewConvert convert) {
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
  auto* window = new PreviewWindow(fileName, std::move(preview), parent, std::move(convert));
  window->show();
  return window;
}
