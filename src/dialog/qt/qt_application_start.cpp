#include "dialog/qt/qt_application_start.h"

#include <unistd.h>

#include <QList>
#include <QString>
#include <cstdio>

#include "dialog/dialog_display.h"

namespace {

struct HeldMessage {
  QtMsgType type;
  QString category;
  QString text;
};

QList<HeldMessage>* heldMessages = nullptr;
const char* startingProgram = nullptr;

// Qt's start writes its reasons in several lines before the fatal one; the user is told
// in one line of ours.
void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    if (text.contains(QStringLiteral("platform plugin"))) {
      ReportUnreachableDialogDisplay(startingProgram);
    } else {
      std::fprintf(stderr, "fonttool: the dialog failed: %s\n", qPrintable(text));
    }
    std::fflush(stderr);
    ::_exit(1);  // Qt's state is half made: nothing of it is torn down
  }
  heldMessages->append(
      {type, QString::fromLatin1(context.category != nullptr ? context.category : ""), text});
}

}  // namespace

void StartDialogApplication(std::optional<QApplication>& application, int& argc, char** argv) {
  QList<HeldMessage> held;
  heldMessages = &held;
  startingProgram = argc > 0 ? argv[0] : nullptr;
  const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
  application.emplace(argc, argv);
  qInstallMessageHandler(previous);
  heldMessages = nullptr;
  for (const HeldMessage& message : held) {
    const QByteArray category = message.category.toLatin1();
    const QMessageLogContext context(nullptr, 0, nullptr,
                                     category.isEmpty() ? nullptr : category.constData());
    qt_message_output(message.type, context, message.text);
  }
}
