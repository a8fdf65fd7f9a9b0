// The Qt form of the platform services: real message boxes, the override cursor, yield.
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "dialog/qt/dialog_fixture.h"
#include "dialog/qt/qt_platform_services.h"

namespace {

// What a message box looked like while it was open, copied because the box has closed by the time
// the test compares. A BitmapCursor stands for no override cursor.
struct SeenBox {
  QString text, title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  Qt::TextFormat format = Qt::AutoText;
  Qt::CursorShape cursor = Qt::BitmapCursor;
};

// Answers the first message box shown while it lives, from the box's own event loop: the box
// is caught as it is shown, not looked for against a clock.
class BoxAnswerer : public QObject {
 public:
  BoxAnswerer(SeenBox& seen, QMessageBox::StandardButton button, int key)
      : seen_(seen), button_(button), key_(key) {
    QApplication::instance()->installEventFilter(this);
  }
  ~BoxAnswerer() override { QApplication::instance()->removeEventFilter(this); }
  bool answered() const { return answered_; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (box == nullptr || event->type() != QEvent::Show || shown_) return false;
    shown_ = true;
    // Answered once the box's loop runs, when it is the active modal widget.
    QTimer::singleShot(0, this, [this, box] { Answer(box); });
    return false;
  }

 private:
  void Answer(QMessageBox* box) {
    seen_ = {box->text(),
             box->windowTitle(),
             box->icon(),
             box->standardButtons(),
             box->textFormat(),
             QApplication::overrideCursor() != nullptr ? QApplication::overrideCursor()->shape()
                                                       : Qt::BitmapCursor};
    EXPECT_EQ(QApplication::activeModalWidget(), box);
    answered_ = true;
    if (key_ != 0) {
      QTest::keyClick(box, static_cast<Qt::Key>(key_));
    } else {
      box->button(button_)->click();
    }
  }

  SeenBox& seen_;
  QMessageBox::StandardButton button_;
  int key_;
  bool shown_ = false;
  bool answered_ = false;
};

// Shows a box through the services and answers it with key (or a click on button).
int Answer(QtPlatformServices& services, const char* text, const char* caption, unsigned style,
           SeenBox& seen, QMessageBox::StandardButton button, int key = 0) {
  BoxAnswerer answerer(seen, button, key);
  const int answer = services.ShowMessageBox(text, caption, style);
  EXPECT_TRUE(answerer.answered()) << "no message box was shown for '" << text << "'";
  return answer;
}

TEST(QtPlatformServices, MessageBoxesHaveTheirButtonsIconsAndAnswers) {
  struct Case {
    unsigned style;
    const char* caption;
    QMessageBox::StandardButton press;
    int key;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon;
    int answer;
  };
  for (const Case& c :
       {Case{MessageStylePlain, "Font Compilation", QMessageBox::Ok, 0, QMessageBox::Ok,
             QMessageBox::NoIcon, MessageButtonOk},
        Case{MessageStyleExclamation, nullptr, QMessageBox::Ok, 0, QMessageBox::Ok,
             QMessageBox::Warning, MessageButtonOk},
        Case{MessageStyleExclamationOkCancel, nullptr, QMessageBox::Cancel, 0,
             QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Warning, MessageButtonCancel},
        Case{MessageStyleExclamationOkCancel, nullptr, QMessageBox::Ok, 0,
             QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Warning, MessageButtonOk},
        Case{MessageStyleExclamationOkCancel, nullptr, QMessageBox::NoButton, Qt::Key_Escape,
             QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Warning, MessageButtonCancel},
        Case{MessageStyleExclamationOkCancel, nullptr, QMessageBox::NoButton, Qt::Key_Return,
             QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Warning, MessageButtonOk},
        Case{MessageStyleQuestionYesNo, "Font Compilation", QMessageBox::Yes, 0,
             QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, MessageButtonYes},
        Case{MessageStyleQuestionYesNo, "Font Compilation", QMessageBox::No, 0,
             QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, MessageButtonNo},
        Case{MessageStyleQuestionYesNo, nullptr, QMessageBox::NoButton, Qt::Key_Escape,
             QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, MessageButtonNo}}) {
    QtPlatformServices services;
    SeenBox seen;
    const int answer = Answer(services, "Could not read input file '<b>x.bdf</b>'", c.caption,
                              c.style, seen, c.press, c.key);
    EXPECT_EQ(answer, c.answer) << c.style;
    EXPECT_EQ(seen.text, QStringLiteral("Could not read input file '<b>x.bdf</b>'"));
    EXPECT_EQ(seen.format, Qt::PlainText) << "a name is never markup";
    EXPECT_EQ(seen.title, c.caption != nullptr ? QString::fromUtf8(c.caption) : QString());
    EXPECT_EQ(seen.buttons, c.buttons) << c.style;
    EXPECT_EQ(seen.icon, c.icon) << c.style;
  }
}

TEST(QtPlatformServices, WaitCursorWhileWorkingAndArrowOverABox) {
  {
    // The inner block ends the life of the services while their wait cursor is still on, so that
    // the check after it sees what their destructor does.
    QtPlatformServices services;
    services.SetWaitCursor(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    SeenBox seen;
    Answer(services, "Could not open input file 'a.bdf'", nullptr, MessageStyleExclamationOkCancel,
           seen, QMessageBox::Ok);
    // The box lays an arrow over the wait cursor and takes it off again when it closes, which is
    // why the wait cursor is back on the next line.
    EXPECT_EQ(seen.cursor, Qt::ArrowCursor);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    services.SetWaitCursor(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    services.SetWaitCursor(false);  // one too many changes nothing
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Left on deliberately for the destructor to undo.
    services.SetWaitCursor(true);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr)
      << "the services put the cursor back when they go";
}

TEST(QtPlatformServices, YieldRunsPendingWork) {
  QtPlatformServices services;
  bool ran = false;
  // A timer of 0 ms still needs the event loop to run, so the flag can be set only from within
  // Yield.
  QTimer::singleShot(0, [&ran] { ran = true; });
  services.Yield();
  EXPECT_TRUE(ran);
}

}  // namespace
