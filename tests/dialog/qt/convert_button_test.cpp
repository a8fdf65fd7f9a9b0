// The Convert button: the run over the selected files, its boxes, and the layout chosen.
#include <QPushButton>

#include "dialog/qt/dialog_fixture.h"

using dialogtest::DialogTest;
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

TEST_F(ConvertButtonTest, OkAfterAFailureGoesOnAndCompletes) {
  Open();
  // Answers the box about second.bdf, the only one here that offers a choice.
  services_.answers = {MessageButtonOk};
  Click(ControlConvert);
  ASSERT_EQ(services_.messages.size(), 2u);
  EXPECT_EQ(services_.messages[0].text, "Could not read input file 'second.bdf'");
  // The failure box has no caption at all, which differs from an empty one.
  EXPECT_FALSE(services_.messages[0].caption.has_value());
  EXPECT_EQ(services_.messages[0].style, MessageStyleExclamationOkCancel);
  EXPECT_EQ(services_.messages[1].text, "Compilation complete");
  EXPECT_EQ(services_.messages[1].caption, "Font Compilation");
  EXPECT_EQ(services_.messages[1].style, MessageStylePlain);
  EXPECT_TRUE(FileExists(File("first.pcf")));
  EXPECT_TRUE(FileExists(File("third.iso8859-1.pcf")));
  EXPECT_FALSE(FileExists(File("second.pcf")));
  // One yield for each file, the failed one included.
  EXPECT_EQ(services_.yieldCount, 3);
  // The wait cursor is switched on once for the whole run, not per file, and must be off again at
  // the end.
  EXPECT_EQ(services_.waitCursorOnCount, 1);
  EXPECT_FALSE(services_.waitCursorShown);
  EXPECT_EQ(dialog_->StatusText(), QStringLiteral("Convert: 2 files written, 1 failed"));
}

TEST_F(ConvertButtonTest, CancelStopsAfterTheFailedFile) {
  Open();
  services_.answers = {MessageButtonCancel};
  Click(ControlConvert);
  ASSERT_EQ(services_.messages.size(), 1u) << "no closing box after Cancel";
  EXPECT_EQ(services_.messages[0].text, "Could not read input file 'second.bdf'");
  EXPECT_TRUE(FileExists(File("first.pcf")));
  EXPECT_FALSE(FileExists(File("second.pcf")));
  EXPECT_FALSE(FileExists(File("third.iso8859-1.pcf")))
      << "the file after the Cancel is not converted";
  // The first and second files were reached, the third never was. The status line accounts for all
  // three: 1 + 1 + 1.
  EXPECT_EQ(services_.yieldCount, 2);
  EXPECT_FALSE(services_.waitCursorShown);
  EXPECT_EQ(dialog_->StatusText(),
            QStringLiteral("Convert: 1 file written, 1 failed, 1 not converted"));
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
  // The broken file isn't selected, so the closing box is the only one.
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_EQ(services_.messages[0].text, "Compilation complete");
  EXPECT_TRUE(FileExists(File("third.iso8859-1.pcf")));
  EXPECT_FALSE(FileExists(File("first.pcf")));
  EXPECT_EQ(dialog_->StatusText(), QStringLiteral("Convert: 1 file written, 0 failed"));
}

// Every table of the file carries the layout in its format word: bits 0-1 the glyph pad
// (1, 2, 4, 8 as 0-3), bit 2 the byte order, bit 3 the bit order (set: most significant
// first), bits 4-5 the scan unit (1, 2, 4 as 0-2).
TEST_F(ConvertButtonTest, TheChosenLayoutReachesTheWrittenFile) {
  // The first four fields are controls to press, the rest the values expected in the format word.
  // The pad and unit indexes are powers of two: index 3 means 1 << 3 = 8 bytes.
  struct Case {
    int pad, unit, bit, byte;  // the buttons pressed
    uint32_t padIndex, unitIndex, bitOrder, byteOrder;
  };
  // For the first case the layout bits come to 3 + 4 + 0 + 32 = 39: pad index 3, byte order in bit
  // 2, bit order clear, unit index 2 from bit 4.
  for (const Case& c :
       {Case{ControlPad8, ControlUnit4, ControlLsbFirst, ControlMsByteFirst, 3, 2, 0, 1},
        Case{ControlPad8, ControlUnit1, ControlMsbFirst, ControlMsByteFirst, 3, 0, 1, 1},
        Case{ControlPad2, ControlUnit2, ControlMsbFirst, ControlLsByteFirst, 1, 1, 1, 0},
        Case{ControlPad4, ControlUnit1, ControlLsbFirst, ControlLsByteFirst, 2, 0, 0, 0}}) {
    Open();
    // Each pass opens a new dialog, but the recording services live as long as the test, so the
    // last pass's boxes would be counted again.
    services_.messages.clear();
    for (int id : {c.pad, c.unit, c.bit, c.byte}) Click(id);
    const GlyphFormat chosen = dialog_->ChosenFormat();
    EXPECT_EQ(chosen.bitOrder, c.bitOrder);
    EXPECT_EQ(chosen.byteOrder, c.byteOrder);
    EXPECT_EQ(chosen.glyphPad, 1 << c.padIndex);
    EXPECT_EQ(chosen.scanUnit, 1 << c.unitIndex);
    Click(ControlConvert);
    ASSERT_EQ(services_.messages.size(), 2u);  // second.bdf fails, answered OK
    const std::vector<uint8_t> pcf = ReadWholeFile(File("first.pcf"));
    ASSERT_GT(pcf.size(), 8u);
    const uint32_t tables = Little32(pcf, 4);
    ASSERT_GE(tables, 1u);
    // The table directory follows an 8-byte header with 16 bytes for each table; it must be there
    // in full before the loop reads it.
    ASSERT_GE(pcf.size(), 8 + 16 * tables);
    for (uint32_t t = 0; t < tables; ++t) {
      // The format is the second word of an entry: byte 12 for table 0, byte 28 for table 1.
      const uint32_t format = Little32(pcf, 8 + 16 * t + 4);
      EXPECT_EQ(format & 3, c.padIndex) << t;
      EXPECT_EQ((format >> 4) & 3, c.unitIndex) << t;
      EXPECT_EQ((format >> 3) & 1, c.bitOrder) << t;
      EXPECT_EQ((format >> 2) & 1, c.byteOrder) << t;
    }
  }
}

// The Output group picks what Convert writes; the layout groups apply to PCF alone. (A
// BDF output of these BDF inputs would be the inputs themselves, so BDF is only chosen.)
TEST_F(ConvertButtonTest, TheChosenOutputIsWritten) {
  struct Case {
    int button;
    const char* format;  // null: the default, PCF
    const char* suffix;  // of the file checked; null: none written
    std::vector<uint8_t> start;
  };
  for (const Case& c : {Case{ControlOutputOtb, "otb", ".otb", {0, 1, 0, 0}},
                        Case{ControlOutputBdf, "bdf", nullptr, {}},
                        Case{ControlOutputPcf, nullptr, ".pcf", {1, 'f', 'c', 'p'}}}) {
    // Names the output in any failure message of this pass.
    SCOPED_TRACE(c.format != nullptr ? c.format : "pcf");
    Open();
    services_.answers = {MessageButtonOk};
    Click(c.button);
    // PCF is the default and is stored as null, so the two pointers are compared, not the names.
    EXPECT_EQ(dialog_->ChosenOutput().format,
              c.format != nullptr ? FindFontFormat(c.format) : nullptr);
    const bool pcf = c.button == ControlOutputPcf;
    for (int id :
         {ControlPaddingGroup, ControlPad8, ControlUnit4, ControlLsbFirst, ControlMsByteFirst}) {
      // The layout controls must be enabled for PCF and disabled for the other outputs.
      EXPECT_EQ(dialog_->Control(id)->isEnabled(), pcf) << id;
    }
    if (c.suffix == nullptr) continue;
    Click(ControlConvert);
    // This is the last file of the run, so finding it also shows that the run went on after
    // second.bdf failed.
    const std::vector<uint8_t> written =
        ReadWholeFile(File(std::string("third.iso8859-1") + c.suffix));
    // The range of four bytes below needs at least that many.
    ASSERT_GE(written.size(), 4u);
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.begin() + 4), c.start);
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
