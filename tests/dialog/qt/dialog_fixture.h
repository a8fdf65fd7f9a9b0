#pragma once
// A main dialog opened in a scratch directory, with the message boxes answered by a
// script and recorded.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QStringList>
#include <QTest>
#include <limits.h>
#include <memory>
#include <string>
#include <unistd.h>

#include "dialog/qt/main_dialog.h"
#include "support/recording_services.h"
#include "support/test_support.h"

namespace dialogtest {

// A one-glyph BDF font named name; fonts of different names can share a fonts.dir.
std::string TinyBdf(const std::string& name);

QStringList ItemTexts(const QListWidget* list);
QStringList SelectedTexts(const QListWidget* list);
std::string WorkingDirectory();
// The control id of the output radio button of the format --to names; 0 for none.
int OutputButton(const char* format);

class DialogTest : public testing::Test {
 protected:
  DialogTest();
  ~DialogTest() override;

  // Writes a file (or, with a trailing '/', a directory) into the scratch directory.
  void Add(const std::string& name, const std::string& content = {});
  // Opens the dialog in the scratch directory, shown and active.
  void Open();
  std::string File(const std::string& name) const { return scratch_.File(name); }
  std::string Root() const;

  template <typename T>
  T* Control(int id) const {
    T* control = dialog_->ControlAs<T>(id);
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
  }
  void Click(int id);
  void DoubleClick(QListWidget* list, const QString& text);
  // Clicks the Output group's radio button of the format the table names so.
  void ChooseOutput(const char* format);
  // Selects only the named files of the file list.
  void SelectOnly(std::initializer_list<const char*> names);

  RecordingPlatformServices services_;
  std::unique_ptr<MainDialog> dialog_;

 private:
  testsupport::ScratchDir scratch_;
  std::string startDirectory_;
  ScopedPlatformServices installed_{services_};
};

}  // namespace dialogtest
