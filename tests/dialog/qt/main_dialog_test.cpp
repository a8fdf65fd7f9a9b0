// The dialog's controls, its first state, and moving through directories and patterns.
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStorageInfo>
#include <algorithm>
#include <filesystem>

#include "dialog/qt/dialog_fixture.h"

using dialogtest::DialogTest;
using dialogtest::ItemTexts;
using dialogtest::SelectedTexts;
using dialogtest::WorkingDirectory;

namespace {

QStringList Texts(std::initializer_list<const char*> texts) {
  QStringList list;
  for (const char* t : texts) list << QString::fromUtf8(t);
  return list;
}

class MainDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    Add("fonts/");
    Add("misc/");
    Add(".hidden/");
    Add("dir.bdf/");  // a directory is never a file of the list
    Add("b.bdf", "b");
    Add("a.bdf", "a");
    Add(".secret.bdf", "s");
    Add("notes.txt", "n");
    Add("fonts/f1.bdf", "1");
    Add("fonts/f2.bdf", "2");
    Add("fonts/readme", "r");
  }
};

TEST_F(MainDialogTest, StartsInTheWorkingDirectoryWithEveryBdfFileSelected) {
  Open();
  EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("Norvane Font Tool"));
  EXPECT_EQ(Control<QComboBox>(ControlFileNameEdit)->currentText(), QStringLiteral("*.bdf"));
  EXPECT_EQ(Control<QLabel>(ControlPathText)->toolTip().toStdString(), Root());
  EXPECT_EQ(ItemTexts(Control<QListWidget>(ControlDirectoryList)),
            Texts({"[..]", "[dir.bdf]", "[fonts]", "[misc]"}));
  auto* files = Control<QListWidget>(ControlFileList);
  EXPECT_EQ(ItemTexts(files), Texts({"a.bdf", "b.bdf"}));
  EXPECT_EQ(SelectedTexts(files), ItemTexts(files));
  EXPECT_EQ(files->selectionMode(), QAbstractItemView::ExtendedSelection);

  for (int id : {ControlPad1, ControlUnit1, ControlMsbFirst, ControlMsByteFirst}) {
    EXPECT_TRUE(Control<QRadioButton>(id)->isChecked()) << id;
  }
  for (int id : {ControlPad2, ControlPad4, ControlPad8, ControlUnit2, ControlUnit4, ControlLsbFirst,
                 ControlLsByteFirst}) {
    EXPECT_FALSE(Control<QRadioButton>(id)->isChecked()) << id;
  }
  auto* drives = Control<QComboBox>(ControlDriveBox);
  // The root of the file system holding the working directory; "/" where the mount table
  // knows none (a chroot).
  QString root = QStorageInfo(QString::fromStdString(Root())).rootPath();
  if (root.isEmpty()) root = QStringLiteral("/");
  EXPECT_EQ(drives->currentText(), root);
  EXPECT_GE(drives->findText(QStringLiteral("/")), 0);
  // The first control that Tab reaches has the focus: the drive box.
  EXPECT_EQ(QApplication::focusWidget(), drives);
}

TEST_F(MainDialogTest, ControlsKeepTheTemplatePlacesInDialogUnits) {
  Open();
  const QFontMetrics metrics(dialog_->font());
  const int average = (metrics.horizontalAdvance(
                           QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                           26 +
                       1) /
                      2;
  const int height = metrics.height();
  auto pixels = [&](int x, int y, int w, int h) {
    return QRect((x * average + 2) / 4, (y * height + 4) / 8, (w * average + 2) / 4,
                 (h * height + 4) / 8);
  };
  struct Place {
    int id;
    const char* text;
    QRect units;
  };
  for (const Place& p : {Place{ControlDirectoriesLabel, "Directories:", {5, 3, 44, 8}},
                         Place{ControlDirectoryList, nullptr, {5, 21, 96, 79}},
                         Place{ControlDrivesLabel, "Drives:", {5, 102, 22, 8}},
                         Place{ControlFileNameLabel, "File Name:", {112, 5, 45, 8}},
                         Place{ControlFileNameEdit, nullptr, {112, 21, 96, 12}},
                         Place{ControlFileList, nullptr, {112, 42, 96, 84}},
                         Place{ControlConvert, "Convert", {16, 128, 40, 14}},
                         Place{ControlQuit, "Quit", {163, 128, 40, 14}},
                         Place{ControlMakeFontDirectory, "Make Font Directory", {75, 128, 73, 14}},
                         Place{ControlPaddingGroup, "Glyph Padding", {221, 2, 64, 38}},
                         Place{ControlPad8, "8", {256, 26, 17, 10}},
                         Place{ControlUnitGroup, "Scanline Unit", {221, 42, 64, 38}},
                         Place{ControlUnit2, "2", {228, 67, 18, 10}},
                         Place{ControlLsbFirst, "LSBit First", {228, 87, 56, 12}},
                         Place{ControlMsByteFirst, "MSByte First", {228, 132, 56, 12}},
                         Place{ControlOutputGroup, "Output", {289, 2, 42, 52}},
                         Place{ControlOutputOtb, "OTB", {296, 38, 32, 12}}}) {
    QWidget* control = dialog_->Control(p.id);
    ASSERT_NE(control, nullptr) << p.id;
    QRect expected = pixels(p.units.x(), p.units.y(), p.units.width(), p.units.height());
    if (auto* label = qobject_cast<QLabel*>(control)) {  // never narrower than its text
      expected.setWidth(std::max(expected.width(), metrics.horizontalAdvance(label->text())));
    }
    EXPECT_EQ(control->geometry(), expected) << p.id;
    if (p.text == nullptr) continue;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(control)) text = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) text = button->text();
    if (auto* group = qobject_cast<QGroupBox*>(control)) text = group->title();
    EXPECT_EQ(text.toStdString(), p.text) << p.id;
  }
  EXPECT_EQ(dialog_->size(), pixels(0, 0, 336, 149).size());
  int controls = 0;
  for (const QWidget* child : dialog_->findChildren<QWidget*>())
    controls += child->property("controlId").isValid();
  EXPECT_EQ(controls, 30);
}

// The dialog's font is not the one its template was drawn for: a label wider than its
// place there must still show its whole text ("Drives:" lost its colon once).
TEST_F(MainDialogTest, EveryLabelShowsItsWholeText) {
  Open();
  int labels = 0;
  for (const QLabel* label : dialog_->findChildren<QLabel*>()) {
    if (!label->property("controlId").isValid() || label->text().isEmpty()) continue;
    if (label->property("controlId").toInt() == ControlPathText) continue;  // elided by design
    ++labels;
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
        << label->text().toStdString();
  }
  EXPECT_EQ(labels, 3);  // Directories:, Drives:, File Name:
}

TEST_F(MainDialogTest, RadioButtonsFormFourGroups) {
  Open();
  Click(ControlPad8);
  Click(ControlUnit2);
  Click(ControlLsbFirst);
  EXPECT_TRUE(Control<QRadioButton>(ControlPad8)->isChecked());
  EXPECT_FALSE(Control<QRadioButton>(ControlPad1)->isChecked());
  EXPECT_TRUE(Control<QRadioButton>(ControlUnit2)->isChecked());
  EXPECT_FALSE(Control<QRadioButton>(ControlUnit1)->isChecked());
  EXPECT_TRUE(Control<QRadioButton>(ControlLsbFirst)->isChecked());
  EXPECT_FALSE(Control<QRadioButton>(ControlMsbFirst)->isChecked());
  EXPECT_TRUE(Control<QRadioButton>(ControlMsByteFirst)->isChecked());  // another group
}

TEST_F(MainDialogTest, DoubleClickOnTheParentMovesUpAndRelists) {
  ASSERT_EQ(chdir("fonts"), 0);
  Open();
  auto* directories = Control<QListWidget>(ControlDirectoryList);
  auto* files = Control<QListWidget>(ControlFileList);
  EXPECT_EQ(ItemTexts(directories), Texts({"[..]"}));
  EXPECT_EQ(ItemTexts(files), Texts({"f1.bdf", "f2.bdf"}));

  DoubleClick(directories, QStringLiteral("[..]"));
  EXPECT_EQ(WorkingDirectory(), Root());
  EXPECT_EQ(Control<QLabel>(ControlPathText)->toolTip().toStdString(), Root());
  EXPECT_EQ(ItemTexts(directories), Texts({"[..]", "[dir.bdf]", "[fonts]", "[misc]"}));
  EXPECT_EQ(ItemTexts(files), Texts({"a.bdf", "b.bdf"}));
  EXPECT_EQ(SelectedTexts(files), ItemTexts(files));

  DoubleClick(directories, QStringLiteral("[fonts]"));
  EXPECT_EQ(WorkingDirectory(), Root() + "/fonts");
  EXPECT_EQ(SelectedTexts(files), Texts({"f1.bdf", "f2.bdf"}));
}

TEST_F(MainDialogTest, ChoosingADriveEntersItsRoot) {
  Open();
  auto* drives = Control<QComboBox>(ControlDriveBox);
  const int root = drives->findText(QStringLiteral("/"));
  ASSERT_GE(root, 0);
  drives->setCurrentIndex(root);
  emit drives->activated(root);  // what a choice in the box sends
  EXPECT_EQ(WorkingDirectory(), "/");
  EXPECT_EQ(Control<QLabel>(ControlPathText)->text(), QStringLiteral("/"));
  EXPECT_FALSE(
      ItemTexts(Control<QListWidget>(ControlDirectoryList)).contains(QStringLiteral("[..]")));
  EXPECT_EQ(drives->currentText(), QStringLiteral("/"));
}

TEST_F(MainDialogTest, NewPatternRelistsWhenTheEditLosesTheFocus) {
  Open();
  auto* edit = Control<QComboBox>(ControlFileNameEdit)->lineEdit();
  auto* files = Control<QListWidget>(ControlFileList);
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("*.txt"));
  QTest::keyClick(edit, Qt::Key_Return);  // Enter does nothing: no relist, the dialog stays
  EXPECT_EQ(ItemTexts(files), Texts({"a.bdf", "b.bdf"}));
  EXPECT_TRUE(dialog_->isVisible());
  EXPECT_TRUE(services_.messages.empty());

  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), edit);
  EXPECT_EQ(ItemTexts(files), Texts({"notes.txt"}));
  EXPECT_EQ(SelectedTexts(files), Texts({"notes.txt"}));

  // '?' is one character; a pattern that starts with '.' shows hidden files.
  struct Case {
    const char* pattern;
    QStringList files;
  };
  for (const Case& c :
       {Case{"?.bdf", Texts({"a.bdf", "b.bdf"})}, Case{".*.bdf", Texts({".secret.bdf"})},
        Case{"*", Texts({"a.bdf", "b.bdf", "notes.txt"})}, Case{"zz*", {}}}) {
    edit->setFocus();
    edit->setText(QString::fromUtf8(c.pattern));
    Control<QPushButton>(ControlQuit)->setFocus();
    EXPECT_EQ(ItemTexts(files), c.files) << c.pattern;
    EXPECT_EQ(SelectedTexts(files), c.files) << c.pattern;
  }
}

TEST_F(MainDialogTest, PatternWithADirectoryPartEntersIt) {
  Open();
  auto* edit = Control<QComboBox>(ControlFileNameEdit)->lineEdit();
  edit->setFocus();
  edit->setText(QStringLiteral("fonts/f?.bdf"));
  Control<QPushButton>(ControlQuit)->setFocus();
  EXPECT_EQ(WorkingDirectory(), Root() + "/fonts");
  EXPECT_EQ(ItemTexts(Control<QListWidget>(ControlFileList)), Texts({"f1.bdf", "f2.bdf"}));
  // The directory list and the path show where the pattern led, and the directory part is
  // used up, so that [..] leads back out.
  EXPECT_EQ(Control<QLabel>(ControlPathText)->toolTip().toStdString(), Root() + "/fonts");
  EXPECT_EQ(ItemTexts(Control<QListWidget>(ControlDirectoryList)), Texts({"[..]"}));
  EXPECT_EQ(edit->text(), QStringLiteral("f?.bdf"));
  DoubleClick(Control<QListWidget>(ControlDirectoryList), QStringLiteral("[..]"));
  EXPECT_EQ(WorkingDirectory(), Root());

  // A directory that does not exist leaves the lists empty and the directory as it was.
  edit->setFocus();
  edit->setText(QStringLiteral("nowhere/*.bdf"));
  Control<QPushButton>(ControlQuit)->setFocus();
  EXPECT_EQ(WorkingDirectory(), Root());
  EXPECT_TRUE(ItemTexts(Control<QListWidget>(ControlFileList)).isEmpty());
}

TEST_F(MainDialogTest, QuitEscapeAndCloseEndTheDialog) {
  for (int way = 0; way < 3; ++way) {
    Open();
    if (way == 0) Control<QPushButton>(ControlQuit)->click();
    if (way == 1) QTest::keyClick(dialog_.get(), Qt::Key_Escape);
    if (way == 2) dialog_->close();
    EXPECT_FALSE(dialog_->isVisible()) << way;
    EXPECT_EQ(dialog_->result(), 1) << way;
  }
  EXPECT_TRUE(services_.messages.empty());
}

}  // namespace
