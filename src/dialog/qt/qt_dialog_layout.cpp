#include "dialog/qt/qt_dialog_layout.h"

#include <QFontMetrics>


using K = DialogControlKind;

const std::array<DialogControlTemplate, 26> FntToolDlgControls = {{
    {ControlDirectoriesLabel, K::Text, "Directories:", 5, 3, 44, 8, false},
    {ControlPathText, K::Text, "", 5, 12, 95, 8, false},
    {ControlDirectoryList, K::ListBox, "", 5, 21, 96, 79, false},
    {ControlDrivesLabel, K::Text, "Drives:", 5, 102, 22, 8, false},
    {ControlDriveBox, K::ComboBox, "", 5, 110, 96, 59, true},
    {ControlFileNameLabel, K::Text, "File Name:", 112, 5, 45, 8, false},
    {ControlFileNameEdit, K::Edit, "", 112, 21, 96, 12, true},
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
}};

DialogBaseUnits DialogBaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  // The average width over both alphabets, rounded to the nearest pixel.
  const int alphabets =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return DialogBaseUnits{(alphabets / 26 + 1) / 2, metrics.height()};
}

QRect DialogUnitsToPixels(const DialogBaseUnits& units, const QRect& rect) {
  auto across = [&units](int v) { return (v * units.x + 2) / 4; };
  auto down = [&units](int v) { return (v * units.y + 4) / 8; };
  return QRect(across(rect.x()), down(rect.y()), across(rect.width()), down(rect.height()));
}
