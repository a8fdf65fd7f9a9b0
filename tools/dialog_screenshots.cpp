// dialog-screenshots: draws the main dialog, opened in a directory, made larger and with
// every font listed and converted, and the preview window of a font into PNG files, on
// Qt's offscreen platform (no display needed).
//   dialog-screenshots DIRECTORY DIALOG.png FONT PREVIEW.png
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QPixmap>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>

#include "platform/directory.h"
#include "dialog/file_lists.h"
#include "dialog/qt/main_dialog.h"
#include "dialog/qt/qt_preview_window.h"
#include "support/recording_services.h"

namespace {

bool Save(QWidget& widget, const QString& path) {
  QApplication::processEvents();
  if (widget.grab().save(path, "PNG")) return true;
  std::fprintf(stderr, "dialog-screenshots: cannot write %s\n", qPrintable(path));
  return false;
}

QString Absolute(const char* path) {
  return QFileInfo(QString::fromLocal8Bit(path)).absoluteFilePath();
}

// The dialog as a user makes it over a font folder: larger, all fonts listed, converted.
void ShowInUse(MainDialog& dialog) {
  dialog.resize(dialog.minimumSize() * 3 / 2);
  auto* patterns = dialog.ControlAs<QComboBox>(ControlFileNameEdit);
  patterns->setCurrentIndex(patterns->findText(QString::fromLatin1(AllFontsPattern)));
  dialog.RefreshFileLists();
  dialog.ConvertSelectedFonts();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "Usage: dialog-screenshots DIRECTORY DIALOG.png FONT PREVIEW.png\n");
    return 2;
  }
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  RecordingPlatformServices services;  // a box would show nowhere: it is recorded instead
  ScopedPlatformServices installed(services);
  // The paths are made whole before the directory changes.
  const QString dialogPng = Absolute(argv[2]);
  const QString fontPath = Absolute(argv[3]);
  const QString previewPng = Absolute(argv[4]);

  if (ChangeDirectory(argv[1]) != 0) {
    std::fprintf(stderr, "dialog-screenshots: cannot enter %s\n", argv[1]);
    return 1;
  }
  MainDialog dialog;
  dialog.show();
  ShowInUse(dialog);
  bool saved = Save(dialog, dialogPng);

  PreviewWindow* preview = OpenPreviewWindow(fontPath.toLocal8Bit().toStdString(), &dialog);
  if (preview == nullptr) {
    for (const MessageBoxCall& call : services.messages)
      std::fprintf(stderr, "%s\n", call.text.c_str());
    return 1;
  }
  preview->resize(760, 560);
  saved = Save(*preview, previewPng) && saved;
  return saved ? 0 : 1;
}
