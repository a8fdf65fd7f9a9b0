#pragma once
// The dialog template "FntToolDlg": every control with its id, text and place in dialog
// units, and the mapping of dialog units to pixels from the dialog font. The file lists
// stand on the left; what a conversion uses (the output, its options, the PCF layout and
// Convert itself) stands together on the right.
#include <QFont>
#include <QRect>
#include <array>

// Control ids of the template "FntToolDlg".
enum FntToolDlgControl : int {
  ControlQuit = 2,
  ControlDirectoriesLabel = 101,
  ControlPathText = 102,
  ControlDirectoryList = 103,
  ControlDrivesLabel = 104,
  ControlDriveBox = 105,
  ControlFileNameLabel = 106,
  ControlFileNameEdit = 107,
  ControlFileList = 108,
  ControlPad1 = 109,
  ControlPad2 = 110,
  ControlPad4 = 111,
  ControlPad8 = 112,
  ControlPaddingGroup = 113,
  ControlUnit1 = 114,
  ControlUnit2 = 115,
  ControlUnit4 = 116,
  ControlUnitGroup = 117,
  ControlLsbFirst = 118,
  ControlMsbFirst = 119,
  ControlBitOrderGroup = 120,
  ControlLsByteFirst = 121,
  ControlMsByteFirst = 122,
  ControlByteOrderGroup = 123,
  ControlConvert = 124,
  ControlMakeFontDirectory = 125,
  ControlOutputGroup = 126,
  // One radio button for each format the table writes, in table order, from here.
  ControlOutputFirst = 127,
  ControlScaleLabel = 140,
  ControlScale = 141,
  ControlGzip = 142,
  ControlOneFileForAllSizes = 143,
};

// The output radio button of the table's index-th writable format.
constexpr int OutputControlId(int index) { return ControlOutputFirst + index; }
// Where the output radio buttons go: one a row inside the Output group.
inline constexpr QRect OutputButtonRect{223, 12, 74, 10};  // the first; each next one lower
inline constexpr int OutputButtonStep = 11;

// The file-name control is a pattern box: an edit with a list of patterns to choose from.
enum class DialogControlKind {
  Text,
  ListBox,
  ComboBox,
  PatternBox,
  PushButton,
  GroupBox,
  RadioButton,
  CheckBox,
  SpinBox
};

struct DialogControlTemplate {
  int id;
  DialogControlKind kind;
  const char* text;
  int x, y, width, height;  // dialog units
  bool tabStop;
};

inline constexpr const char* FntToolDlgCaption = "Norvane Font Tool";
inline constexpr QRect FntToolDlgRect{19, 39, 379, 160};  // dialog units

// In template order, which is also the tab order.
extern const std::array<DialogControlTemplate, 31> FntToolDlgControls;

// Pixels per 4 horizontal and per 8 vertical dialog units: the font's average character
// width and its height.
struct DialogBaseUnits {
  int x = 0;
  int y = 0;
};

DialogBaseUnits DialogBaseUnitsOf(const QFont& font);
QRect DialogUnitsToPixels(const DialogBaseUnits& units, const QRect& rect);

// The status line along the dialog's foot, below the buttons: not a control of the template.
inline constexpr QRect StatusLineRect{5, 147, 369, 10};  // dialog units
inline constexpr int StatusLineId = 0;

// Where a control goes in a dialog larger than the template by extra pixels: the two
// lists share the extra width and take all the extra height, the conversion's controls
// keep their place beside them at the right, and the other buttons and the status line
// stay below the lists. place is the control's place at the template's size.
QRect StretchedControlPlace(int id, const QRect& place, const QSize& extra);

// The Output group's place in the template, in dialog units.
QRect OutputGroupRect();
