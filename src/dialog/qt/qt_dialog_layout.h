#pragma once
// The dialog template "FntToolDlg": every control with its id, text and place in dialog
// units, and the mapping of dialog units to pixels from the dialog font.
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
  ControlOutputPcf = 127,
  ControlOutputBdf = 128,
  ControlOutputOtb = 129,
};

// The file-name control is a pattern box: an edit with a list of patterns to choose from.
enum class DialogControlKind {
  Text,
  ListBox,
  ComboBox,
  PatternBox,
  PushButton,
  GroupBox,
  RadioButton
};

struct DialogControlTemplate {
  int id;
  DialogControlKind kind;
  const char* text;
  int x, y, width, height;  // dialog units
  bool tabStop;
};

inline constexpr const char* FntToolDlgCaption = "Norvane Font Tool";
inline constexpr QRect FntToolDlgRect{19, 39, 336, 149};  // dialog units

// In template order, which is also the tab order.
extern const std::array<DialogControlTemplate, 30> FntToolDlgControls;

// Pixels per 4 horizontal and per 8 vertical dialog units: the font's average character
// width and its height.
struct DialogBaseUnits {
  int x = 0;
  int y = 0;
};

DialogBaseUnits DialogBaseUnitsOf(const QFont& font);
QRect DialogUnitsToPixels(const DialogBaseUnits& units, const QRect& rect);

// The status line along the dialog's foot, below the buttons: not a control of the template.
inline constexpr QRect StatusLineRect{5, 142, 210, 7};  // dialog units
inline constexpr int StatusLineId = 0;

// Where a control goes in a dialog larger than the template by extra pixels: the two
// lists share the extra width and take all the extra height, the layout groups keep
// their place beside them at the right, and the buttons and the status line stay below
// the lists. place is the control's place at the template's size.
QRect StretchedControlPlace(int id, const QRect& place, const QSize& extra);
