/*
 * Builds the preview-mode controls beside the file viewer and keeps the two in step. The controls
 * drive the viewer. SyncControls copies the viewer's state back to the controls with syncing_ set,
 * and each handler checks that flag, so values are not fed back. Load and Clear are the entry
 * points: Load enables the mode buttons on success, and Clear disables them. The panel starts
 * cleared.
 */
#include "preview_panel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "file_viewer.h"
#include "ui_text.h"

namespace orvalin::gui {

namespace {
// Index i is each button's id in modes_, and it is cast to ViewerMode and back, so this order must
// follow that enum's values.
constexpr const char* kModeNames[] = {"chkModeText", "chkModeBinary",  "chkModeHex", "chkModeMedia",
                                      "chkModeWeb",  "chkModeUnicode", "chkModeRTF"};
}

PreviewPanel::PreviewPanel(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  mode_group_ = new QGroupBox(this);
  mode_group_->setObjectName(QStringLiteral("GroupBoxPreviewMode"));
  auto* modes_layout = new QGridLayout(mode_group_);
  modes_layout->setVerticalSpacing(1);
  modes_layout->setContentsMargins(4, 2, 4, 2);
  auto_detect_ = new QCheckBox(mode_group_);
  auto_detect_->setObjectName(QStringLiteral("chkModeDetect"));
  auto_detect_->setChecked(true);
  modes_layout->addWidget(auto_detect_, 0, 0, 1, 2);
  modes_ = new QButtonGroup(this);
  // Grid placement: auto-detect spans row 0, Text sits at (1,0) with the encoding list at (1,1),
  // and buttons 1–6 take rows 2–4. For example, i=1 goes to (2,0), i=2 to (2,1) and i=6 to (4,1).
  for (int i = 0; i < 7; ++i) {
    auto* button = new QRadioButton(mode_group_);
    button->setObjectName(QString::fromLatin1(kModeNames[i]));
    modes_->addButton(button, i);
    // Text sits with its encoding list; the rest fill two columns below.
    if (i == 0)
      modes_layout->addWidget(button, 1, 0);
    else
      modes_layout->addWidget(button, 2 + (i - 1) / 2, (i - 1) % 2);
  }
  encoding_ = new QComboBox(mode_group_);
  encoding_->addItems({QStringLiteral("ANSI"), QStringLiteral("OEM")});
  modes_layout->addWidget(encoding_, 1, 1);
  // "100%" stays hidden until SyncControls finds a picture shown. It sits in row 5, and the
  // stretch on row 6 pushes the controls to the top.
  full_size_ = new QCheckBox(QStringLiteral("100%"), mode_group_);
  full_size_->setObjectName(QStringLiteral("cbFullSize"));
  full_size_->hide();
  modes_layout->addWidget(full_size_, 5, 0, 1, 2);
  modes_layout->setRowStretch(6, 1);
  layout->addWidget(mode_group_);

  preview_group_ = new QGroupBox(this);
  preview_group_->setObjectName(QStringLiteral("GroupBoxPreview"));
  auto* preview_layout = new QVBoxLayout(preview_group_);
  preview_layout->setContentsMargins(2, 2, 2, 2);
  viewer_ = new FileViewer(preview_group_);
  preview_layout->addWidget(viewer_);
  layout->addWidget(preview_group_, 1);

  // After the mode changes, the controls are resynced with their current enabled state, so the
  // auto-detect box shows what the viewer made of the change.
  connect(modes_, &QButtonGroup::idClicked, this, [this](int id) {
    if (!syncing_) viewer_->SetMode(static_cast<ViewerMode>(id));
    SyncControls(ModeButtonsEnabled());
  });
  connect(auto_detect_, &QCheckBox::toggled, this, [this](bool on) {
    if (!syncing_) viewer_->SetAutoDetect(on);
  });
  // Checked means the picture is shown at full size rather than fitted to the window.
  connect(full_size_, &QCheckBox::toggled, this, [this](bool on) {
    if (syncing_) return;
    viewer_->SetFitToWindow(!on);
    viewer_->RefreshPictureInfo();
  });
  Clear();
}

bool PreviewPanel::Load(const QString& path) {
  if (!viewer_->Open(path)) {
    // A failed Open clears the panel, so no earlier file or enabled buttons remain.
    Clear();
    return false;
  }
  SyncControls(true);
  viewer_->RefreshPictureInfo();
  return true;
}

void PreviewPanel::Clear() {
  viewer_->Close();
  SyncControls(false);
}

// SyncControls enables or disables all seven buttons together, so button 0 stands for all of them.
bool PreviewPanel::ModeButtonsEnabled() const { return modes_->button(0)->isEnabled(); }

// syncing_ is set while the setters run, because setChecked on the check boxes emits toggled, and
// those handlers would otherwise push the same values back into the viewer.
void PreviewPanel::SyncControls(bool enable) {
  syncing_ = true;
  auto_detect_->setChecked(viewer_->AutoDetect());
  modes_->button(static_cast<int>(viewer_->Mode()))->setChecked(true);
  for (QAbstractButton* button : modes_->buttons()) button->setEnabled(enable);
  full_size_->setChecked(!viewer_->FitToWindow());
  full_size_->setVisible(viewer_->ShowsPicture());
  syncing_ = false;
}

void PreviewPanel::ApplyLanguage(const LanguageTable& table) {
  mode_group_->setTitle(UiText(table, 67));
  preview_group_->setTitle(UiText(table, 68));
  auto_detect_->setText(UiText(table, 69));
  // Button i takes text id 70 + i, so the ids follow the button order.
  for (int i = 0; i < 7; ++i) modes_->button(i)->setText(UiText(table, 70 + i));

  viewer_->SetAudioFactLabels(AudioFactLabelsOf(table));
}

}  // namespace orvalin::gui
