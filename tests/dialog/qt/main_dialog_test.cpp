// The dialog's controls, its first state, and moving through directories and patterns.
#include <QCheckBox>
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

// A label's text as drawn: its mnemonic marks are underlines, not characters.
QString Shown(const QLabel* label) { return QString(label->text()).remove(QLatin1Char('&')); }

// Goes through UTF-8 so that the result compares equal, item by item, to what ItemTexts and
// SelectedTexts return.
QStringList Texts(std::initializer_list<const char*> texts) {
  QStringList list;
  for (const char* t : texts) list << QString::fromUtf8(t);
  return list;
}

class MainDialogTest : public DialogTest {
 protected:
  // The tree has to stand before a test calls Open, which lists it at once. A name that ends in
  // '/' becomes a directory. Each entry checks one rule: b.bdf is added before a.bdf although the
  // list must show a.bdf first, notes.txt must fail the pattern *.bdf, and the two names with a
  // leading dot must stay out of the lists.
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
  // The first control that Tab reaches has the focus: the directory list.
  EXPECT_EQ(QApplication::focusWidget(), Control<QListWidget>(ControlDirectoryList));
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
  for (const Place& p :
       {Place{ControlDirectoriesLabel, "&Directories:", {5, 3, 50, 8}},
        Place{ControlDirectoryList, nullptr, {5, 21, 96, 79}},
        Place{ControlDrivesLabel, "Dri&ves:", {5, 102, 30, 8}},
        Place{ControlFileNameLabel, "File &Name:", {112, 5, 45, 8}},
        Place{ControlFileNameEdit, nullptr, {112, 21, 96, 12}},
        Place{ControlFileList, nullptr, {112, 42, 96, 84}},
        Place{ControlOutputGroup, "&Output", {216, 2, 88, 80}},
        Place{OutputControlId(0), "PCF", {223, 12, 74, 10}},
        Place{OutputControlId(1), "BDF", {223, 23, 74, 10}},
        Place{ControlScale, nullptr, {250, 85, 36, 12}},
        Place{ControlGzip, "Compress with &gzip", {222, 99, 82, 10}},
        Place{ControlOneFileForAllSizes, "One file for all si&zes", {222, 111, 82, 10}},
        Place{ControlConvert, "&Convert", {216, 128, 88, 14}},
        Place{ControlPaddingGroup, "Glyph &Padding", {310, 2, 64, 38}},
        Place{ControlPad8, "8", {345, 26, 17, 10}},
        Place{ControlUnitGroup, "Scanline &Unit", {310, 42, 64, 38}},
        Place{ControlUnit2, "2", {317, 67, 18, 10}},
        Place{ControlBitOrderGroup, "&Bit Order", {310, 81, 64, 32}},
        Place{ControlLsbFirst, "LSBit First", {317, 90, 56, 10}},
        Place{ControlByteOrderGroup, "B&yte Order", {310, 114, 64, 32}},
        Place{ControlMsByteFirst, "MSByte First", {317, 134, 56, 10}},
        Place{ControlMakeFontDirectory, "Make &Font Directory", {5, 128, 84, 14}},
        Place{ControlQuit, "&Quit", {168, 128, 40, 14}}}) {
    QWidget* control = dialog_->Control(p.id);
    ASSERT_NE(control, nullptr) << p.id;
    QRect expected = pixels(p.units.x(), p.units.y(), p.units.width(), p.units.height());
    if (auto* label = qobject_cast<QLabel*>(control)) {  // never narrower than its text
      expected.setWidth(std::max(expected.width(), metrics.horizontalAdvance(Shown(label))));
    }
    EXPECT_EQ(QRect(control->mapTo(dialog_.get(), QPoint(0, 0)), control->size()), expected)
        << p.id;
    if (p.text == nullptr) continue;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(control)) text = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) text = button->text();
    if (auto* group = qobject_cast<QGroupBox*>(control)) text = group->title();
    EXPECT_EQ(text.toStdString(), p.text) << p.id;
  }
  EXPECT_EQ(dialog_->size(), pixels(0, 0, 379, 160).size());
  int controls = 0;
  for (const QWidget* child : dialog_->findChildren<QWidget*>())
    controls += child->property("controlId").isValid();
  int written = 0;
  for (const FontFormat& format : FontFormats()) written += format.write != nullptr;
  EXPECT_EQ(controls, 31 + written);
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
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(Shown(label)))
        << label->text().toStdString();
  }
  EXPECT_EQ(labels, 4);  // Directories:, Drives:, File Name:, Scale:
}

// Qt lets radio buttons under one parent exclude each other unless they are put in groups of their
// own. If two groups ran together, a click in one would clear the choice in the other, and one of
// the buttons expected to be on would be off.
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
  // This has to come before Open, because the dialog starts in the directory the process is in.
  ASSERT_EQ(chdir("fonts"), 0);
  Open();
  auto* directories = Control<QListWidget>(ControlDirectoryList);
  auto* files = Control<QListWidget>(ControlFileList);
  EXPECT_EQ(ItemTexts(directories), Texts({"[..]"}));
  EXPECT_EQ(ItemTexts(files), Texts({"f1.bdf", "f2.bdf"}));

  DoubleClick(directories, QStringLiteral("[..]"));
  // The double click changes the working directory of the process itself, not just what the lists
  // show.
  EXPECT_EQ(WorkingDirectory(), Root());
  EXPECT_EQ(Control<QLabel>(ControlPathText)->toolTip().toStdString(), Root());
  EXPECT_EQ(ItemTexts(directories), Texts({"[..]", "[dir.bdf]", "[fonts]", "[misc]"}));
  EXPECT_EQ(ItemTexts(files), Texts({"a.bdf", "b.bdf"}));
  EXPECT_EQ(SelectedTexts(files), ItemTexts(files));

  DoubleClick(directories, QStringLiteral("[fonts]"));
  EXPECT_EQ(WorkingDirectory(), Root() + "/fonts");
  // Each move selects the files of the new directory afresh; nothing of the earlier selection
  // stays.
  EXPECT_EQ(SelectedTexts(files), Texts({"f1.bdf", "f2.bdf"}));
}

TEST_F(MainDialogTest, ChoosingADriveEntersItsRoot) {
  Open();
  auto* drives = Control<QComboBox>(ControlDriveBox);
  const int root = drives->findText(QStringLiteral("/"));
  ASSERT_GE(root, 0);
  // Setting the index from code does not send activated(), which Qt keeps for a choice made by the
  // user. The index is set first so that the box already shows the choice when the signal below
  // arrives.
  drives->setCurrentIndex(root);
  emit drives->activated(root);  // what a choice in the box sends
  EXPECT_EQ(WorkingDirectory(), "/");
  EXPECT_EQ(Control<QLabel>(ControlPathText)->text(), QStringLiteral("/"));
  // The root has no parent, so the entry that leads up must be missing.
  EXPECT_FALSE(
      ItemTexts(Control<QListWidget>(ControlDirectoryList)).contains(QStringLiteral("[..]")));
  EXPECT_EQ(drives->currentText(), QStringLiteral("/"));
}

TEST_F(MainDialogTest, NewPatternRelistsOnEnterAndWhenTheEditLosesTheFocus) {
  Open();
  auto* edit = Control<QComboBox>(ControlFileNameEdit)->lineEdit();
  auto* files = Control<QListWidget>(ControlFileList);
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("*.txt"));
  QTest::keyClick(edit, Qt::Key_Return);  // Enter relists; the dialog stays, the focus too
  EXPECT_EQ(ItemTexts(files), Texts({"notes.txt"}));
  EXPECT_EQ(SelectedTexts(files), Texts({"notes.txt"}));
  EXPECT_TRUE(dialog_->isVisible());
  EXPECT_TRUE(QApplication::focusWidget() == edit ||
              QApplication::focusWidget() == Control<QComboBox>(ControlFileNameEdit));
  EXPECT_TRUE(services_.messages.empty());

  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("a.*"));
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), edit);
  EXPECT_EQ(ItemTexts(files), Texts({"a.bdf"}));
  EXPECT_EQ(SelectedTexts(files), Texts({"a.bdf"}));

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
  // The text is split at the slash: the dialog enters fonts and lists what matches f?.bdf there.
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

// All three ways must end with the same result, 1. Left to itself, QDialog answers Escape and the
// close button with Rejected, which is 0, so the dialog has to handle both on its own.
TEST_F(MainDialogTest, QuitEscapeAndCloseEndTheDialog) {
  for (int way = 0; way < 3; ++way) {
    // Needed in every round, because the round before ended with the dialog hidden.
    Open();
    if (way == 0) Control<QPushButton>(ControlQuit)->click();
    if (way == 1) QTest::keyClick(dialog_.get(), Qt::Key_Escape);
    if (way == 2) dialog_->close();
    EXPECT_FALSE(dialog_->isVisible()) << way;
    EXPECT_EQ(dialog_->result(), 1) << way;
  }
  EXPECT_TRUE(services_.messages.empty());
}

// Tab reaches every control once, a group of radio buttons at its checked button, in the
// order the dialog reads; the arrows move within a group, and each label's and group's
// mnemonic leads to its control.
TEST_F(MainDialogTest, UsableWithTheKeyboardAlone) {
  Open();
  auto idOf = [] { return QApplication::focusWidget()->property("controlId").toInt(); };
  auto* pattern = Control<QComboBox>(ControlFileNameEdit);
  auto focusedId = [&] {
    // The pattern box's edit stands for the box.
    QWidget* focused = QApplication::focusWidget();
    return focused == pattern->lineEdit() ? int{ControlFileNameEdit} : idOf();
  };
  const std::vector<int> order = {ControlDirectoryList,
                                  ControlDriveBox,
                                  ControlFileNameEdit,
                                  ControlFileList,
                                  OutputControlId(0),
                                  ControlScale,
                                  ControlGzip,
                                  ControlConvert,
                                  ControlPad1,
                                  ControlUnit1,
                                  ControlMsbFirst,
                                  ControlMsByteFirst,
                                  ControlMakeFontDirectory,
                                  ControlQuit,
                                  ControlDirectoryList};
  Control<QListWidget>(ControlDirectoryList)->setFocus();
  std::vector<int> visited = {focusedId()};
  for (size_t i = 1; i < order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.push_back(focusedId());
  }
  EXPECT_EQ(visited, order);

  // Down moves the output to the next format and the Tab stop with it.
  Control<QRadioButton>(OutputControlId(0))->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_TRUE(Control<QRadioButton>(OutputControlId(1))->isChecked());
  EXPECT_EQ(idOf(), OutputControlId(1));
  EXPECT_EQ(Control<QRadioButton>(OutputControlId(0))->focusPolicy(), Qt::ClickFocus);

  ChooseOutput("pcf");  // the layout groups take PCF alone
  struct Mnemonic {
    char key;
    int reaches;
  };
  for (const Mnemonic& m :
       {Mnemonic{'N', ControlFileNameEdit}, Mnemonic{'D', ControlDirectoryList},
        Mnemonic{'V', ControlDriveBox}, Mnemonic{'O', OutputControlId(0)},
        Mnemonic{'S', ControlScale}, Mnemonic{'P', ControlPad1}, Mnemonic{'U', ControlUnit1},
        Mnemonic{'B', ControlMsbFirst}, Mnemonic{'Y', ControlMsByteFirst}}) {
    QTest::keyClick(dialog_.get(), static_cast<Qt::Key>(Qt::Key_A + (m.key - 'A')),
                    Qt::AltModifier);
    EXPECT_EQ(focusedId(), m.reaches) << m.key;
  }
  // A check box is toggled and a button pressed, each after its short press shows. The
  // waits end as soon as that happens; their bound is only there so a fault cannot hang.
  constexpr int Bound = 60000;
  QTest::keyClick(dialog_.get(), Qt::Key_G, Qt::AltModifier);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return Control<QCheckBox>(ControlGzip)->isChecked(); }, Bound));
  Control<QListWidget>(ControlFileList)->clearSelection();
  QTest::keyClick(dialog_.get(), Qt::Key_C, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return dialog_->StatusText() == QStringLiteral("Convert: no file selected"); },
      Bound));
}

}  // namespace
