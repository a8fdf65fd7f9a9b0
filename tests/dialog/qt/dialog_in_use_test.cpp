// The dialog over a Linux font folder: made larger, its lists grow with it; the pattern
// box offers the compressed and PCF forms too, and the preview opens each of them.
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

#include "actions/convert_action.h"
#include "dialog/file_lists.h"
#include "dialog/qt/dialog_fixture.h"
#include "dialog/qt/qt_preview_window.h"
#include "support/bomb_files.h"

using dialogtest::DialogTest;
using dialogtest::ItemTexts;
using dialogtest::SelectedTexts;
using dialogtest::TinyBdf;

namespace {

constexpr const char* LongName = "DejaVuSansMono-BoldOblique-10-iso10646.pcf.gz";

class DialogInUseTest : public DialogTest {
 protected:
  // One font in each form a distribution's folder holds, and a file that is none.
  void SetUp() override {
    Add("plain.bdf", TinyBdf("-test-plain-medium-r-normal--8-80-75-75-c-80-iso8859-1"));
    const std::string packed = TinyBdf("-test-packed-medium-r-normal--8-80-75-75-c-80-iso8859-1");
    Add("packed.bdf.gz", Bytes(bombfiles::GzipMember(packed)));
    AddPcf("compiled.pcf", "-test-compiled-medium-r-normal--8-80-75-75-c-80-iso8859-1");
    AddPcf("shipped.pcf", "-test-shipped-medium-r-normal--8-80-75-75-c-80-iso8859-1");
    const std::vector<uint8_t> pcf = testsupport::ReadWholeFile(File("shipped.pcf"));
    Add("shipped.pcf.gz", Bytes(bombfiles::GzipMember(Bytes(pcf))));
    std::remove(File("shipped.pcf").c_str());
    Add(LongName, Bytes(bombfiles::GzipMember(Bytes(pcf))));
    Add("readme.txt", "not a font\n");
    AddPsf("console.psf.gz");
    Add("glyphs.hex", "0041:" + std::string(32, '8') + "\n");
  }

  void AddPsf(const std::string& name) {
    Add("source.bdf.tmp", TinyBdf("-test-console-medium-r-normal--8-80-75-75-c-80-iso8859-1"));
    OutputForm form;
    form.format = FindFontFormat("psf");
    form.gzip = true;
    ASSERT_EQ(ConvertFontFile(File("source.bdf.tmp"), File(name), GlyphFormat{}, nullptr, form),
              ConvertOk);
    std::remove(File("source.bdf.tmp").c_str());
  }

  static std::string Bytes(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
  }

  void AddPcf(const std::string& name, const std::string& fontName) {
    Add("source.bdf.tmp", TinyBdf(fontName));
    ASSERT_EQ(ConvertFontFile(File("source.bdf.tmp"), File(name), GlyphFormat{}), ConvertOk);
    std::remove(File("source.bdf.tmp").c_str());
  }

  void ChoosePattern(int index) {
    auto* box = Control<QComboBox>(ControlFileNameEdit);
    box->setCurrentIndex(index);
    emit box->activated(index);  // what a choice from the box's list sends
  }
};

QStringList Texts(std::initializer_list<const char*> texts) {
  QStringList list;
  for (const char* t : texts) list << QString::fromUtf8(t);
  return list;
}

TEST_F(DialogInUseTest, ThePatternBoxOffersEveryFormAndListsItsFiles) {
  Open();
  auto* box = Control<QComboBox>(ControlFileNameEdit);
  QStringList offered;
  for (int i = 0; i < box->count(); ++i) offered << box->itemText(i);
  EXPECT_EQ(offered, Texts({"*.bdf", "*.bdf.gz", "*.pcf", "*.pcf.gz",
                            "*.psf;*.psf.gz;*.psfu;*.psfu.gz", "*.hex;*.hex.gz", AllFontsPattern}));
  EXPECT_EQ(box->currentText(), QStringLiteral("*.bdf"));
  auto* files = Control<QListWidget>(ControlFileList);
  const QStringList lists[] = {
      Texts({"plain.bdf"}),
      Texts({"packed.bdf.gz"}),
      Texts({"compiled.pcf"}),
      Texts({LongName, "shipped.pcf.gz"}),
      Texts({"console.psf.gz"}),
      Texts({"glyphs.hex"}),
      Texts({LongName, "compiled.pcf", "console.psf.gz", "glyphs.hex", "packed.bdf.gz",
             "plain.bdf", "shipped.pcf.gz"}),
  };
  for (int i = 0; i < box->count(); ++i) {
    ChoosePattern(i);
    EXPECT_EQ(ItemTexts(files), lists[i]) << i;
    EXPECT_EQ(SelectedTexts(files), lists[i]) << i;
    EXPECT_EQ(box->count(), 7) << "a choice adds no item";
  }

  // Typed patterns joined by ';' work as the offered one does; Enter adds no item.
  QLineEdit* edit = box->lineEdit();
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("*.txt;plain.*"));
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(box->count(), 7);
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(ItemTexts(files), Texts({"plain.bdf", "readme.txt"}));
  EXPECT_TRUE(services_.messages.empty());
}

TEST_F(DialogInUseTest, ThePreviewOpensEveryForm) {
  Open();
  ChoosePattern(6);
  const struct {
    const char* name;
    const char* font;
  } files[] = {
      {"plain.bdf", "-test-plain-medium"},
      {"packed.bdf.gz", "-test-packed-medium"},
      {"compiled.pcf", "-test-compiled-medium"},
      {"shipped.pcf.gz", "-test-shipped-medium"},
      {"console.psf.gz", "-misc-console-medium"},
      {"glyphs.hex", "-gnu-Unifont-Medium"},
  };
  for (const auto& [name, font] : files) {
    DoubleClick(Control<QListWidget>(ControlFileList), QString::fromLatin1(name));
    const QList<PreviewWindow*> windows = dialog_->findChildren<PreviewWindow*>();
    ASSERT_EQ(windows.size(), 1) << name;
    EXPECT_TRUE(windows.front()->Summary().contains(QString::fromLatin1(font)))
        << name << ": " << windows.front()->Summary().toStdString();
    EXPECT_TRUE(windows.front()->Summary().contains(QStringLiteral("1 glyphs"))) << name;
    delete windows.front();
  }
  EXPECT_TRUE(services_.messages.empty());
}

// At its smallest the dialog is the template; made larger, the two lists share the extra
// width and take the extra height, the layout groups stay beside them at the right, the
// buttons and the status line below them.
TEST_F(DialogInUseTest, TheListsGrowWithTheDialog) {
  Open();
  const QSize smallest = dialog_->size();
  EXPECT_EQ(dialog_->minimumSize(), smallest);
  auto* directories = Control<QListWidget>(ControlDirectoryList);
  auto* files = Control<QListWidget>(ControlFileList);
  QWidget* padding = dialog_->Control(ControlPaddingGroup);
  QWidget* byteOrder = dialog_->Control(ControlByteOrderGroup);
  QWidget* convert = dialog_->Control(ControlConvert);
  QWidget* directory = dialog_->Control(ControlMakeFontDirectory);
  QWidget* quit = dialog_->Control(ControlQuit);
  auto* drives = Control<QComboBox>(ControlDriveBox);
  const QRect before[] = {directories->geometry(), files->geometry(),    padding->geometry(),
                          byteOrder->geometry(),   convert->geometry(),  quit->geometry(),
                          drives->geometry(),      directory->geometry()};
  ChoosePattern(4);
  const QFontMetrics metrics(files->font());
  const int longWidth = metrics.horizontalAdvance(QString::fromLatin1(LongName));
  EXPECT_LT(files->viewport()->width(), longWidth) << "the template's list cuts the long name";

  const QSize extra(301, 160);
  dialog_->resize(smallest + extra);
  QApplication::processEvents();
  EXPECT_EQ(directories->geometry(), before[0].adjusted(0, 0, 150, 160));
  EXPECT_EQ(files->geometry(), before[1].adjusted(150, 0, 301, 160));
  EXPECT_EQ(padding->geometry(), before[2].translated(301, 0));
  EXPECT_EQ(byteOrder->geometry(), before[3].translated(301, 0));
  // Convert stays with the output and the layout it uses.
  EXPECT_EQ(convert->geometry(), before[4].translated(301, 0));
  EXPECT_EQ(directory->geometry(), before[7].translated(0, 160));
  EXPECT_EQ(quit->geometry(), before[5].translated(301, 160));
  EXPECT_EQ(drives->geometry(), before[6].adjusted(0, 160, 150, 160));
  EXPECT_GE(files->viewport()->width(), longWidth) << "the larger list shows it whole";
  EXPECT_LE(files->geometry().right(), padding->geometry().left())
      << "the groups stay beside the list";

  // Smaller than the template it does not go; back at its size every place is the template's.
  dialog_->resize(smallest / 2);
  QApplication::processEvents();
  EXPECT_EQ(dialog_->size(), smallest);
  EXPECT_EQ(directories->geometry(), before[0]);
  EXPECT_EQ(files->geometry(), before[1]);
  EXPECT_EQ(padding->geometry(), before[2]);
}

}  // namespace
