// The Convert button: the run over the selected files, its boxes, and the layout chosen.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <cstdio>

#include "dialog/qt/dialog_fixture.h"

using dialogtest::DialogTest;
using dialogtest::ItemTexts;
using dialogtest::OutputButton;
using dialogtest::TinyBdf;
using testsupport::FileExists;
using testsupport::ReadWholeFile;

namespace {

// Reads four bytes, lowest first: 01 66 63 70 gives 0x70636601. Each byte is widened before its
// shift so that the top one can't run into a sign bit. The caller must make sure that at + 3 lies
// inside the data.
uint32_t Little32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
         uint32_t{b[at + 3]} << 24;
}

// Puts three files in place before a test opens the dialog, which lists and selects them on
// opening. The broken one is in the middle, so a test can tell a run that went on from one that
// stopped.
class ConvertButtonTest : public DialogTest {
 protected:
  void SetUp() override {
    // Listed in this order, the second not a valid BDF font; the third's name holds dots.
    Add("first.bdf", TinyBdf("first"));
    Add("second.bdf", "STARTFONT 2.1\nthis is no font\n");
    // Only the last suffix may be replaced, giving "third.iso8859-1.pcf".
    Add("third.iso8859-1.bdf", TinyBdf("third"));
  }
};

// Every file is tried; the one that failed is listed with its reason in one box at the
// end, and the status line names what was written.
TEST_F(ConvertButtonTest, FailuresAreListedInOneBoxAfterTheRun) {
  Open();
  Click(ControlConvert);
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_EQ(services_.messages[0].text,
            "1 file was not converted:\nsecond.bdf:2: cannot read: expected FONT");
  EXPECT_EQ(services_.messages[0].caption, "Font Compilation");
  EXPECT_EQ(services_.messages[0].style, MessageStyleExclamation);
  EXPECT_TRUE(FileExists(File("first.pcf")));
  EXPECT_TRUE(FileExists(File("third.iso8859-1.pcf")));
  EXPECT_FALSE(FileExists(File("second.pcf")));
  EXPECT_EQ(services_.yieldCount, 3);
  EXPECT_EQ(services_.waitCursorOnCount, 1);
  EXPECT_FALSE(services_.waitCursorShown);
  EXPECT_EQ(dialog_->StatusText(),
            QStringLiteral("Convert: 2 files written (first.pcf, third.iso8859-1.pcf), 1 failed"));
}

// The lists are read again after Convert and after Make Font Directory, so that what was
// written shows at once.
TEST_F(ConvertButtonTest, TheListsShowWhatWasWritten) {
  std::remove(File("second.bdf").c_str());
  Open();
  auto* edit = Control<QComboBox>(ControlFileNameEdit)->lineEdit();
  edit->setText(QStringLiteral("*"));
  QTest::keyClick(edit, Qt::Key_Return);
  SelectOnly({"first.bdf"});
  Click(ControlConvert);
  EXPECT_EQ(ItemTexts(Control<QListWidget>(ControlFileList)),
            QStringList({"first.bdf", "first.pcf", "third.iso8859-1.bdf"}));
  EXPECT_TRUE(services_.messages.empty());
  Click(ControlMakeFontDirectory);
  EXPECT_TRUE(ItemTexts(Control<QListWidget>(ControlFileList)).contains("fonts.dir"));
  EXPECT_EQ(dialog_->StatusText(), QStringLiteral("Make Font Directory: fonts.dir written"));
}

// A BDF output that is there already is replaced only when the user answers Yes.
TEST_F(ConvertButtonTest, AnExistingBdfIsReplacedOnlyOnYes) {
  for (const char* base : {"first", "third.iso8859-1"}) {
    ASSERT_EQ(ConvertFontFile(File(std::string(base) + ".bdf"), File(std::string(base) + ".pcf"),
                              GlyphFormat{}),
              ConvertOk);
  }
  const std::string keep = testsupport::ReadTextFile(File("first.bdf"));
  Open();
  auto* edit = Control<QComboBox>(ControlFileNameEdit)->lineEdit();
  edit->setText(QStringLiteral("*.pcf"));
  QTest::keyClick(edit, Qt::Key_Return);
  ChooseOutput("bdf");
  services_.answers = {MessageButtonNo, MessageButtonYes};
  Click(ControlConvert);
  ASSERT_EQ(services_.messages.size(), 2u);
  EXPECT_EQ(services_.messages[0].text, "'first.bdf' exists. Replace it?");
  EXPECT_EQ(services_.messages[0].style, MessageStyleQuestionYesNo);
  EXPECT_EQ(services_.messages[1].text, "'third.iso8859-1.bdf' exists. Replace it?");
  EXPECT_EQ(testsupport::ReadTextFile(File("first.bdf")), keep);
  EXPECT_NE(testsupport::ReadTextFile(File("third.iso8859-1.bdf")), TinyBdf("third"));
  EXPECT_EQ(dialog_->StatusText(),
            QStringLiteral("Convert: 1 file written (third.iso8859-1.bdf), 0 failed, 1 kept as "
                           "they were"));
}

// Two inputs with one output name: the second fails as it does on the command line.
// Two sizes into one file whose advances do not scale: the file is written, and the
// converter's warning about the spacing is shown in the box.
TEST_F(ConvertButtonTest, TheSizesWarningIsShown) {
  for (int size : {8, 16}) {
    const std::string n = std::to_string(size);
    Add("fam-" + n + ".bdf",
        "STARTFONT 2.1\nFONT -test-fam-medium-r-normal--" + n + "-" + n +
            "0-75-75-c-80-iso8859-1\nSIZE " + n + " 75 75\nFONTBOUNDINGBOX 8 " + n +
            " 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT " + n +
            "\nFONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\n"
            "SWIDTH 500 0\nDWIDTH 8 0\nBBX 8 1 0 0\nBITMAP\nFF\nENDCHAR\nENDFONT\n");
  }
  Open();
  ChooseOutput("otb");
  SelectOnly({"fam-8.bdf", "fam-16.bdf"});
  Click(ControlOneFileForAllSizes);
  Click(ControlConvert);
  EXPECT_TRUE(FileExists(File("fam.otb")));
  EXPECT_EQ(dialog_->StatusText(), QStringLiteral("Convert: 1 file written (fam.otb), 0 failed"));
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_EQ(services_.messages[0].style, MessageStylePlain);
  EXPECT_EQ(services_.messages[0].text.rfind(
                "Warnings:\nfam-16.bdf: warning: the advances do not scale", 0),
            0u)
      << services_.messages[0].text;
}

TEST_F(ConvertButtonTest, AnOutputIsWrittenOnceInARun) {
  ASSERT_EQ(ConvertFontFile(File("first.bdf"), File("first.pcf"), GlyphFormat{}), ConvertOk);
  Open();
  auto* edit = Control<QComboBox>(ControlFileNameEdit)->lineEdit();
  edit->setText(QStringLiteral("first.*"));
  QTest::keyClick(edit, Qt::Key_Return);
  ChooseOutput("psf");
  Click(ControlConvert);
  ASSERT_EQ(services_.messages.size(), 1u);
  // The failure first, then the warnings of the file that was written.
  EXPECT_EQ(services_.messages[0].text,
            "1 file was not converted:\nfirst.pcf: cannot write first.psf: already written from "
            "'first.bdf' in this run\n\nWarnings:\nfirst.bdf: warning: 1 glyph has no Unicode "
            "code point in charset (none given): the console cannot show them");
}

TEST_F(ConvertButtonTest, NothingSelectedDoesNothing) {
  Open();
  // Needed because the files are selected when the dialog opens.
  Control<QListWidget>(ControlFileList)->clearSelection();
  Click(ControlConvert);
  EXPECT_TRUE(services_.messages.empty());
  // With nothing to convert the run never starts, so neither the wait cursor nor the closing box
  // appears.
  EXPECT_EQ(services_.waitCursorOnCount, 0);
  EXPECT_FALSE(FileExists(File("first.pcf")));
  EXPECT_EQ(dialog_->StatusText(), QStringLiteral("Convert: no file selected"));
}

TEST_F(ConvertButtonTest, OnlyTheSelectedFilesAreConverted) {
  Open();
  auto* files = Control<QListWidget>(ControlFileList);
  files->clearSelection();
  files->findItems(QStringLiteral("third.iso8859-1.bdf"), Qt::MatchExactly)
      .front()
      ->setSelected(true);
  Click(ControlConvert);
  EXPECT_TRUE(services_.messages.empty());
  EXPECT_TRUE(FileExists(File("third.iso8859-1.pcf")));
  EXPECT_FALSE(FileExists(File("first.pcf")));
  EXPECT_EQ(dialog_->StatusText(),
            QStringLiteral("Convert: 1 file written (third.iso8859-1.pcf), 0 failed"));
}

// Every table of the file carries the layout in its format word: bits 0-1 the glyph pad
// (1, 2, 4, 8 as 0-3), bit 2 the byte order, bit 3 the bit order (set: most significant
// first), bits 4-5 the scan unit (1, 2, 4 as 0-2).
TEST_F(ConvertButtonTest, TheChosenLayoutReachesTheWrittenFile) {
  struct Case {
    int pad, unit, bit, byte;  // the buttons pressed
    uint32_t padIndex, unitIndex, bitOrder, byteOrder;
  };
  for (const Case& c :
       {Case{ControlPad8, ControlUnit4, ControlLsbFirst, ControlMsByteFirst, 3, 2, 0, 1},
        Case{ControlPad8, ControlUnit1, ControlMsbFirst, ControlMsByteFirst, 3, 0, 1, 1},
        Case{ControlPad2, ControlUnit2, ControlMsbFirst, ControlLsByteFirst, 1, 1, 1, 0},
        Case{ControlPad4, ControlUnit1, ControlLsbFirst, ControlLsByteFirst, 2, 0, 0, 0}}) {
    Open();
    services_.messages.clear();
    for (int id : {c.pad, c.unit, c.bit, c.byte}) Click(id);
    const GlyphFormat chosen = dialog_->ChosenFormat();
    EXPECT_EQ(chosen.bitOrder, c.bitOrder);
    EXPECT_EQ(chosen.byteOrder, c.byteOrder);
    EXPECT_EQ(chosen.glyphPad, 1 << c.padIndex);
    EXPECT_EQ(chosen.scanUnit, 1 << c.unitIndex);
    Click(ControlConvert);
    ASSERT_EQ(services_.messages.size(), 1u);  // second.bdf fails
    const std::vector<uint8_t> pcf = ReadWholeFile(File("first.pcf"));
    ASSERT_GT(pcf.size(), 8u);
    const uint32_t tables = Little32(pcf, 4);
    ASSERT_GE(tables, 1u);
    ASSERT_GE(pcf.size(), 8 + 16 * tables);
    for (uint32_t t = 0; t < tables; ++t) {
      const uint32_t format = Little32(pcf, 8 + 16 * t + 4);
      EXPECT_EQ(format & 3, c.padIndex) << t;
      EXPECT_EQ((format >> 4) & 3, c.unitIndex) << t;
      EXPECT_EQ((format >> 3) & 1, c.bitOrder) << t;
      EXPECT_EQ((format >> 2) & 1, c.byteOrder) << t;
    }
  }
}

// The Output group offers every format the table writes and picks what Convert writes;
// the layout groups apply to PCF alone, gzip to the formats read compressed, and one file
// for all sizes to the formats that hold several, with more than one file selected.
TEST_F(ConvertButtonTest, TheOutputGroupOffersEveryWrittenFormat) {
  Open();
  for (const FontFormat& format : FontFormats()) {
    if (format.write == nullptr) continue;
    SCOPED_TRACE(format.name);
    auto* button = Control<QRadioButton>(OutputButton(format.name));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text().toStdString(), FontFormatTitle(format));
    EXPECT_TRUE(Control<QGroupBox>(ControlOutputGroup)->isAncestorOf(button));
    ChooseOutput(format.name);
    const bool layout = (format.takes & TakesLayout) != 0;
    for (int id :
         {ControlPaddingGroup, ControlPad8, ControlUnit4, ControlLsbFirst, ControlMsByteFirst}) {
      EXPECT_EQ(dialog_->Control(id)->isEnabled(), layout) << id;
    }
    EXPECT_EQ(dialog_->Control(ControlGzip)->isEnabled(), (format.takes & TakesGzip) != 0);
    SelectOnly({"first.bdf", "third.iso8859-1.bdf"});
    EXPECT_EQ(dialog_->Control(ControlOneFileForAllSizes)->isEnabled(),
              format.writeSizes != nullptr);
    SelectOnly({"first.bdf"});
    EXPECT_FALSE(dialog_->Control(ControlOneFileForAllSizes)->isEnabled());
  }
  // gzip and the scale reach the form; gzip only where it is offered.
  ChooseOutput("pcf");
  Click(ControlGzip);
  Control<QSpinBox>(ControlScale)->setValue(3);
  EXPECT_TRUE(dialog_->ChosenOutput().gzip);
  EXPECT_EQ(dialog_->ChosenOutput().scale, 3);
  EXPECT_EQ(Control<QSpinBox>(ControlScale)->maximum(), 8);
  ChooseOutput("otb");
  EXPECT_FALSE(dialog_->ChosenOutput().gzip);
}

TEST_F(ConvertButtonTest, TheChosenOutputIsWritten) {
  struct Case {
    const char* format;
    const char* suffix;
    std::vector<uint8_t> start;
  };
  for (const Case& c : {Case{"otb", ".otb", {0, 1, 0, 0}}, Case{"psf", ".psf", {0x72, 0xb5}},
                        Case{"pcf", ".pcf", {1, 'f', 'c', 'p'}}}) {
    SCOPED_TRACE(c.format);
    Open();
    ChooseOutput(c.format);
    SelectOnly({"third.iso8859-1.bdf"});
    Click(ControlConvert);
    const std::vector<uint8_t> written =
        ReadWholeFile(File(std::string("third.iso8859-1") + c.suffix));
    ASSERT_GE(written.size(), c.start.size());
    EXPECT_EQ(std::vector<uint8_t>(written.begin(),
                                   written.begin() + static_cast<std::ptrdiff_t>(c.start.size())),
              c.start);
  }
}

TEST_F(ConvertButtonTest, AnExistingOutputIsReplaced) {
  Add("first.pcf", "old");
  Open();
  Click(ControlConvert);
  const std::vector<uint8_t> pcf = ReadWholeFile(File("first.pcf"));
  // The old content has three bytes, so a file left as it was already fails here.
  ASSERT_GE(pcf.size(), 4u);
  // The bytes 01 'f' 'c' 'p' that open a PCF file, read lowest first.
  EXPECT_EQ(Little32(pcf, 0), 0x70636601u);
}

}  // namespace
