#pragma once
// The dialog template "FntToolDlg": every control with its id, text and place in dialog
// units, and the mapping of dialog units to pixels from the dialog font.
#include <QFont>
#include <QRect>
#include <array>

enum class DialogControlKind { Text, ListBox, ComboBox, Edit, PushButton, GroupBox, RadioButton };

struct DialogControlTemplate {
  int id;
  DialogControlKind kind;
  const char* text;
  int x, y, width, height;  // dialog units
  bool tabStop;
};

inline constexpr const char* FntToolDlgCaption = "Norvane Font Tool";
inline constexpr QRect FntToolDlgRect{19, 39, 288, 149};  // dialog units

// In template order, which is also the tab order.
extern const std::array<DialogControlTemplate, 26> FntToolDlgControls;

// Pixels per 4 horizontal and per 8 vertical dialog units: the font's average character
// width and its height.
struct DialogBaseUnits {
  int x = 0;
  int y = 0;
};

DialogBaseUnits DialogBaseUnitsOf(const QFont& font);
QRect DialogUnitsToPixels(const DialogBaseUnits& units, const QRect& rect);
