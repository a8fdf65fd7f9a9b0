#include "dialog/qt/qt_platform_services.h"

#include <QApplication>
#include <QMessageBox>

QtPlatformServices::~QtPlatformServices() {
  while (waitCursorDepth_ > 0) SetWaitCursor(false);
}

int QtPlatformServices::ShowMessageBox(const char* text, const char* caption, unsigned style) {
  const bool question = style == MessageStyleQuestionYesNo;
  const bool withIcon = (style & 0xF0) == MessageStyleExclamation;
  const bool withCancel = (style & 0x0F) == (MessageStyleExclamationOkCancel & 0x0F);
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  QMessageBox::StandardButton first = QMessageBox::Ok;
  QMessageBox::StandardButton escape = QMessageBox::Ok;
  if (question) {
    buttons = QMessageBox::Yes | QMessageBox::No;
    first = QMessageBox::Yes;
    escape = QMessageBox::No;
  } else if (withCancel) {
    buttons = QMessageBox::Ok | QMessageBox::Cancel;
    escape = QMessageBox::Cancel;
  }
  // No caption of its own: the desktop shows the application's name.
  QMessageBox box(question   ? QMessageBox::Question
                  : withIcon ? QMessageBox::Warning
                             : QMessageBox::NoIcon,
                  caption != nullptr ? QString::fromUtf8(caption) : QString(),
                  QString::fromUtf8(text != nullptr ? text : ""), buttons);
  box.setTextFormat(Qt::PlainText);  // file names are not markup
  box.setDefaultButton(first);
  box.setEscapeButton(escape);
  // A box that asks for an answer shows the normal cursor, also in the middle of a run.
  if (waitCursorDepth_ > 0) QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int answer = box.exec();
  if (waitCursorDepth_ > 0) QApplication::restoreOverrideCursor();
  switch (answer) {
    case QMessageBox::Cancel:
      return MessageButtonCancel;
    case QMessageBox::Yes:
      return MessageButtonYes;
    case QMessageBox::No:
      return MessageButtonNo;
    default:
      return MessageButtonOk;
  }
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
