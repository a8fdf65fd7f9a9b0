// dialog-screenshots: draws the dialog and its boxes through a conversion of a folder of
// mixed fonts, and the preview window of a font, into PNG files on Qt's offscreen platform
// (no display needed). The boxes are the real ones, caught as they open and answered.
//   dialog-screenshots DIRECTORY OUTDIR FONT
// DIRECTORY holds the fonts (a broken.bdf among them, and norvane6x12-large.bdf, the
// example enlarged twice, beside norvane6x12.bdf); OUTDIR receives dialog.png,
// convert-report.png, dialog-converted.png, replace-question.png, dialog-sizes.png and
// preview.png.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string_view>

#include "actions/font_formats.h"
#include "dialog/file_lists.h"
#include "dialog/qt/main_dialog.h"
#include "dialog/qt/qt_glyph_grid.h"
#include "dialog/qt/qt_platform_services.h"
#include "dialog/qt/qt_preview_window.h"
#include "platform/directory.h"

namespace {

bool saved = true;

void Save(QWidget& widget, const QString& path) {
  QApplication::processEvents();
  if (widget.grab().save(path, "PNG")) return;
  std::fprintf(stderr, "dialog-screenshots: cannot write %s\n", qPrintable(path));
  saved = false;
}

QString Absolute(const char* path) {
  return QFileInfo(QString::fromLocal8Bit(path)).absoluteFilePath();
}

// Draws each message box as it opens into the next file named, then presses its OK
// button, or No to a question; a box no file was named for is answered unseen.
class BoxCatcher {
 public:
  BoxCatcher() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start();
  }
  void Expect(const QString& path) { paths_.push_back(path); }

 private:
  void Look() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    if (!paths_.empty()) {
      Save(*box, paths_.front());
      paths_.pop_front();
    }
    box->escapeButton()->click();  // OK, or No to a question
  }

  QTimer timer_;
  std::deque<QString> paths_;
};

void ChooseOutput(MainDialog& dialog, std::string_view name) {
  int index = 0;
  for (const FontFormat& format : FontFormats()) {
    if (format.write == nullptr) continue;
    if (name == format.name) dialog.ControlAs<QRadioButton>(OutputControlId(index))->click();
    ++index;
  }
}

void UsePattern(MainDialog& dialog, const QString& pattern) {
  dialog.ControlAs<QComboBox>(ControlFileNameEdit)->lineEdit()->setText(pattern);
  dialog.RefreshFileLists();
}

void SelectOnly(MainDialog& dialog, const QStringList& names) {
  auto* files = dialog.ControlAs<QListWidget>(ControlFileList);
  files->clearSelection();
  for (const QString& name : names) {
    for (QListWidgetItem* item : files->findItems(name, Qt::MatchExactly)) item->setSelected(true);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "Usage: dialog-screenshots DIRECTORY OUTDIR FONT\n");
    return 2;
  }
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  QtPlatformServices services;
  ScopedPlatformServices installed(services);
  BoxCatcher boxes;
  // The paths are made whole before the directory changes.
  const QString out = Absolute(argv[2]) + QLatin1Char('/');
  const QString fontPath = Absolute(argv[3]);
  if (ChangeDirectory(argv[1]) != 0) {
    std::fprintf(stderr, "dialog-screenshots: cannot enter %s\n", argv[1]);
    return 1;
  }

  // The folder as it comes: every font listed, the dialog made larger.
  MainDialog dialog;
  dialog.show();
  dialog.resize(dialog.minimumSize() * 3 / 2);
  auto* patterns = dialog.ControlAs<QComboBox>(ControlFileNameEdit);
  patterns->setCurrentIndex(patterns->findText(QString::fromLatin1(AllFontsPattern)));
  dialog.RefreshFileLists();
  Save(dialog, out + QStringLiteral("dialog.png"));

  // Every font to PCF compressed with gzip: the broken one is listed in the box at the end.
  ChooseOutput(dialog, "pcf");
  dialog.ControlAs<QCheckBox>(ControlGzip)->setChecked(true);
  boxes.Expect(out + QStringLiteral("convert-report.png"));
  dialog.ConvertSelectedFonts();
  Save(dialog, out + QStringLiteral("dialog-converted.png"));

  // Back to BDF from a PCF whose BDF is there: the dialog asks before it replaces it (No).
  dialog.ControlAs<QCheckBox>(ControlGzip)->setChecked(false);
  ChooseOutput(dialog, "bdf");
  SelectOnly(dialog, {QStringLiteral("norvane6x12.pcf")});
  boxes.Expect(out + QStringLiteral("replace-question.png"));
  dialog.ConvertSelectedFonts();

  // Two sizes of one family into one OTB.
  ChooseOutput(dialog, "otb");
  UsePattern(dialog, QStringLiteral("norvane6x12*"));
  SelectOnly(dialog, {QStringLiteral("norvane6x12.bdf"), QStringLiteral("norvane6x12-large.bdf")});
  dialog.ControlAs<QCheckBox>(ControlOneFileForAllSizes)->setChecked(true);
  dialog.ConvertSelectedFonts();
  Save(dialog, out + QStringLiteral("dialog-sizes.png"));

  // The preview with a line typed and a glyph clicked.
  PreviewWindow* preview =
      OpenPreviewWindow(fontPath.toLocal8Bit().toStdString(), &dialog,
                        [&dialog](const std::string& name) { dialog.ConvertFonts({name}); });
  if (preview == nullptr) return 1;
  preview->resize(760, 600);
  preview->SampleEdit()->setText(QStringLiteral("Bitmap fonts: Ünïcödé ΑΒΓ ДЖЯ 漢字 ☺"));
  preview->Grid()->ChooseGlyph(0x41);
  Save(*preview, out + QStringLiteral("preview.png"));
  return saved ? 0 : 1;
}
