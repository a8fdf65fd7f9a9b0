#include "dialog/qt/main_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStorageInfo>
#include <algorithm>
#include <limits.h>
#include <new>
#include <string>
#include <vector>

#include "platform/directory.h"
#include "platform/platform_services.h"
#include "actions/convert_selected.h"
#include "actions/directory_action.h"
#include "font/glyph_scale.h"
#include "dialog/file_lists.h"
#include "dialog/font_preview.h"
#include "dialog/qt/qt_dialog_layout.h"
#include "dialog/qt/qt_preview_window.h"

namespace {

constexpr int NameRole = Qt::UserRole;  // the file system's bytes of an item's name

// Decoding may not be reversible for a name that is not valid in the file system's encoding, so
// the result is for display and the raw bytes are kept under NameRole.
QString FromFileName(const std::string& name) {
  return QFile::decodeName(QByteArray::fromStdString(name));
}

std::string ItemName(const QListWidgetItem* item) {
  return item->data(NameRole).toByteArray().toStdString();
}

// Giving the list as parent appends the item and makes the list its owner, so clear() on the list
// deletes it. The shown text and the stored name are separate and may differ.
void FillList(QListWidget* list, const std::vector<FileListItem>& items) {
  for (const FileListItem& entry : items) {
    auto* item = new QListWidgetItem(FromFileName(entry.text), list);
    item->setData(NameRole, QByteArray::fromStdString(entry.name));
  }
}

// An empty result means the directory could not be read; RefreshFileLists stops on it.
std::string WorkingDirectory() {
  char path[PATH_MAX];
  return GetWorkingDirectory(path, sizeof path) != nullptr ? std::string(path) : std::string();
}

// The roots of the mounted file systems, sorted, with "/" and the one holding the working
// directory among them.
QStringList MountRoots(QString& current) {
  QStringList roots;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    // A file system can be mounted on a single file, as containers do; such a root cannot be
    // entered and is left out.
    if (volume.isValid() && volume.isReady() && QFileInfo(volume.rootPath()).isDir()) {
      roots << volume.rootPath();
    }
  }
  // The root of the file system is always there, even where the mount table does not show
  // it (inside a chroot or a container); it then holds whatever no listed root holds.
  current = QStorageInfo(QDir::currentPath()).rootPath();
  if (current.isEmpty()) current = QStringLiteral("/");
  // Adding both before duplicates are removed means that FillDriveBox finds current in the list
  // whatever the mount table shows.
  roots << current << QStringLiteral("/");
  roots.removeDuplicates();
  roots.sort();
  return roots;
}

template <typename Button>
Button* MakeButton(const DialogControlTemplate& t, QWidget* parent) {
  return new Button(QString::fromLatin1(t.text), parent);
}

// A group of radio buttons is one stop of the Tab key, at its checked button; the arrow
// keys move within it.
void KeepOneTabStop(QButtonGroup* group) {
  for (QAbstractButton* button : group->buttons()) {
    button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

QString ListText(const std::vector<std::string>& lines) {
  QString text;
  for (const std::string& line : lines) text += QString::fromUtf8(line) + QLatin1Char('\n');
  return text;
}

}  // namespace

MainDialog::MainDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromLatin1(FntToolDlgCaption));
  // It may be made larger, never smaller than the template.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  CreateControls();

  // The initial choices: Glyph Padding 1, Scanline Unit 1, MSBit First, MSByte First, PCF.
  for (int id : {ControlPad1, ControlUnit1, ControlMsbFirst, ControlMsByteFirst}) {
    ControlAs<QRadioButton>(id)->setChecked(true);
  }
  for (const auto& [button, format] : outputButtons_) {
    if (format == &DefaultOutputFormat()) button->setChecked(true);
  }
  for (QButtonGroup* group : findChildren<QButtonGroup*>()) KeepOneTabStop(group);
  fileNameEdit_->setText(QStringLiteral("*.bdf"));
  RefreshFileLists();
}

void MainDialog::CreateControls() {
  const DialogBaseUnits units = DialogBaseUnitsOf(font());
  const QRect frame = DialogUnitsToPixels(units, FntToolDlgRect);
  setMinimumSize(frame.size());
  resize(frame.size());
  move(frame.topLeft());

  QButtonGroup* group = nullptr;
  QGroupBox* groupBox = nullptr;
  for (const DialogControlTemplate& t : FntToolDlgControls) {
    QWidget* widget = nullptr;
    const QRect place = DialogUnitsToPixels(units, QRect(t.x, t.y, t.width, t.height));
    // A radio button lies in its group box, so that the box's mnemonic reaches its
    // checked button and the box carries it when the dialog grows.
    QWidget* parent = t.kind == DialogControlKind::RadioButton && groupBox != nullptr
                          ? static_cast<QWidget*>(groupBox)
                          : this;
    switch (t.kind) {
      case DialogControlKind::Text: {
        auto* label = new QLabel(QString::fromLatin1(t.text), this);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        widget = label;
        break;
      }
      case DialogControlKind::ListBox: {
        auto* list = new QListWidget(this);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        widget = list;
        break;
      }
      case DialogControlKind::ComboBox:
        widget = new QComboBox(this);
        break;
      case DialogControlKind::PatternBox: {
        auto* box = new QComboBox(this);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);  // Enter adds nothing and does nothing
        box->setCompleter(nullptr);                 // what is typed stays as typed
        for (const char* pattern : DialogFilePatterns) box->addItem(QString::fromLatin1(pattern));
        box->setItemData(box->count() - 1, QStringLiteral("All fonts"), Qt::ToolTipRole);
        widget = box;
        break;
      }
      case DialogControlKind::PushButton: {
        auto* button = MakeButton<QPushButton>(t, this);
        button->setAutoDefault(false);  // the dialog has no default button: Enter does nothing
        widget = button;
        break;
      }
      case DialogControlKind::GroupBox:
        groupBox = new QGroupBox(QString::fromLatin1(t.text), this);
        widget = groupBox;
        group = new QButtonGroup(this);  // the radio buttons after it, up to the next group box
        connect(group, &QButtonGroup::buttonToggled, this, [group] { KeepOneTabStop(group); });
        if (t.id == ControlOutputGroup) CreateOutputButtons(units, groupBox, group);
        break;
      case DialogControlKind::RadioButton: {
        auto* radio = MakeButton<QRadioButton>(t, parent);
        if (group != nullptr) group->addButton(radio, t.id);
        widget = radio;
        break;
      }
      case DialogControlKind::CheckBox:
        widget = MakeButton<QCheckBox>(t, this);
        break;
      case DialogControlKind::SpinBox: {
        auto* spin = new QSpinBox(this);
        spin->setRange(1, MaxFontScale);
        spin->setSuffix(QStringLiteral("×"));
        widget = spin;
        break;
      }
    }
    // The combo box's height in the template includes its dropped list. A label is at least
    // as wide as its text: the template's places were measured in another font, in which
    // "Drives:" fitted 22 units.
    QRect geometry = place;
    if (t.kind == DialogControlKind::ComboBox) geometry.setHeight(widget->sizeHint().height());
    if (t.kind == DialogControlKind::Text) {
      const QString shown = QString::fromLatin1(t.text).remove(QLatin1Char('&'));
      geometry.setWidth(std::max(geometry.width(), widget->fontMetrics().horizontalAdvance(shown)));
    }
    if (parent != this) {
      geometry.translate(-groupBox->pos());
    } else {
      templatePlaces_[widget] = {t.id, geometry};
    }
    widget->setGeometry(geometry);
    if (t.kind != DialogControlKind::Text && t.kind != DialogControlKind::GroupBox) {
      widget->setFocusPolicy(t.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    }
    widget->setProperty("controlId", t.id);
    controls_[t.id] = widget;
  }
  // Each label's mnemonic leads to the control it names.
  for (const auto& [label, buddy] : {std::pair{ControlDirectoriesLabel, ControlDirectoryList},
                                     std::pair{ControlDrivesLabel, ControlDriveBox},
                                     std::pair{ControlFileNameLabel, ControlFileNameEdit},
                                     std::pair{ControlScaleLabel, ControlScale}}) {
    ControlAs<QLabel>(label)->setBuddy(Control(buddy));
  }

  pathText_ = ControlAs<QLabel>(ControlPathText);
  directoryList_ = ControlAs<QListWidget>(ControlDirectoryList);
  driveBox_ = ControlAs<QComboBox>(ControlDriveBox);
  patternBox_ = ControlAs<QComboBox>(ControlFileNameEdit);
  fileNameEdit_ = patternBox_->lineEdit();
  fileList_ = ControlAs<QListWidget>(ControlFileList);
  fileList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  driveBox_->setMaxVisibleItems(6);
  patternBox_->installEventFilter(this);
  fileNameEdit_->installEventFilter(this);
  // A pattern chosen from the box's list is applied at once, a typed one on Enter.
  connect(patternBox_, &QComboBox::activated, this, [this] { RefreshFileLists(); });
  connect(fileNameEdit_, &QLineEdit::returnPressed, this, [this] { RefreshFileLists(); });

  // The status line, in the dialog's own font across its foot.
  statusLine_ = new QLabel(this);
  const QRect statusPlace = DialogUnitsToPixels(units, StatusLineRect);
  statusLine_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  statusLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  statusLine_->setGeometry(statusPlace);
  templatePlaces_[statusLine_] = {StatusLineId, statusPlace};

  connect(directoryList_, &QListWidget::itemDoubleClicked, this, &MainDialog::EnterDirectory);
  connect(driveBox_, &QComboBox::activated, this, &MainDialog::ChooseDrive);
  connect(fileList_, &QListWidget::itemDoubleClicked, this, &MainDialog::ShowPreview);
  connect(ControlAs<QPushButton>(ControlConvert), &QPushButton::clicked, this,
          &MainDialog::ConvertSelectedFonts);
  connect(ControlAs<QPushButton>(ControlMakeFontDirectory), &QPushButton::clicked, this,
          &MainDialog::MakeFontDirectory);
  connect(ControlAs<QPushButton>(ControlQuit), &QPushButton::clicked, this, &MainDialog::reject);
  for (const auto& entry : outputButtons_) {
    connect(entry.first, &QRadioButton::toggled, this, &MainDialog::UpdateOutputOptions);
  }
  connect(fileList_, &QListWidget::itemSelectionChanged, this, &MainDialog::UpdateOutputOptions);
}

void MainDialog::CreateOutputButtons(const DialogBaseUnits& units, QGroupBox* box,
                                     QButtonGroup* group) {
  // The group box is placed after its buttons are made: they take their places from the
  // box's place in the template.
  const QRect boxPlace = DialogUnitsToPixels(units, OutputGroupRect());
  int index = 0;
  for (const FontFormat& format : FontFormats()) {
    if (format.write == nullptr) continue;
    const int id = OutputControlId(index);
    auto* radio = new QRadioButton(QString::fromStdString(FontFormatTitle(format)), box);
    radio->setToolTip(QString::fromLatin1(format.help));
    const QRect place =
        DialogUnitsToPixels(units, OutputButtonRect.translated(0, OutputButtonStep * index));
    radio->setGeometry(place.translated(-boxPlace.topLeft()));
    group->addButton(radio, id);
    radio->setProperty("controlId", id);
    controls_[id] = radio;
    outputButtons_.emplace_back(radio, &format);
    ++index;
  }
}

int MainDialog::SelectedFileCount() const {
  return static_cast<int>(fileList_->selectedItems().size());
}

void MainDialog::UpdateOutputOptions() {
  const FontFormat& format = OutputFormat(ChosenOutput());
  // Each control is enabled for the formats the converter's matching option acts on.
  const bool layout = (format.takes & TakesLayout) != 0;
  for (int id :
       {ControlPaddingGroup, ControlUnitGroup, ControlBitOrderGroup, ControlByteOrderGroup}) {
    Control(id)->setEnabled(layout);
  }
  Control(ControlGzip)->setEnabled((format.takes & TakesGzip) != 0);
  Control(ControlOneFileForAllSizes)
      ->setEnabled(format.writeSizes != nullptr && SelectedFileCount() > 1);
}

QWidget* MainDialog::Control(int id) const {
  auto found = controls_.find(id);
  return found != controls_.end() ? found->second : nullptr;
}

bool MainDialog::eventFilter(QObject* watched, QEvent* event) {
  // The pattern takes effect when the box loses the focus, not on Enter; its own list
  // taking the focus is no leaving.
  if ((watched == patternBox_ || watched == fileNameEdit_) && event->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
    // Qt has already moved the focus when it sends this event, so this is the widget that gained
    // it. It is null when the focus leaves the application, and the lists are refreshed then as
    // well.
    QWidget* next = QApplication::focusWidget();
    if (next != patternBox_ && next != fileNameEdit_) RefreshFileLists();
  }
  // The event is only observed; passing it on lets the box and its edit do their own focus
  // handling.
  return QDialog::eventFilter(watched, event);
}

void MainDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The extra is measured from the template's size and applied to the recorded places, not to the
  // current ones, so rounding does not build up over many resizes.
  const QSize extra = size() - minimumSize();
  for (const auto& [widget, place] : templatePlaces_) {
    widget->setGeometry(StretchedControlPlace(place.first, place.second, extra));
  }
  // Has to follow the loop, since the path is shortened to the label's new width.
  ShowPathText();
}

// The tool tip holds the whole path and the label a shortened copy. Starting from the tool tip
// lets the text grow back when the dialog is widened; cutting on the left keeps the innermost
// directory in view.
void MainDialog::ShowPathText() {
  const QString shown = pathText_->toolTip();
  pathText_->setText(pathText_->fontMetrics().elidedText(shown, Qt::ElideLeft, pathText_->width()));
}

QString MainDialog::StatusText() const { return statusLine_->text(); }

void MainDialog::RefreshFileLists() {
  fileList_->clear();
  directoryList_->clear();
  if (WorkingDirectory().empty()) return;

  // The pattern first: a directory part in it changes the directory the other lists show.
  const std::string pattern = QFile::encodeName(fileNameEdit_->text()).toStdString();
  const PatternListing listing = ListPatternFiles(pattern);
  if (listing.listed && listing.filePattern != pattern && !pattern.empty()) {
    fileNameEdit_->setText(FromFileName(listing.filePattern));  // the directory part is used up
  }
  const std::string directory = WorkingDirectory();
  if (directory.empty()) return;
  FillList(directoryList_, ListSubdirectories());
  pathText_->setToolTip(FromFileName(directory));
  ShowPathText();

  FillDriveBox();
  FillList(fileList_, listing.files);
  fileList_->selectAll();
  UpdateOutputOptions();
}

void MainDialog::FillDriveBox() {
  const QSignalBlocker blocker(driveBox_);
  QString current;
  const QStringList roots = MountRoots(current);
  driveBox_->clear();
  driveBox_->addItems(roots);
  driveBox_->setCurrentIndex(driveBox_->findText(current));
}

void MainDialog::EnterDirectory(QListWidgetItem* item) {
  if (item == nullptr) return;
  // The name is taken before the refresh, which clears the list and deletes item; item must not be
  // used after that.
  ChangeDirectory(ItemName(item).c_str());  // on failure the lists show where we still are
  RefreshFileLists();
}

void MainDialog::ChooseDrive(int index) {
  if (index < 0) return;
  ChangeDirectory(QFile::encodeName(driveBox_->itemText(index)).constData());
  RefreshFileLists();
}

GlyphFormat MainDialog::ChosenFormat() const {
  auto checked = [this](int id) { return ControlAs<QRadioButton>(id)->isChecked(); };
  // Returns the value paired with the first checked button: with ControlPad4 checked, the padding
  // table gives 4.
  auto firstChecked = [&checked](std::initializer_list<std::pair<int, uint8_t>> table) -> uint8_t {
    for (const auto& [id, value] : table) {
      if (checked(id)) return value;
    }
    return table.begin()->second;  // one of each group is always checked
  };
  GlyphFormat format;
  format.glyphPad =
      firstChecked({{ControlPad1, 1}, {ControlPad2, 2}, {ControlPad4, 4}, {ControlPad8, 8}});
  format.scanUnit = firstChecked({{ControlUnit1, 1}, {ControlUnit2, 2}, {ControlUnit4, 4}});
  // The two buttons of a pair exclude each other, so testing one of them settles the order.
  format.bitOrder = checked(ControlLsbFirst) ? LowBitFirst : HighBitFirst;
  format.byteOrder = checked(ControlLsByteFirst) ? LowByteFirst : HighByteFirst;
  return format;
}

OutputForm MainDialog::ChosenOutput() const {
  OutputForm form;
  for (const auto& [button, format] : outputButtons_) {
    if (button->isChecked()) form.format = format;
  }
  const FontFormat& format = OutputFormat(form);
  form.gzip = (format.takes & TakesGzip) != 0 && ControlAs<QCheckBox>(ControlGzip)->isChecked();
  form.scale = ControlAs<QSpinBox>(ControlScale)->value();
  return form;
}

ConvertRunChoice MainDialog::ChosenConversion() const {
  ConvertRunChoice choice;
  choice.layout = ChosenFormat();
  choice.form = ChosenOutput();
  choice.oneFileForAllSizes = Control(ControlOneFileForAllSizes)->isEnabled() &&
                              ControlAs<QCheckBox>(ControlOneFileForAllSizes)->isChecked();
  return choice;
}

void MainDialog::ConvertSelectedFonts() {
  std::vector<std::string> names;
  try {
    for (int row = 0; row < fileList_->count(); ++row) {
      const QListWidgetItem* item = fileList_->item(row);
      if (item->isSelected()) names.push_back(ItemName(item));
    }
  } catch (const std::bad_alloc&) {
    ShowConvertOutOfMemory();
    return;
  }
  if (names.empty()) {
    statusLine_->setText(QStringLiteral("Convert: no file selected"));
    return;
  }
  ConvertFonts(names);
}

void MainDialog::ConvertFonts(const std::vector<std::string>& names) {
  const ConvertRunCounts counts = ConvertFontFiles(names, ChosenConversion());
  RefreshFileLists();
  statusLine_->setText(QString::fromStdString(ConvertRunSummary(counts)));
  statusLine_->setToolTip(ListText(counts.outputs));
  const std::string report = ConvertRunReport(counts);
  if (!report.empty()) {
    ShowPlatformMessage(report.c_str(), ConvertReportCaption,
                        counts.failed > 0 ? MessageStyleExclamation : MessageStylePlain);
  }
}

void MainDialog::MakeFontDirectory() {
  const DirectoryBuildResult result = MakeFontDirectoryAction(false);
  RefreshFileLists();
  const char* message = DirectoryBuildMessage(result);
  statusLine_->setText(QStringLiteral("Make Font Directory: ") +
                       (result == DirBuildOk
                            ? QStringLiteral("fonts.dir written")
                            : QString::fromUtf8(message != nullptr ? message : "")));
  statusLine_->setToolTip(QString());
}

void MainDialog::ShowPreview(QListWidgetItem* item) {
  if (item == nullptr) return;
  OpenPreviewWindow(ItemName(item), this,
                    [this](const std::string& name) { ConvertFonts({name}); });
}

// Closes with result 1, where QDialog's own reject would give 0.
void MainDialog::reject() { done(1); }
