#include "dialog/qt/dialog_fixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <filesystem>

namespace dialogtest {

std::string TinyBdf(const std::string& name) {
  return "STARTFONT 2.1\nFONT " + name +
         "\nSIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 0\n"
         "STARTPROPERTIES 2\nFONT_ASCENT 8\nFONT_DESCENT 0\nENDPROPERTIES\n"
         "CHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 8 0 0\n"
         "BITMAP\n18\n24\n42\n7E\n42\n42\n42\n00\nENDCHAR\nENDFONT\n";
}

QStringList ItemTexts(const QListWidget* list) {
  QStringList texts;
  for (int row = 0; row < list->count(); ++row) texts << list->item(row)->text();
  return texts;
}

QStringList SelectedTexts(const QListWidget* list) {
  QStringList texts;
  for (int row = 0; row < list->count(); ++row) {
    if (list->item(row)->isSelected()) texts << list->item(row)->text();
  }
  return texts;
}

std::string WorkingDirectory() {
  char path[PATH_MAX];
  return getcwd(path, sizeof path) != nullptr ? path : "";
}

int OutputButton(const char* format) {
  int index = 0;
  for (const FontFormat& row : FontFormats()) {
    if (row.write == nullptr) continue;
    if (std::string_view(row.name) == format) return OutputControlId(index);
    ++index;
  }
  return 0;
}

DialogTest::DialogTest() : startDirectory_(WorkingDirectory()) {
  EXPECT_EQ(chdir(scratch_.path().c_str()), 0);
}

DialogTest::~DialogTest() {
  // The dialog must go first: left to the members' own order, it would outlive both the installed
  // services and the scratch directory.
  dialog_.reset();
  EXPECT_EQ(chdir(startDirectory_.c_str()), 0);
}

std::string DialogTest::Root() const {
  // Resolves symbolic links, to match the path getcwd reports.
  return std::filesystem::canonical(scratch_.path()).string();
}

void DialogTest::Add(const std::string& name, const std::string& content) {
  // A trailing slash asks for a directory, and content is then ignored.
  if (!name.empty() && name.back() == '/') {
    std::filesystem::create_directories(scratch_.File(name));
  } else {
    testsupport::WriteWholeFile(scratch_.File(name), content);
  }
}

void DialogTest::Open() {
  // On a second call the new dialog is built before the old one is destroyed.
  dialog_ = std::make_unique<MainDialog>();
  dialog_->show();
  dialog_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
}

void DialogTest::Click(int id) {
  auto* button = Control<QAbstractButton>(id);
  ASSERT_NE(button, nullptr);
  // Clicks near the left edge, because a radio button reacts only over its mark and label, and the
  // centre of a wide one may miss both.
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

void DialogTest::DoubleClick(QListWidget* list, const QString& text) {
  const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << text.toStdString();
  const QPoint at = list->visualItemRect(found.front()).center();
  // Item rectangles are in viewport coordinates, so the events go to the viewport. A plain click
  // comes first, as in a real double click.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

void DialogTest::ChooseOutput(const char* format) {
  const int id = OutputButton(format);
  ASSERT_NE(id, 0) << format;
  Click(id);
  ASSERT_EQ(&OutputFormat(dialog_->ChosenOutput()), FindFontFormat(format));
}

void DialogTest::SelectOnly(std::initializer_list<const char*> names) {
  auto* files = Control<QListWidget>(ControlFileList);
  files->clearSelection();
  for (const char* name : names) {
    const QList<QListWidgetItem*> found =
        files->findItems(QString::fromUtf8(name), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name;
    found.front()->setSelected(true);
  }
}

}  // namespace dialogtest
