#include "dialog/qt/qt_platform_services.h"

#include <QApplication>
#include <QMessageBox>

QtPlatformServices::~QtPlatformServices() {
  while (waitCursorDepth_ > 0) SetWaitCursor(false);
}

int QtPlatformServices::ShowMessageBox(const char* text, const char* caption, unsigned style) {
  const bool withIcon = (style & 0xF0) == MessageStyleExclamation;
  const bool withCancel = (style & 0x0F) == (MessageStyleExclamationOkCancel & 0x0F);
  // No caption of its own: the desktop shows the application's name.
  QMessageBox box(withIcon ? QMessageBox::Warning : QMessageBox::NoIcon,
                  caption != nullptr ? QString::fromUtf8(caption) : QString(),
                  QString::fromUtf8(text != nullptr ? text : ""),
                  withCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);  // file names are not markup
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::Ok);
  // A box that asks for an answer shows the normal cursor, also in the middle of a run.
  if (waitCursorDepth_ > 0) QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int answer = box.exec();
  if (waitCursorDepth_ > 0) QApplication::restoreOverrideCursor();
  return answer == QMessageBox::Cancel ? MessageButtonCancel : MessageButtonOk;
}

void QtPlatformServices::SetWaitCursor(bool on) {
  if (on) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++waitCursorDepth_;
  } else if (waitCursorDepth_ > 0) {
    QApplication::restoreOverrideCursor();
    --waitCursorDepth_;
  }
}

void QtPlatformServices::Yield() {
  // User input waits: the dialog takes none while an action runs.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
