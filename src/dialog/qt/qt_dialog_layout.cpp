/*
 * Holds the table of the dialog's controls and turns their places into pixels in two stages.
 * DialogUnitsToPixels scales a template rectangle by the dialog font, which the dialog does once
 * for each control. StretchedControlPlace then takes that pixel place and the dialog's extra size
 * and gives the place for the current size, using the rule AnchorOf holds for the control's id.
 * Nothing here keeps state, so the same input gives the same place.
 */
#include "dialog/qt/qt_dialog_layout.h"

#include <QFontMetrics>

using K = DialogControlKind;

// The dialog reads this in order: a radio button joins the group of the last group box before it,
// so moving a row can change which buttons exclude each other. Ids must be unique, as the dialog
// finds controls by them. The array size has to follow the number of rows; a row too few would
// leave a zeroed entry with id 0, which is StatusLineId.
const std::array<DialogControlTemplate, 30> FntToolDlgControls = {{
    {ControlDirectoriesLabel, K::Text, "Directories:", 5, 3, 44, 8, false},
    {ControlPathText, K::Text, "", 5, 12, 95, 8, false},
    {ControlDirectoryList, K::ListBox, "", 5, 21, 96, 79, false},
    {ControlDrivesLabel, K::Text, "Drives:", 5, 102, 22, 8, false},
    {ControlDriveBox, K::ComboBox, "", 5, 110, 96, 59, true},
    {ControlFileNameLabel, K::Text, "File Name:", 112, 5, 45, 8, false},
    {ControlFileNameEdit, K::PatternBox, "", 112, 21, 96, 12, true},
    {ControlFileList, K::ListBox, "", 112, 42, 96, 84, false},
    {ControlConvert, K::PushButton, "Convert", 16, 128, 40, 14, true},
    {ControlQuit, K::PushButton, "Quit", 163, 128, 40, 14, true},
    {ControlPaddingGroup, K::GroupBox, "Glyph Padding", 221, 2, 64, 38, false},
    {ControlPad1, K::RadioButton, "1", 228, 12, 18, 10, false},
    {ControlPad4, K::RadioButton, "4", 256, 12, 18, 10, false},
    {ControlPad2, K::RadioButton, "2", 228, 26, 18, 10, false},
    {ControlPad8, K::RadioButton, "8", 256, 26, 17, 10, false},
    {ControlUnitGroup, K::GroupBox, "Scanline Unit", 221, 42, 64, 38, false},
    {ControlUnit1, K::RadioButton, "1", 228, 53, 18, 10, false},
    {ControlUnit4, K::RadioButton, "4", 256, 53, 18, 10, false},
    {ControlUnit2, K::RadioButton, "2", 228, 67, 18, 10, false},
    {ControlBitOrderGroup, K::GroupBox, "", 221, 81, 64, 32, false},
    {ControlLsbFirst, K::RadioButton, "LSBit First", 228, 87, 56, 12, true},
    {ControlMsbFirst, K::RadioButton, "MSBit First", 228, 99, 56, 12, true},
    {ControlByteOrderGroup, K::GroupBox, "", 221, 114, 64, 32, false},
    {ControlLsByteFirst, K::RadioButton, "LSByte First", 228, 120, 56, 12, true},
    {ControlMsByteFirst, K::RadioButton, "MSByte First", 228, 132, 56, 12, true},
    {ControlMakeFontDirectory, K::PushButton, "Make Font Directory", 75, 128, 73, 14, true},
    // What Convert writes; the four groups on its left shape PCF only.
    {ControlOutputGroup, K::GroupBox, "Output", 289, 2, 42, 52, false},
    {ControlOutputPcf, K::RadioButton, "PCF", 296, 12, 32, 12, true},
    {ControlOutputBdf, K::RadioButton, "BDF", 296, 25, 32, 12, true},
    {ControlOutputOtb, K::RadioButton, "OTB", 296, 38, 32, 12, true},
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
    // The right column moves by exactly what the left column grows, so the gap between them stays
    // the same.
    case ControlFileNameEdit:
      return {FirstHalf, SecondHalf, None, None};
    case ControlFileList:
      return {FirstHalf, SecondHalf, None, Whole};
    case ControlConvert:
    case ControlMakeFontDirectory:
      return {None, None, Whole, None};
    // Moves sideways with the file list above it, while the other two buttons keep their
    // horizontal place.
    case ControlQuit:
      return {FirstHalf, None, Whole, None};
    case StatusLineId:
      return {None, Whole, Whole, None};
    case ControlDirectoriesLabel:
      return {};
    default:
      // Any id without a case lands here and moves right by the whole extra width, so a control
      // added elsewhere in the dialog needs its own case.
      return {Whole, None, None, None};  // the layout groups and their radio buttons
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
