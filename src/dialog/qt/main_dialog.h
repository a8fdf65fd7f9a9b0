#pragma once
// The main dialog "Norvane Font Tool": directories, drives, the file pattern and its
// files; the output format with its scale, compression and sizes, the four layout choices
// of PCF and Convert; Make Font Directory and Quit.
#include <QDialog>
#include <map>
#include <string>
#include <vector>

#include "actions/convert_action.h"
#include "actions/convert_selected.h"
#include "font/glyph_format.h"
#include "dialog/qt/qt_dialog_layout.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QRadioButton;

class MainDialog : public QDialog {
  Q_OBJECT

 public:
  explicit MainDialog(QWidget* parent = nullptr);

  // The control of a template id; null for an id the template does not have.
  QWidget* Control(int id) const;
  template <typename T>
  T* ControlAs(int id) const {
    return qobject_cast<T*>(Control(id));
  }

  // Refills the directory list, the drive box and the file list from the working
  // directory and the pattern, and selects every listed file.
  void RefreshFileLists();
  // The layout the radio buttons choose.
  GlyphFormat ChosenFormat() const;
  // What the Output group and its options ask Convert to write.
  OutputForm ChosenOutput() const;
  // Everything Convert uses: the output, the layout, and one file for all sizes.
  ConvertRunChoice ChosenConversion() const;
  // The Convert button: every selected file, in list order.
  void ConvertSelectedFonts();
  // Converts the files with the dialog's current choices, reads the lists again, says what
  // was written on the status line and lists each failure in a box.
  void ConvertFonts(const std::vector<std::string>& names);
  // The Make Font Directory button, for the working directory; the lists are read again.
  void MakeFontDirectory();
  // The line along the dialog's foot that says what the last action did.
  QString StatusText() const;
  // Quit, Escape and the window's close button.
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateControls();
  void EnterDirectory(QListWidgetItem* item);
  void ChooseDrive(int index);
  void FillDriveBox();
  void ShowPreview(QListWidgetItem* item);
  void ShowPathText();
  void CreateOutputButtons(const DialogBaseUnits& units, QGroupBox* box, QButtonGroup* group);
  void UpdateOutputOptions();
  int SelectedFileCount() const;

  std::map<int, QWidget*> controls_;
  std::map<QWidget*, std::pair<int, QRect>> templatePlaces_;  // id and place at the template's size
  QLabel* pathText_ = nullptr;
  QListWidget* directoryList_ = nullptr;
  QComboBox* driveBox_ = nullptr;
  QComboBox* patternBox_ = nullptr;
  QLineEdit* fileNameEdit_ = nullptr;  // the pattern box's edit
  QListWidget* fileList_ = nullptr;
  QLabel* statusLine_ = nullptr;
  std::vector<std::pair<QRadioButton*, const FontFormat*>> outputButtons_;
};

// Runs the dialog until the user quits; 0 then. Without a display to show it on (no
// DISPLAY or WAYLAND_DISPLAY, and no QT_QPA_PLATFORM chosen), says so on standard error
// with the batch-mode usage and returns 1.
int RunMainDialog(int argc, char** argv);
