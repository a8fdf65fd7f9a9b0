// The dialog's Convert and the converter without -o give one file the same output: the same
// name, the same compression, the same bytes, over a folder of fonts in every form.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <filesystem>

#include "dialog/file_lists.h"
#include "dialog/qt/dialog_fixture.h"
#include "support/convert_files.h"

using dialogtest::DialogTest;
using testsupport::DirectoryEntries;
using testsupport::ReadWholeFile;

namespace {

struct Choice {
  const char* format;
  bool gzip = false;
  int scale = 1;
  bool otherLayout = false;  // glyph pad 4, LSBit first, LSByte first
};

std::string ConverterOptions(const Choice& c) {
  std::string args = std::string("--to=") + c.format;
  if (c.gzip) args += " --gzip";
  if (c.scale > 1) args += " --scale=" + std::to_string(c.scale);
  if (c.otherLayout) args += " --glyph-pad=4 --bit-order=lsb --byte-order=lsb";
  return args;
}

class SameAsConverterTest : public DialogTest {
 protected:
  void SetUp() override {
    using shelltest::ExampleFont;
    namespace fs = std::filesystem;
    Add("from-dialog/");
    Add("from-converter/");
    // The folder: BDF plain and compressed, PCF plain and compressed with gzip and compress.
    const std::string folder = File("from-dialog/");
    fs::copy_file(ExampleFont("norvane-sans-18.bdf"), folder + "sans.bdf");
    OutputForm gzipPcf;
    gzipPcf.gzip = true;
    ASSERT_EQ(ConvertFontFile(ExampleFont("norvane6x12.bdf"), folder + "six.pcf.gz", GlyphFormat{},
                              nullptr, gzipPcf),
              ConvertOk);
    ASSERT_EQ(
        ConvertFontFile(ExampleFont("norvane-symbols.bdf"), folder + "symbols.pcf", GlyphFormat{}),
        ConvertOk);
    ASSERT_EQ(testsupport::RunCommand("gzip -n -c '" + ExampleFont("norvane6x12.bdf") + "' > '" +
                                      folder + "packed.bdf.gz'"),
              0);
    if (testsupport::HaveProgram("compress")) {
      ASSERT_EQ(testsupport::RunCommand("compress -c '" + folder + "symbols.pcf' > '" + folder +
                                        "old.pcf.Z'"),
                0);
    }
    for (const std::string& name : DirectoryEntries(folder)) {
      fs::copy_file(folder + name, File("from-converter/" + name));
    }
    ASSERT_EQ(chdir(File("from-dialog").c_str()), 0);
  }

  // Converts every font of the folder from the dialog with the choice made there.
  void ConvertFromDialog(const Choice& c) {
    Open();
    auto* patterns = Control<QComboBox>(ControlFileNameEdit);
    patterns->setCurrentIndex(patterns->findText(QString::fromLatin1(AllFontsPattern)));
    emit patterns->activated(patterns->currentIndex());
    ChooseOutput(c.format);
    if (c.gzip) Click(ControlGzip);
    Control<QSpinBox>(ControlScale)->setValue(c.scale);
    if (c.otherLayout) {
      for (int id : {ControlPad4, ControlLsbFirst, ControlLsByteFirst}) Click(id);
    }
    Click(ControlConvert);
  }

  void ExpectSameFiles(const std::string& what) {
    const std::vector<std::string> made = DirectoryEntries(File("from-dialog"));
    EXPECT_EQ(made, DirectoryEntries(File("from-converter"))) << what;
    for (const std::string& name : made) {
      EXPECT_EQ(ReadWholeFile(File("from-dialog/" + name)),
                ReadWholeFile(File("from-converter/" + name)))
          << what << ": " << name;
    }
  }
};

TEST_F(SameAsConverterTest, EveryOutputFormatGivesTheConvertersFiles) {
  std::vector<Choice> choices;
  for (const FontFormat& format : FontFormats()) {
    if (format.write != nullptr) choices.push_back({format.name});
  }
  choices.push_back({"pcf", true, 2, true});
  choices.push_back({"psf", true, 1, false});
  choices.push_back({"bdf", false, 3, false});
  const std::vector<std::string> inputs = DirectoryEntries(File("from-converter"));
  std::string files;
  for (const std::string& name : inputs) files += " '" + name + "'";
  for (const Choice& c : choices) {
    const std::string options = ConverterOptions(c);
    SCOPED_TRACE(options);
    ConvertFromDialog(c);
    testsupport::RunProgramIn(File("from-converter"), FONTTOOL_CONVERT_PATH, options + files);
    ExpectSameFiles(options);
    // The next choice starts from the folder as it was.
    for (const char* side : {"from-dialog/", "from-converter/"}) {
      for (const std::string& name : DirectoryEntries(File(side))) {
        if (std::find(inputs.begin(), inputs.end(), name) == inputs.end())
          std::filesystem::remove(File(side + name));
      }
    }
  }
}

// Several sizes of one family into one file: the dialog names it after what the files'
// names share, as the converter's -o does here.
TEST_F(SameAsConverterTest, OneFileForAllSizesIsTheConvertersFamily) {
  OutputForm twice;
  twice.format = FindFontFormat("bdf");
  twice.scale = 2;
  for (const char* side : {"from-dialog/", "from-converter/"}) {
    const std::string six = shelltest::ExampleFont("norvane6x12.bdf");
    std::filesystem::copy_file(six, File(side + std::string("six-12.bdf")));
    ASSERT_EQ(ConvertFontFile(six, File(side + std::string("six-24.bdf")), GlyphFormat{}, nullptr,
                              twice),
              ConvertOk);
  }
  for (const FontFormat& format : FontFormats()) {
    if (format.write == nullptr || format.writeSizes == nullptr) continue;
    SCOPED_TRACE(format.name);
    Open();
    ChooseOutput(format.name);
    SelectOnly({"sans.bdf"});
    EXPECT_FALSE(dialog_->Control(ControlOneFileForAllSizes)->isEnabled());
    auto* edit = Control<QComboBox>(ControlFileNameEdit)->lineEdit();
    edit->setText(QStringLiteral("*.bdf*"));
    QTest::keyClick(edit, Qt::Key_Return);
    SelectOnly({"six-12.bdf", "six-24.bdf"});
    Click(ControlOneFileForAllSizes);
    Click(ControlConvert);
    const std::string output = MakeOutputName("six.bdf", dialog_->ChosenOutput());
    EXPECT_TRUE(services_.messages.empty()) << services_.messages.front().text;
    EXPECT_EQ(dialog_->StatusText().toStdString(),
              "Convert: 1 file written (" + output + "), 0 failed");
    testsupport::RunProgramIn(
        File("from-converter"), FONTTOOL_CONVERT_PATH,
        std::string("--to=") + format.name + " -o '" + output + "' six-12.bdf six-24.bdf");
    ExpectSameFiles(format.name);
  }
}

}  // namespace
