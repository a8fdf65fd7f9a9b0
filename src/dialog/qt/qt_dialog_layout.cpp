#include "dialog/qt/qt_dialog_layout.h"

#include <QFontMetrics>

using K = DialogControlKind;

// Mnemonics: D V N (the lists), O S G Z C (output, options, Convert), P U B Y (the layout
// groups), F Q (the other buttons).
const std::array<DialogControlTemplate, 31> FntToolDlgControls = {{
    {ControlDirectoriesLabel, K::Text, "&Directories:", 5, 3, 50, 8, false},
    {ControlPathText, K::Text, "", 5, 12, 95, 8, false},
    {ControlDirectoryList, K::ListBox, "", 5, 21, 96, 79, true},
    {ControlDrivesLabel, K::Text, "Dri&ves:", 5, 102, 30, 8, false},
    {ControlDriveBox, K::ComboBox, "", 5, 110, 96, 59, true},
    {ControlFileNameLabel, K::Text, "File &Name:", 112, 5, 45, 8, false},
    {ControlFileNameEdit, K::PatternBox, "", 112, 21, 96, 12, true},
    {ControlFileList, K::ListBox, "", 112, 42, 96, 84, true},
    // The output, in a group whose radio buttons come from the format table, then its options.
    {ControlOutputGroup, K::GroupBox, "&Output", 216, 2, 88, 80, false},
    {ControlScaleLabel, K::Text, "&Scale:", 222, 87, 26, 8, false},
    {ControlScale, K::SpinBox, "", 250, 85, 36, 12, true},
    {ControlGzip, K::CheckBox, "Compress with &gzip", 222, 99, 82, 10, true},
    {ControlOneFileForAllSizes, K::CheckBox, "One file for all si&zes", 222, 111, 82, 10, true},
    {ControlConvert, K::PushButton, "&Convert", 216, 128, 88, 14, true},
    // The PCF layout, beside the output it shapes.
    {ControlPaddingGroup, K::GroupBox, "Glyph &Padding", 310, 2, 64, 38, false},
    {ControlPad1, K::RadioButton, "1", 317, 12, 18, 10, true},
    {ControlPad4, K::RadioButton, "4", 345, 12, 18, 10, true},
    {ControlPad2, K::RadioButton, "2", 317, 26, 18, 10, true},
    {ControlPad8, K::RadioButton, "8", 345, 26, 17, 10, true},
    {ControlUnitGroup, K::GroupBox, "Scanline &Unit", 310, 42, 64, 38, false},
    {ControlUnit1, K::RadioButton, "1", 317, 53, 18, 10, true},
    {ControlUnit4, K::RadioButton, "4", 345, 53, 18, 10, true},
    {ControlUnit2, K::RadioButton, "2", 317, 67, 18, 10, true},
    {ControlBitOrderGroup, K::GroupBox, "&Bit Order", 310, 81, 64, 32, false},
    {ControlLsbFirst, K::RadioButton, "LSBit First", 317, 90, 56, 10, true},
    {ControlMsbFirst, K::RadioButton, "MSBit First", 317, 101, 56, 10, true},
    {ControlByteOrderGroup, K::GroupBox, "B&yte Order", 310, 114, 64, 32, false},
    {ControlLsByteFirst, K::RadioButton, "LSByte First", 317, 123, 56, 10, true},
    {ControlMsByteFirst, K::RadioButton, "MSByte First", 317, 134, 56, 10, true},
    {ControlMakeFontDirectory, K::PushButton, "Make &Font Directory", 5, 128, 84, 14, true},
    {ControlQuit, K::PushButton, "&Quit", 168, 128, 40, 14, true},
}};

DialogBaseUnits DialogBaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  // The average width over both alphabets, rounded to the nearest pixel.
  const int alphabets = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Dividing by 26 gives twice the average width, and adding 1 before halving rounds it: 390
  // pixels for 52 letters give 15, then 16 / 2 = 8.
  return DialogBaseUnits{(alphabets / 26 + 1) / 2, metrics.height()};
}

QRect DialogUnitsToPixels(const DialogBaseUnits& units, const QRect& rect) {
  // Adding half the divisor rounds to the nearest pixel for values that are not negative: with 7
  // pixels per 4 units, 5 units are (35 + 2) / 4 = 9.
  auto across = [&units](int v) { return (v * units.x + 2) / 4; };
  auto down = [&units](int v) { return (v * units.y + 4) / 8; };
  return QRect(across(rect.x()), down(rect.y()), across(rect.width()), down(rect.height()));
}

namespace {

// How a control follows the extra size, each way: not at all, by the first half of the
// extra (the left column's share), by the rest of it (the right column's), or by all.
enum Share : uint8_t { None, FirstHalf, SecondHalf, Whole };

// AnchorOf fills this by position, so the order of the fields matters: move and grow across, then
// move and grow down.
struct Anchor {
  Share moveX = None, growX = None, moveY = None, growY = None;
};

int Part(Share share, int extra) {
  switch (share) {
    case None:
      return 0;
    case FirstHalf:
      return extra / 2;
    case SecondHalf:
      // Takes what FirstHalf leaves, so the two always add up to the whole: 15 extra pixels split
      // into 7 and 8.
      return extra - extra / 2;
    case Whole:
      return extra;
  }
  return 0;
}

Anchor AnchorOf(int id) {
  switch (id) {
    case ControlPathText:
      return {None, FirstHalf, None, None};
    case ControlDirectoryList:
      return {None, FirstHalf, None, Whole};
    case ControlDrivesLabel:
      return {None, None, Whole, None};
    case ControlDriveBox:
      return {None, FirstHalf, Whole, None};
    case ControlFileNameLabel:
      return {FirstHalf, None, None, None};
    case ControlFileNameEdit:
      return {FirstHalf, SecondHalf, None, None};
    case ControlFileList:
      return {FirstHalf, SecondHalf, None, Whole};
    case ControlMakeFontDirectory:
      return {None, None, Whole, None};
    case ControlQuit:  // under the file list's right edge
      return {Whole, None, Whole, None};
    case StatusLineId:
      return {None, Whole, Whole, None};
    case ControlDirectoriesLabel:
      return {};
    default:
      return {Whole, None, None, None};  // the conversion's controls
  }
}

}  // namespace

QRect StretchedControlPlace(int id, const QRect& place, const QSize& extra) {
  // A dialog smaller than the template counts as having no extra, so controls never shrink below
  // their template size. With 101 extra pixels across, the file list moves by 50 and widens by 51,
  // so its right edge moves by 101.
  const int dw = extra.width() > 0 ? extra.width() : 0;
  const int dh = extra.height() > 0 ? extra.height() : 0;
  const Anchor a = AnchorOf(id);
  return QRect(place.x() + Part(a.moveX, dw), place.y() + Part(a.moveY, dh),
               place.width() + Part(a.growX, dw), place.height() + Part(a.growY, dh));
}

QRect OutputGroupRect() {
  for (const DialogControlTemplate& t : FntToolDlgControls) {
    if (t.id == ControlOutputGroup) return QRect(t.x, t.y, t.width, t.height);
  }
  return {};
}
